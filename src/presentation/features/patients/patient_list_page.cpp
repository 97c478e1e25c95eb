#include "presentation/features/patients/patient_list_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "domain/use_cases/schedule/requested_day.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_list_rules.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kListLog = QStringLiteral("PatientList");

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

// A filter chip: a pill with an optional icon, filled in the brand tint when chosen.
class FilterChip : public QAbstractButton {
public:
    FilterChip(std::optional<MaterialIcon> icon, QWidget *parent) : QAbstractButton(parent), icon_(std::move(icon))
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(Theme::font(this, Theme::mt(this).label, text()));
        return QSize(metrics.horizontalAdvance(text()) + 2 * tokens::space::md
                         + (icon_ ? tokens::size::iconXs + tokens::space::tight : 0),
                     tokens::size::chip);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RudodazaColors &c = Theme::mc(this);
        p.setPen(QPen(isChecked() ? c.brand : c.borderStrong, tokens::size::hairline));
        p.setBrush(isChecked() ? c.brandTint : c.surface);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QRect inner = rect().adjusted(tokens::space::md, 0, -tokens::space::md, 0);
        if (icon_) {
            const QRect iconBox(rtl ? inner.right() - tokens::size::iconXs + 1 : inner.left(), 0,
                                tokens::size::iconXs, height());
            p.setFont(icon_->font(tokens::size::iconXs));
            p.setPen(c.brand);
            p.drawText(iconBox, Qt::AlignCenter, icon_->glyph());
            inner = rtl ? inner.adjusted(0, 0, -(tokens::size::iconXs + tokens::space::tight), 0)
                        : inner.adjusted(tokens::size::iconXs + tokens::space::tight, 0, 0, 0);
        }
        p.setFont(Theme::font(this, Theme::mt(this).label, text()));
        p.setPen(isChecked() ? c.brandOnTint : c.ink);
        p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text());
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c.brand, tokens::stroke::focus));
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2 - 1, box.height() / 2 - 1);
        }
    }

private:
    std::optional<MaterialIcon> icon_;
};

// Turns the wheel of a strip that scrolls sideways into its sideways movement.
class SidewaysWheel : public QObject {
public:
    explicit SidewaysWheel(QScrollArea *strip) : QObject(strip), strip_(strip) { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar *bar = strip_->horizontalScrollBar();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        bar->setValue(bar->value() - step);
        return true;
    }

private:
    QScrollArea *strip_;
};

// A list that leaves room under its last card for the floating button.
class PatientListView : public QListView {
public:
    explicit PatientListView(QWidget *parent) : QListView(parent)
    {
        setViewportMargins(0, 0, 0, tokens::size::floatingClearance);
    }
};

// A strip 44 high that scrolls sideways, its chips 8 apart.
QScrollArea *chipStrip(QWidget *parent, QWidget **row)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // no bar under the chips: the wheel and a drag of the trackpad move the strip
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->installEventFilter(new SidewaysWheel(scroll));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(tokens::size::touchTarget);
    auto *inner = new QWidget(scroll);
    auto *layout = new QHBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tokens::space::xs);
    layout->addStretch(1);
    scroll->setWidget(inner);
    *row = inner;
    return scroll;
}

EmptyState *emptyState(QWidget *parent, AppIllustrationKind kind, const char *name, std::function<void()> action,
                       MaterialIcon actionIcon = glyph("add"))
{
    EmptyState::Args args;
    args.illustration = new AppIllustration(kind);
    args.title = QStringLiteral(" ");
    args.message = QStringLiteral(" ");
    if (action) {
        args.actionLabel = QStringLiteral(" ");
        args.onAction = std::move(action);
        args.actionIcon = actionIcon;
    }
    auto *state = new EmptyState(args, parent);
    state->setObjectName(QString::fromLatin1(name));
    return state;
}

void setEmptyTexts(EmptyState *state, const QString &title, const QString &message, const QString &action = QString())
{
    state->title()->setText(title);
    for (QLabel *label : state->findChildren<QLabel *>())
        if (label != state->title()) {
            label->setText(message);
            label->setVisible(!message.isEmpty());
        }
    if (state->actionButton() && !action.isEmpty())
        state->actionButton()->setText(action);
}

} // namespace

PatientListPage::PatientListPage(PatientListPageActions actions, QWidget *parent)
    : QWidget(parent), actions_(std::move(actions)), model_(this), filter_(this)
{
    // the filter goes by ids, never by what a row shows: a row's new values need no new filtering
    filter_.setDynamicSortFilter(false);
    filter_.setSourceModel(&model_);
    setObjectName(QStringLiteral("PatientListPage"));
    bloc_ = new PatientListBloc(actions_.list, this);
    connect(bloc_, &PatientListBloc::stateChanged, this, [this] { render(); });
    build();
    retranslate();
    render();
    bloc_->add(LoadPatients{});
}

PatientListPage::~PatientListPage()
{
    bloc_->close();
}

bool PatientListPage::persian() const
{
    const auto texts = PatientsTexts::of(this);
    return texts && isPersian(*texts);
}

void PatientListPage::build()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("patients:body"));
    QWidget *listPane = buildListPane(body);
    placeholder_ = emptyState(body, AppIllustrationKind::selectPatient, "patients:selectPatient", {});
    panes_ = new ListDetailLayout(body, listPane, placeholder_);

    bool canImport = false;
    try {
        canImport = actions_.canImport && actions_.canImport();
    } catch (...) {
        canImport = false;
    }
    RudodazaScaffold::Args args;
    args.body = body;
    args.location = QStringLiteral("/patients");
    if (canImport) {
        auto *import = new QToolButton(this);
        import->setObjectName(QStringLiteral("patients:import"));
        import->setAutoRaise(true);
        Theme::follow(import, [import] {
            import->setIcon(glyph("upload").icon(Theme::mc(import).ink, tokens::size::iconMd));
        });
        import->setIconSize(QSize(tokens::size::iconMd, tokens::size::iconMd));
        connect(import, &QToolButton::clicked, this, [this] {
            fireAndForget(openAndReload(QStringLiteral("/patients/import")), kListLog, QStringLiteral("open import"));
        });
        import_ = import;
        args.actions << import;
    }
    newPatient_ = new PrimaryButton(QString(), this, glyph("person_add"));
    newPatient_->setObjectName(QStringLiteral("patients:new"));
    connect(newPatient_, &QPushButton::clicked, this, [this] {
        fireAndForget(openAndReload(QStringLiteral("/patients/new")), kListLog, QStringLiteral("open new patient"));
    });
    args.floatingAction = newPatient_;
    if (const auto texts = PatientsTexts::of(this))
        args.title = texts->patientListTitle();
    frame_ = new RudodazaScaffold(std::move(args), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
}

QWidget *PatientListPage::buildListPane(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("patients:listPane"));
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, 0);
    column->setSpacing(tokens::space::xs);

    AppTextField::Args searchArgs;
    searchArgs.name = QStringLiteral("patientSearch");
    searchArgs.prefixIcon = glyph("search");
    auto *clear = new QToolButton;
    clear->setObjectName(QStringLiteral("patients:clearSearch"));
    clear->setAutoRaise(true);
    Theme::follow(clear, [clear] { clear->setIcon(glyph("close").icon(Theme::mc(clear).inkSoft, tokens::size::iconSm)); });
    searchArgs.suffix = clear;
    search_ = new AppTextField(searchArgs, pane);
    search_->setObjectName(QStringLiteral("patients:search"));
    clear->setVisible(false);
    connect(search_, &AppTextField::changed, this, [this, clear](const QString &text) {
        clear->setVisible(!text.isEmpty());
        if (const auto direction = ownTextDirection(text))
            search_->editor()->setLayoutDirection(*direction);
        else
            search_->editor()->unsetLayoutDirection();
        bloc_->add(SearchPatients{text});
    });
    connect(clear, &QToolButton::clicked, this, [this, clear] {
        clear->setVisible(false);
        search_->setText(QString());
        bloc_->add(SearchPatients{QString()});
    });
    column->addWidget(search_);

    QWidget *segmentRow = nullptr;
    QScrollArea *segments = chipStrip(pane, &segmentRow);
    segments->setObjectName(QStringLiteral("patients:segments"));
    for (const PatientSegment segment : patientSegmentsInOrder()) {
        auto *chip = new FilterChip(std::nullopt, segmentRow);
        chip->setObjectName(QStringLiteral("patients:segment:%1").arg(int(segment)));
        connect(chip, &QAbstractButton::clicked, this, [this, segment] { bloc_->add(SetSegment{segment}); });
        static_cast<QHBoxLayout *>(segmentRow->layout())->insertWidget(segmentRow->layout()->count() - 1, chip);
        segmentChips_ << chip;
    }
    column->addWidget(segments);
    tagStrip_ = chipStrip(pane, &tagRow_);
    tagStrip_->setObjectName(QStringLiteral("patients:tags"));
    column->addWidget(tagStrip_);

    auto *contentBox = new QWidget(pane);
    content_ = new QStackedLayout(contentBox);
    loading_ = new QWidget(contentBox);
    auto *centre = new QVBoxLayout(loading_);
    centre->addWidget(
        new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, loading_), 0,
        Qt::AlignCenter);
    content_->addWidget(loading_);
    list_ = new PatientListView(contentBox);
    list_->setObjectName(QStringLiteral("patients:list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(200);
    list_->setMouseTracking(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setModel(&filter_);
    delegate_ = new PatientRowDelegate(list_);
    delegate_->setPhoneFormat(actions_.phone);
    list_->setItemDelegate(delegate_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) { openRow(index); });
    connect(list_, &QListView::activated, this, [this](const QModelIndex &index) { openRow(index); });
    connect(delegate_, &PatientRowDelegate::scheduleRequested, this, [this](const QModelIndex &index) {
        if (const PatientRowData *row = patientRowDataOf(index); row && row->lead)
            fireAndForget(scheduleLead(*row->lead), kListLog, QStringLiteral("schedule lead"));
    });
    content_->addWidget(list_);
    error_ = emptyState(contentBox, AppIllustrationKind::noResults, "patients:error",
                        [this] { bloc_->add(LoadPatients{}); }, glyph("refresh"));
    emptyArchived_ = emptyState(contentBox, AppIllustrationKind::noResults, "patients:emptyArchived",
                                [this] { bloc_->add(SetSegment{PatientSegment::archived}); }, glyph("inbox"));
    emptySearch_ = emptyState(contentBox, AppIllustrationKind::noResults, "patients:emptySearch", {});
    emptyNone_ = emptyState(contentBox, AppIllustrationKind::patients, "patients:emptyNone", [this] {
        const QPointer<PatientListPage> self(this);
        if (actions_.open)
            fireAndForget(
                [](QPointer<PatientListPage> page) -> QCoro::Task<> {
                    auto opening = page->actions_.open(page, QStringLiteral("/patients/new"));
                    co_await std::move(opening);
                }(self),
                kListLog, QStringLiteral("open new patient"));
    }, glyph("person_add"));
    emptyLeads_ = emptyState(contentBox, AppIllustrationKind::waitlist, "patients:emptyLeads", {});
    for (EmptyState *state : {error_, emptyArchived_, emptySearch_, emptyNone_, emptyLeads_})
        content_->addWidget(state);
    column->addWidget(contentBox, 1);
    pane->setFocusProxy(search_);
    return pane;
}

void PatientListPage::retranslate()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    search_->setHint(texts->patientSearchHint());
    if (auto *clear = findChild<QToolButton *>(QStringLiteral("patients:clearSearch"))) {
        clear->setToolTip(texts->patientSearchClear().toHtmlEscaped());
        clear->setAccessibleName(texts->patientSearchClear());
    }
    if (import_) {
        import_->setToolTip(texts->patientImportTitle().toHtmlEscaped());
        import_->setAccessibleName(texts->patientImportTitle());
    }
    newPatient_->setText(texts->patientNew());
    setEmptyTexts(placeholder_, texts->patientSelectTitle(), texts->patientSelectText());
    emptySearch_->title()->setText(texts->patientNoMatchTitle());
    setEmptyTexts(emptyNone_, texts->patientNoneTitle(), texts->patientNoneText(), texts->patientAdd());
    setEmptyTexts(emptyLeads_, texts->patientNoLeadsTitle(), texts->patientNoLeadsText());
    if (error_->actionButton())
        error_->actionButton()->setText(texts->patientListRetry());
    if (emptyArchived_->actionButton())
        emptyArchived_->actionButton()->setText(texts->patientShowArchived());
    delegate_->setTexts(texts->patientLeadSchedule(), texts->patientSegmentLeads(), QStringLiteral("—"));
    render();
}

void PatientListPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

EmptyState *PatientListPage::shownEmptyState() const
{
    return dynamic_cast<EmptyState *>(content_->currentWidget());
}

void PatientListPage::render()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    const PatientListState &state = bloc_->state();
    const PatientListLoaded *loaded = bloc_->loaded();
    for (int i = 0; i < segmentChips_.size(); ++i) {
        const PatientSegment segment = patientSegmentsInOrder()[size_t(i)];
        const std::optional<int> count = loaded ? std::optional<int>(loaded->counts.value(segment)) : std::nullopt;
        segmentChips_[i]->setText(patientSegmentChipText(*texts, segment, count));
        segmentChips_[i]->setChecked(loaded ? loaded->segment == segment : segment == PatientSegment::all);
        segmentChips_[i]->updateGeometry();
        if (segmentChips_[i]->isChecked())
            if (auto *strip = findChild<QScrollArea *>(QStringLiteral("patients:segments")))
                strip->ensureWidgetVisible(segmentChips_[i], 0, 0);
    }
    tagStrip_->setVisible(loaded && !loaded->tagLabels.isEmpty());
    if (loaded)
        renderTagChips(*loaded);

    if (std::holds_alternative<PatientListInitial>(state)) {
        shown_.clear();
        content_->setCurrentWidget(loading_);
        return;
    }
    if (std::holds_alternative<PatientListLoading>(state)) {
        shown_ = QStringLiteral("loading");
        content_->setCurrentWidget(loading_);
        return;
    }
    if (const auto *failed = std::get_if<PatientListError>(&state)) {
        shown_ = QStringLiteral("error");
        const auto kit = KitTexts::of(this);
        setEmptyTexts(error_, kit ? appErrorMessage(*kit, failed->error) : QString(), QString(),
                      texts->patientListRetry());
        content_->setCurrentWidget(error_);
        return;
    }
    renderRows(*loaded);
    const QString query = search_->text().trimmed();
    if (loaded->segment == PatientSegment::leads) {
        if (loaded->leads.isEmpty()) {
            shown_ = QStringLiteral("empty:leads");
            content_->setCurrentWidget(emptyLeads_);
            return;
        }
    } else if (loaded->patients.isEmpty()) {
        switch (patientListEmpty(query, loaded->archivedMatches, loaded->segment, loaded->tagFilter)) {
        case PatientListEmpty::archivedMatches:
            shown_ = QStringLiteral("empty:archived");
            setEmptyTexts(emptyArchived_, texts->patientNoMatchTitle(),
                          texts->patientArchivedMatches(localDigits(QString::number(loaded->archivedMatches), persian())),
                          texts->patientShowArchived());
            content_->setCurrentWidget(emptyArchived_);
            return;
        case PatientListEmpty::noMatch:
            shown_ = QStringLiteral("empty:noMatch");
            setEmptyTexts(emptySearch_, texts->patientNoMatchTitle(), texts->patientNoMatchText());
            content_->setCurrentWidget(emptySearch_);
            return;
        case PatientListEmpty::filtered:
            shown_ = QStringLiteral("empty:filtered");
            setEmptyTexts(emptySearch_, texts->patientFilteredTitle(), texts->patientFilteredText());
            content_->setCurrentWidget(emptySearch_);
            return;
        case PatientListEmpty::noPatients:
            shown_ = QStringLiteral("empty:none");
            content_->setCurrentWidget(emptyNone_);
            return;
        }
    }
    shown_ = QStringLiteral("list");
    content_->setCurrentWidget(list_);
}

void PatientListPage::renderTagChips(const PatientListLoaded &loaded)
{
    if (loaded.tagLabels != tagLabelsShown_) {
        // the labels changed (a tag came or went): the strip follows them
        qDeleteAll(tagChips_);
        tagChips_.clear();
        auto *row = static_cast<QHBoxLayout *>(tagRow_->layout());
        for (const QString &label : loaded.tagLabels) {
            auto *chip = new FilterChip(glyph("label"), tagRow_);
            chip->setObjectName(QStringLiteral("patients:tag"));
            chip->setText(label);
            connect(chip, &QAbstractButton::clicked, this, [this, chip] {
                const PatientListLoaded *now = bloc_->loaded();
                const bool selected = now && now->tagFilter && PatientTags::sameTag(*now->tagFilter, chip->text());
                bloc_->add(SetTagFilter{selected ? std::nullopt : std::optional<QString>(chip->text())});
            });
            row->insertWidget(row->count() - 1, chip);
            tagChips_ << chip;
        }
        tagLabelsShown_ = loaded.tagLabels;
    }
    for (QAbstractButton *chip : std::as_const(tagChips_))
        chip->setChecked(loaded.tagFilter && PatientTags::sameTag(*loaded.tagFilter, chip->text()));
}

void PatientListPage::renderRows(const PatientListLoaded &loaded)
{
    const bool fa = persian();
    const bool twoPanes = panes_ && ListDetailLayout::kListWidth > 0 && showsTwoPanes(width());
    const bool wasEmpty = model_.rowCount() == 0;
    if (loaded.segment == PatientSegment::leads) {
        rowsLeads_ = true;
        filter_.setShown(std::nullopt);
        QList<PatientRow> rows;
        for (const WaitlistEntry &lead : loaded.leads) {
            auto row = std::make_shared<PatientRowData>();
            row->lead = lead;
            if (!lead.contactInfo.trimmed().isEmpty())
                row->phone = lead.contactInfo;
            if (lead.preferredDate)
                row->requested = listSeparator(fa).trimmed() + QLatin1Char(' ')
                    + AppDate::formatFor(requestedDay(*lead.preferredDate), fa);
            rows << PatientRow{QStringLiteral("lead:") + lead.id, std::move(row)};
        }
        model_.setLeads(rows);
    } else {
        const bool searching = !search_->text().trimmed().isEmpty();
        std::optional<QSet<QString>> ids;
        if (searching) {
            ids.emplace();
            ids->reserve(loaded.patients.size());
            for (const Patient &patient : loaded.patients)
                ids->insert(patient.id);
        }
        const std::optional<QString> selected = twoPanes ? selected_ : std::nullopt;
        // the rows change with the roster, the segment and the tags, and with what every row reads: a
        // keystroke changes none of these, only the filter over them
        const bool sameRows = !rowsLeads_ && rowsVersion_ == bloc_->unsearchedVersion() && rowsSelected_ == selected
            && rowsDerived_ == loaded.derivedStates && rowsTags_ == loaded.tagsByPatient;
        filter_.setShown(std::move(ids));
        if (sameRows)
            return;
        rowsVersion_ = bloc_->unsearchedVersion();
        rowsSelected_ = selected;
        rowsDerived_ = loaded.derivedStates;
        rowsTags_ = loaded.tagsByPatient;
        rowsLeads_ = false;
        auto source = std::make_shared<PatientRowSource>();
        source->patients = bloc_->unsearched();
        source->derived = loaded.derivedStates;
        source->tags = loaded.tagsByPatient;
        source->selected = selected;
        model_.setPatients(std::move(source));
    }
    if (wasEmpty && model_.rowCount() > 0 && firstFill_) {
        firstFill_ = false;
        delegate_->restartEntrance();
    }
}

void PatientListPage::openRow(const QModelIndex &index)
{
    const PatientRowData *row = patientRowDataOf(index);
    if (!row || !row->patient)
        return;
    const QString id = row->patient->id;
    if (showsTwoPanes(width())) {
        if (selected_ == id && detail_)
            return;
        selected_ = id;
        if (detail_)
            detail_->deleteLater();
        detail_ = actions_.detail ? actions_.detail(id, panes_->parentWidget()) : nullptr;
        if (detail_)
            detail_->setObjectName(QStringLiteral("detail-") + id);
        panes_->setDetail(detail_);
        if (const PatientListLoaded *loaded = bloc_->loaded())
            renderRows(*loaded);
        return;
    }
    fireAndForget(openAndReload(QStringLiteral("/patients/") + id), kListLog, QStringLiteral("open patient"));
}

QCoro::Task<> PatientListPage::openAndReload(QString location)
{
    if (!actions_.open)
        co_return;
    const QPointer<PatientListPage> self(this);
    auto opening = actions_.open(this, location);
    const bool returned = co_await std::move(opening);
    if (self && returned && location != QLatin1String("/patients/import"))
        self->bloc_->add(LoadPatients{});
}

QCoro::Task<> PatientListPage::scheduleLead(WaitlistEntry lead)
{
    if (!actions_.book)
        co_return;
    const QPointer<PatientListPage> self(this);
    std::optional<QDateTime> day;
    if (lead.preferredDate)
        day = QDateTime(requestedDay(*lead.preferredDate), QTime(0, 0));
    auto booking = actions_.book(this, day, patientLeadNotes(lead, persian()));
    const bool saved = co_await std::move(booking);
    if (!self || !saved)
        co_return;
    try {
        auto marking = self->actions_.markScheduled(lead.id);
        co_await std::move(marking);
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
    }
    if (self)
        self->bloc_->add(LoadPatients{});
}

} // namespace orvik
