#include "presentation/features/patients/import/patient_import_page.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/text/text_search.h"
#include "core/utils/money.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_import_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QComboBox>

#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kImportLog = QStringLiteral("PatientImport");
constexpr int kDraftsShown = 12;

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

// An outlined pill of one count: its icon in its colour and its text.
QLabel *countPill(QWidget *parent, QWidget **pill, const char *icon, QColor RudodazaColors::*ink)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(tokens::space::md, tokens::space::xxs, tokens::space::md, tokens::space::xxs);
    row->setSpacing(tokens::space::tight);
    row->addWidget(new IconView(glyph(icon), tokens::size::iconXs, ink, box));
    auto *label = styledLabel(box, QString(), &RudodazaText::label, &RudodazaColors::ink, false);
    row->addWidget(label);
    Theme::follow(box, [box] {
        box->setStyleSheet(QStringLiteral("QWidget#importCount{border:%1px solid %2;border-radius:%3px;}")
                               .arg(tokens::size::hairline)
                               .arg(Theme::mc(box).border.name(QColor::HexArgb))
                               .arg(tokens::size::chip / 2));
    });
    box->setObjectName(QStringLiteral("importCount"));
    *pill = box;
    return label;
}

} // namespace

PatientImportPage::PatientImportPage(PatientImportPageActions actions, QWidget *parent)
    : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("PatientImportPage"));
    cubit_ = new PatientImportCubit(actions_.import, this);
    connect(cubit_, &PatientImportCubit::stateChanged, this, [this] { render(); });
    build();
    retranslate();
    render();
}

PatientImportPage::~PatientImportPage()
{
    cubit_->close();
}

bool PatientImportPage::persian() const
{
    const auto texts = PatientsTexts::of(this);
    return texts && isPersian(*texts);
}

void PatientImportPage::build()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *outer = new QWidget(scroll);
    auto *inner = new QWidget(outer);
    new AdaptiveContainer(outer, inner, ContentWidth::kForms,
                          QMargins(tokens::space::xxl, tokens::space::xl, tokens::space::xxl, tokens::space::xxl));
    stack_ = new QStackedLayout(inner);
    chooser_ = buildChooser(inner);
    working_ = new QWidget(inner);
    auto *spin = new QVBoxLayout(working_);
    spin->addWidget(
        new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, working_), 0,
        Qt::AlignCenter);
    review_ = buildReview(inner);
    progress_ = buildProgress(inner);
    done_ = buildDone(inner);
    for (QWidget *w : {chooser_, working_, review_, progress_, done_})
        stack_->addWidget(w);
    scroll->setWidget(outer);

    auto *back = new AsyncIconButton(
        glyph("arrow_back", true),
        [this]() -> QCoro::Task<> {
            if (actions_.back)
                actions_.back(this);
            co_return;
        },
        QString(), this);
    back->setObjectName(QStringLiteral("import:back"));
    RudodazaDetailScaffold::Args args;
    args.leading = back;
    args.body = scroll;
    auto *frame = new RudodazaDetailScaffold(std::move(args), this);
    frame->setObjectName(QStringLiteral("import:frame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

QWidget *PatientImportPage::buildChooser(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::lg);
    EmptyState::Args args;
    args.icon = glyph("upload_file");
    args.title = QStringLiteral(" ");
    args.message = QStringLiteral(" ");
    args.actionLabel = QStringLiteral(" ");
    args.actionIcon = glyph("folder");
    args.onAction = [this] { fireAndForget(chooseFile(), kImportLog, QStringLiteral("choose file")); };
    chooserState_ = new EmptyState(args, box);
    chooserState_->setObjectName(QStringLiteral("import:chooser"));
    chooserState_->setMinimumHeight(tokens::size::cardMin);
    column->addWidget(chooserState_);
    chooserHint_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    chooserHint_->setAlignment(Qt::AlignCenter);
    column->addWidget(chooserHint_);
    notice_ = new QWidget(box);
    auto *noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(tokens::space::xs);
    noticeRow->addStretch(1);
    noticeRow->addWidget(new IconView(glyph("error"), tokens::size::iconSm, &RudodazaColors::danger, notice_));
    noticeText_ = styledLabel(notice_, QString(), &RudodazaText::body, &RudodazaColors::dangerDeep);
    noticeText_->setObjectName(QStringLiteral("import:notice"));
    noticeRow->addWidget(noticeText_);
    noticeRow->addStretch(1);
    column->addWidget(notice_);
    column->addStretch(1);
    return box;
}

QWidget *PatientImportPage::buildReview(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);

    auto *fileLine = new QHBoxLayout;
    fileLine->setSpacing(tokens::space::xs);
    fileLine->addWidget(new IconView(glyph("description"), tokens::size::iconMd, &RudodazaColors::inkSoft, box));
    fileName_ = styledLabel(box, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink, false);
    fileName_->setObjectName(QStringLiteral("import:fileName"));
    fileName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fileLine->addWidget(fileName_, 1);
    another_ = new TextButton(QString(), box);
    another_->setObjectName(QStringLiteral("import:another"));
    connect(another_, &QPushButton::clicked, this,
            [this] { fireAndForget(chooseFile(), kImportLog, QStringLiteral("choose file")); });
    fileLine->addWidget(another_);
    column->addLayout(fileLine);

    counts_ = new QWidget(box);
    auto *wrap = new WrapLayout(counts_, tokens::space::xs, tokens::space::xs);
    QWidget *pill = nullptr;
    readyCount_ = countPill(counts_, &pill, "person_add", &RudodazaColors::brand);
    wrap->addWidget(pill);
    duplicateCount_ = countPill(counts_, &pill, "content_copy", &RudodazaColors::inkMuted);
    duplicateCount_->parentWidget()->setObjectName(QStringLiteral("importCount"));
    wrap->addWidget(pill);
    invalidCount_ = countPill(counts_, &pill, "warning", &RudodazaColors::danger);
    wrap->addWidget(pill);
    column->addWidget(counts_);

    whatHeading_ = styledLabel(box, QString(), &RudodazaText::heading, &RudodazaColors::ink);
    column->addWidget(whatHeading_);
    for (int i = 0; i < kDraftsShown; ++i) {
        DraftRow d;
        d.row = new QWidget(box);
        d.row->setObjectName(QStringLiteral("import:draft"));
        auto *row = new QHBoxLayout(d.row);
        row->setContentsMargins(0, tokens::space::xxs, 0, tokens::space::xxs);
        row->setSpacing(tokens::space::md);
        d.icon = new QLabel(d.row);
        d.icon->setFixedSize(tokens::size::iconMd, tokens::size::iconMd);
        row->addWidget(d.icon, 0, Qt::AlignTop);
        auto *text = new QVBoxLayout;
        text->setSpacing(tokens::space::micro);
        d.title = styledLabel(d.row, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink, false);
        d.line = styledLabel(d.row, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft, false);
        text->addWidget(d.title);
        text->addWidget(d.line);
        row->addLayout(text, 1);
        d.number = styledLabel(d.row, QString(), &RudodazaText::caption, &RudodazaColors::inkMuted, false);
        d.number->setObjectName(QStringLiteral("import:rowNumber"));
        row->addWidget(d.number, 0, Qt::AlignTop);
        column->addWidget(d.row);
        drafts_ << d;
    }
    more_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    more_->setObjectName(QStringLiteral("import:more"));
    column->addWidget(more_);

    matchHeading_ = styledLabel(box, QString(), &RudodazaText::heading, &RudodazaColors::ink);
    column->addSpacing(tokens::space::md);
    column->addWidget(matchHeading_);
    matchLine_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft);
    column->addWidget(matchLine_);
    for (const PatientImportField field : patientImportFieldsInOrder()) {
        auto *label = styledLabel(box, QString(), &RudodazaText::label, &RudodazaColors::inkSoft, false);
        column->addWidget(label);
        auto *picker = new QComboBox(box);
        picker->setObjectName(QStringLiteral("import:column:%1").arg(int(field)));
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumHeight(tokens::size::control);
        connect(picker, &QComboBox::activated, this, [this, field, picker](int index) {
            const int chosen = picker->itemData(index).toInt();
            fireAndForget(cubit_->setColumn(field, chosen < 0 ? std::nullopt : std::optional<int>(chosen)), kImportLog,
                          QStringLiteral("set column"));
        });
        column->addWidget(picker);
        auto *hint = styledLabel(box, QString(), &RudodazaText::caption, &RudodazaColors::inkMuted, false);
        column->addWidget(hint);
        pickerLabels_ << label;
        pickers_ << picker;
        pickerHints_ << hint;
    }
    dateOrderBox_ = new QWidget(box);
    auto *orderColumn = new QVBoxLayout(dateOrderBox_);
    orderColumn->setContentsMargins(0, tokens::space::xs, 0, 0);
    dateOrderLabel_ = styledLabel(dateOrderBox_, QString(), &RudodazaText::label, &RudodazaColors::inkMuted);
    orderColumn->addWidget(dateOrderLabel_);
    dateOrder_ = new SegmentedChoice(dateOrderBox_);
    dateOrder_->setObjectName(QStringLiteral("import:dateOrder"));
    dateOrder_->addSegment(QStringLiteral("dayFirst"));
    dateOrder_->addSegment(QStringLiteral("monthFirst"));
    connect(dateOrder_, &SegmentedChoice::chosen, this, [this](const QString &value) {
        const ImportDateOrder order =
            value == QLatin1String("monthFirst") ? ImportDateOrder::monthFirst : ImportDateOrder::dayFirst;
        if (order != cubit_->state().dateOrder)
            fireAndForget(cubit_->setDateOrder(order), kImportLog, QStringLiteral("set date order"));
    });
    orderColumn->addWidget(dateOrder_);
    column->addWidget(dateOrderBox_);

    run_ = new PrimaryButton(QString(), box, glyph("upload"));
    run_->setObjectName(QStringLiteral("import:run"));
    connect(run_, &QPushButton::clicked, this,
            [this] { fireAndForget(cubit_->runImport(), kImportLog, QStringLiteral("import run")); });
    column->addSpacing(tokens::space::md);
    column->addWidget(run_);
    nothingReady_ = styledLabel(box, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    nothingReady_->setAlignment(Qt::AlignCenter);
    column->addWidget(nothingReady_);
    column->addStretch(1);
    return box;
}

QWidget *PatientImportPage::buildProgress(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    progressLabel_ = styledLabel(box, QString(), &RudodazaText::heading, &RudodazaColors::ink);
    progressLabel_->setAlignment(Qt::AlignCenter);
    column->addWidget(progressLabel_);
    bar_ = new QProgressBar(box);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(tokens::size::progressBar);
    Theme::follow(bar_, [this] {
        bar_->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:%1;border-radius:%3px;}"
                                           "QProgressBar::chunk{background:%2;border-radius:%3px;}")
                                .arg(Theme::mc(bar_).surfaceSunken.name(QColor::HexArgb),
                                     Theme::mc(bar_).brand.name(QColor::HexArgb))
                                .arg(tokens::radius::bar));
    });
    column->addWidget(bar_);
    column->addStretch(1);
    return box;
}

QWidget *PatientImportPage::buildDone(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    EmptyState::Args args;
    args.icon = glyph("check_circle");
    args.title = QStringLiteral(" ");
    args.message = QStringLiteral(" ");
    args.actionLabel = QStringLiteral(" ");
    args.actionIcon = glyph("group");
    args.onAction = [this] {
        if (actions_.viewPatients)
            actions_.viewPatients(this);
    };
    doneState_ = new EmptyState(args, box);
    doneState_->setObjectName(QStringLiteral("import:done"));
    doneState_->setMinimumHeight(tokens::size::cardMin);
    column->addWidget(doneState_);
    doneAnother_ = new SecondaryButton(QString(), box);
    doneAnother_->setObjectName(QStringLiteral("import:doneAnother"));
    connect(doneAnother_, &QPushButton::clicked, this, [this] { cubit_->reset(); });
    column->addWidget(doneAnother_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QCoro::Task<> PatientImportPage::chooseFile()
{
    if (!actions_.pickFile)
        co_return;
    const QPointer<PatientImportPage> self(this);
    std::optional<PickedImportFile> picked;
    bool failed = false;
    try {
        auto picking = actions_.pickFile(this);
        picked = co_await std::move(picking);
    } catch (...) {
        AppLogger::error(kImportLog, QStringLiteral("picking a file failed"), std::current_exception());
        failed = true;
    }
    if (failed) {
        if (self) {
            auto loading = self->cubit_->loadCsv(QString(), QString());
            co_await std::move(loading);
        }
        co_return;
    }
    if (!self || !picked)
        co_return;
    try {
        auto loading = self->cubit_->loadFile(picked->bytes, picked->name);
        co_await std::move(loading);
    } catch (...) {
        // the stored patients could not be read for the plan: that failure, not "no rows"
        if (self)
            showAppError(self, std::current_exception());
    }
}

QComboBox *PatientImportPage::columnPicker(PatientImportField field) const
{
    const int at = static_cast<int>(patientImportFieldsInOrder().indexOf(field));
    return at >= 0 ? pickers_.value(at) : nullptr;
}

QStringList PatientImportPage::draftTitles() const
{
    QStringList out;
    for (const DraftRow &d : drafts_)
        if (!d.row->isHidden())
            out << d.title->text();
    return out;
}

QStringList PatientImportPage::draftRowLabels() const
{
    QStringList out;
    for (const DraftRow &d : drafts_)
        if (!d.row->isHidden())
            out << d.number->text();
    return out;
}

QString PatientImportPage::moreLine() const
{
    return more_->isHidden() ? QString() : more_->text();
}

QString PatientImportPage::noticeText() const
{
    return notice_->isHidden() ? QString() : noticeText_->text();
}

QString PatientImportPage::doneTitle() const
{
    return doneState_->title()->text();
}

QString PatientImportPage::stageShown() const
{
    QWidget *current = stack_->currentWidget();
    if (current == chooser_)
        return QStringLiteral("chooser");
    if (current == working_)
        return QStringLiteral("working");
    if (current == review_)
        return QStringLiteral("review");
    if (current == progress_)
        return QStringLiteral("progress");
    return QStringLiteral("done");
}

void PatientImportPage::retranslate()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    if (auto *frame = findChild<RudodazaDetailScaffold *>(QStringLiteral("import:frame")))
        frame->setTitle(texts->patientImportTitle());
    chooserState_->title()->setText(texts->patientImportTitle());
    for (QLabel *label : chooserState_->findChildren<QLabel *>())
        if (label != chooserState_->title())
            label->setText(texts->patientImportMessage());
    chooserState_->actionButton()->setText(texts->patientImportChoose());
    chooserHint_->setText(texts->patientImportHint());
    another_->setText(texts->patientImportAnother());
    whatHeading_->setText(texts->patientImportWhatHappens());
    matchHeading_->setText(texts->patientImportMatchColumns());
    matchLine_->setText(texts->patientImportGuessed());
    for (int i = 0; i < pickers_.size(); ++i) {
        const PatientImportField field = patientImportFieldsInOrder().at(i);
        pickerLabels_[i]->setText(patientImportFieldLabel(*texts, field));
        const bool required = field == PatientImportField::firstName || field == PatientImportField::lastName;
        pickerHints_[i]->setText(required ? texts->patientImportRequired() : QString());
        pickerHints_[i]->setVisible(required);
        pickers_[i]->setAccessibleName(patientImportFieldLabel(*texts, field));
    }
    dateOrderLabel_->setText(texts->patientImportDateFormat());
    dateOrder_->setLabel(QStringLiteral("dayFirst"), texts->patientImportDayFirst());
    dateOrder_->setLabel(QStringLiteral("monthFirst"), texts->patientImportMonthFirst());
    nothingReady_->setText(texts->patientImportNothingReady());
    progressLabel_->setText(texts->patientImportRunning());
    for (QLabel *label : doneState_->findChildren<QLabel *>())
        if (label != doneState_->title())
            label->setText(texts->patientImportDoneMessage());
    doneState_->actionButton()->setText(texts->patientImportViewPatients());
    doneAnother_->setText(texts->patientImportAnother());
    render();
}

void PatientImportPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitNotice();
}

// A wrapping label asks for a narrow box of its own; the notice takes one line while the column has room.
void PatientImportPage::fitNotice()
{
    if (!notice_)
        return;
    const int room = notice_->parentWidget()->width() - tokens::size::iconSm - tokens::space::xs -
                     2 * tokens::space::lg;
    const int wanted = noticeText_->fontMetrics().horizontalAdvance(noticeText_->text()) + 1;
    noticeText_->setMinimumWidth(std::max(0, std::min(wanted, room)));
}

void PatientImportPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PatientImportPage::render()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    const PatientImportState &state = cubit_->state();
    switch (state.stage) {
    case PatientImportStage::empty: {
        stack_->setCurrentWidget(chooser_);
        QString notice;
        if (state.fileError) {
            switch (*state.fileError) {
            case PatientImportFileError::unreadable: notice = texts->patientImportUnreadable(); break;
            case PatientImportFileError::empty: notice = texts->patientImportEmpty(); break;
            case PatientImportFileError::noColumns: notice = texts->patientImportNoColumns(); break;
            }
        }
        noticeText_->setText(notice);
        notice_->setVisible(!notice.isEmpty());
        fitNotice();
        break;
    }
    case PatientImportStage::working: stack_->setCurrentWidget(working_); break;
    case PatientImportStage::review:
        renderReview(state);
        stack_->setCurrentWidget(review_);
        break;
    case PatientImportStage::importing: {
        const int ready = state.plan ? state.plan->readyCount() : 0;
        bar_->setRange(0, ready > 0 ? ready : 0);
        bar_->setValue(ready > 0 ? state.progress : 0);
        stack_->setCurrentWidget(progress_);
        break;
    }
    case PatientImportStage::done:
        doneState_->title()->setText(state.created == 0 ? texts->patientImportNothing()
                                                        : texts->patientImportDone(state.created));
        stack_->setCurrentWidget(done_);
        break;
    }
    // the page scrolls by the height of the stage shown, not by the tallest stage's
    for (QWidget *stage : {chooser_, working_, review_, progress_, done_}) {
        const QSizePolicy::Policy policy =
            stage == stack_->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stage->setSizePolicy(policy, policy);
    }
}

void PatientImportPage::renderReview(const PatientImportState &state)
{
    const auto texts = PatientsTexts::of(this);
    const bool fa = persian();
    fileName_->setText(fileName_->fontMetrics().elidedText(state.fileName, Qt::ElideMiddle,
                                                           std::max(fileName_->width(), tokens::size::fieldHint)));
    fileName_->setToolTip(state.fileName.toHtmlEscaped());
    const PatientImportPlan *plan = state.plan ? &*state.plan : nullptr;
    counts_->setVisible(plan);
    if (plan) {
        readyCount_->setText(texts->patientImportReadyCount(plan->readyCount()));
        duplicateCount_->setText(texts->patientImportDuplicateCount(plan->duplicateCount()));
        duplicateCount_->parentWidget()->setVisible(plan->duplicateCount() > 0);
        invalidCount_->setText(texts->patientImportInvalidCount(plan->invalidCount()));
        invalidCount_->parentWidget()->setVisible(plan->invalidCount() > 0);
    }
    const int draftCount = plan ? static_cast<int>(plan->drafts.size()) : 0;
    const RudodazaColors &c = Theme::mc(this);
    for (int i = 0; i < drafts_.size(); ++i) {
        DraftRow &row = drafts_[i];
        if (i >= draftCount) {
            row.row->hide();
            continue;
        }
        const PatientImportDraft &d = plan->drafts.at(i);
        const QString number = texts->patientImportRow(d.rowNumber);
        // names read in their own direction, placed at the page's start
        const Qt::Alignment start = Qt::AlignAbsolute | (fa ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        row.title->setAlignment(start);
        row.line->setAlignment(start);
        row.title->setText(d.fullName().isEmpty() ? number : isolatedText(d.fullName()));
        row.number->setText(number);
        QString line;
        MaterialIcon icon = glyph("check_circle");
        QColor ink = c.brand;
        switch (d.outcome) {
        case PatientImportOutcome::ready: {
            QStringList parts;
            if (d.dateOfBirth)
                parts << AppDate::formatFor(*d.dateOfBirth, fa);
            if (d.phone)
                parts << (actions_.isolatedPhone ? actions_.isolatedPhone(*d.phone) : *d.phone);
            line = joinParts(parts, fa);
            break;
        }
        case PatientImportOutcome::duplicate:
            icon = glyph("content_copy");
            ink = c.inkMuted;
            line = d.duplicateOf ? texts->patientImportLooksLike(isolatedText(d.duplicateOf->fullName().trimmed()))
                                 : texts->patientImportAlreadyHere();
            break;
        case PatientImportOutcome::invalid:
            icon = glyph("warning");
            ink = c.danger;
            if (d.problem == PatientImportProblem::missingFirstName)
                line = texts->patientImportNoFirstName();
            else if (d.problem == PatientImportProblem::missingLastName)
                line = texts->patientImportNoLastName();
            else
                line = texts->patientImportBadDate();
            break;
        }
        row.icon->setPixmap(icon.icon(ink, tokens::size::iconMd).pixmap(tokens::size::iconMd, tokens::size::iconMd));
        row.line->setText(line);
        row.line->setVisible(!line.isEmpty());
        row.row->show();
    }
    more_->setVisible(draftCount > kDraftsShown);
    if (draftCount > kDraftsShown)
        more_->setText(texts->patientImportMoreRows(draftCount - kDraftsShown));

    for (int i = 0; i < pickers_.size(); ++i) {
        QComboBox *picker = pickers_[i];
        const PatientImportField field = patientImportFieldsInOrder().at(i);
        const int wanted = state.headers.size() + 1;
        if (picker->count() != wanted || picker->itemText(0) != texts->patientImportSkipColumn()
            || (wanted > 1 && picker->itemText(1) != patientImportColumnLabel(state.headers, 0))) {
            picker->clear();
            picker->addItem(texts->patientImportSkipColumn(), -1);
            for (int column = 0; column < state.headers.size(); ++column)
                picker->addItem(patientImportColumnLabel(state.headers, column), column);
        }
        const int column = state.mapping.value(field, -1);
        picker->setCurrentIndex(std::max(0, picker->findData(column)));
    }
    dateOrderBox_->setVisible(state.mapping.contains(PatientImportField::dateOfBirth));
    dateOrder_->setValue(state.dateOrder == ImportDateOrder::monthFirst ? QStringLiteral("monthFirst")
                                                                         : QStringLiteral("dayFirst"));
    run_->setText(texts->patientImportRun(plan ? plan->readyCount() : 0));
    run_->setEnabled(state.canImport());
    nothingReady_->setVisible(!state.canImport());
}

} // namespace orvik
