#include "presentation/features/treatment_plan/widgets/procedure_picker.h"

#include "core/async/fire_and_forget.h"
#include "core/prefs/preferences_store.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "domain/repositories/clinic_settings_repository.h"
#include "l10n/areas/treatment_plan_texts.h"
#include "presentation/features/services/rules/services_fees_rules.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/glass_surface.h"
#include "presentation/shared/theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(QList<orvik::PickedProcedure>)

namespace orvik {

namespace {

const QString kPickerLog = QStringLiteral("procedure picker");
const QString kCustomRow = QStringLiteral("picker:custom");
constexpr int kNewServiceMinutes = 30;

QString localNumber(bool persian, qint64 n)
{
    const QString digits = QString::number(n);
    return persian ? faDigits(digits) : digits;
}

QString joinParts(bool persian, const QStringList &parts)
{
    return parts.join(persian ? QStringLiteral("، ") : QStringLiteral(" · "));
}

// A chip of the category row: checkable, in the chip height.
QPushButton *chipButton(QWidget *parent)
{
    auto *chip = new QPushButton(parent);
    chip->setCheckable(true);
    chip->setMinimumHeight(tokens::size::chip);
    chip->setCursor(Qt::PointingHandCursor);
    return chip;
}

// The question before picks are dropped.
class DiscardPicksDialog : public QWidget {
public:
    DiscardPicksDialog(int picks, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picker:discardDialog"));
        const auto texts = TreatmentPlanTexts::of(parent);
        auto *column = dialogColumn(this, tokens::size::dialogNarrow);
        auto *title = styledLabel(this, texts->procPickerDiscardTitle(picks), &RudodazaText::title, &RudodazaColors::ink);
        title->setObjectName(QStringLiteral("picker:discardTitle"));
        column->addWidget(title);
        auto *keep = new TextButton(texts->procPickerKeepPicking(), this);
        keep->setObjectName(QStringLiteral("picker:keepPicking"));
        auto *discard = new PrimaryButton(texts->procPickerDiscard(), this);
        discard->setTone(PrimaryButton::Tone::danger);
        discard->setObjectName(QStringLiteral("picker:discard"));
        column->addLayout(dialogButtonRow(keep, discard));
        connect(keep, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
        connect(discard, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
        setFocusProxy(keep);
    }

protected:
    void paintEvent(QPaintEvent *) override { paintDialogSurface(this); }
};

QCoro::Task<bool> askDiscardPicks(QWidget *context, int picks)
{
    auto shown = showModalPanel(context, new DiscardPicksDialog(picks, context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

} // namespace

// --- the review dialog ---

namespace {

class PickReviewDialog : public QWidget {
public:
    struct Line {
        int serial;
        QString title;
        QString subtitle;
        bool priced;
    };
    PickReviewDialog(std::function<QList<Line>()> lines, std::function<void(int)> remove, QWidget *parent)
        : QWidget(parent), lines_(std::move(lines)), remove_(std::move(remove))
    {
        setObjectName(QStringLiteral("picker:reviewDialog"));
        const auto texts = TreatmentPlanTexts::of(parent);
        column_ = dialogColumn(this, tokens::size::dialogWide);
        column_->addWidget(styledLabel(this, texts->procPickerSelected(), &RudodazaText::title, &RudodazaColors::ink));
        rows_ = new QVBoxLayout;
        rows_->setSpacing(tokens::space::xxs);
        column_->addLayout(rows_);
        auto *done = new PrimaryButton(texts->procPickerDone(), this);
        done->setObjectName(QStringLiteral("picker:reviewDone"));
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(done);
        column_->addLayout(row);
        connect(done, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
        setFocusProxy(done);
        build();
    }

protected:
    void paintEvent(QPaintEvent *) override { paintDialogSurface(this); }

private:
    void build()
    {
        const auto texts = TreatmentPlanTexts::of(this);
        const QList<Line> lines = lines_();
        if (lines.isEmpty()) {
            ModalLayer::of(this).close(this);
            return;
        }
        // rows are made once per line at opening; a removal hides its row
        for (const Line &line : lines) {
            if (rowOf_.contains(line.serial))
                continue;
            auto *box = new QWidget(this);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            auto *v = new QVBoxLayout;
            v->setSpacing(tokens::space::micro);
            v->addWidget(new DirectedText(line.title, box, &RudodazaText::body, &RudodazaColors::ink));
            v->addWidget(new DirectedText(line.subtitle, box, &RudodazaText::meta,
                                          line.priced ? &RudodazaColors::inkMuted : &RudodazaColors::attentionInk));
            h->addLayout(v, 1);
            auto *remove = pickIconButton(QStringLiteral("delete"), &RudodazaColors::danger, box);
            remove->setObjectName(QStringLiteral("picker:removePick:%1").arg(line.serial));
            remove->setToolTip(texts->procPickerRemovePick());
            remove->setAccessibleName(texts->procPickerRemovePick());
            const int serial = line.serial;
            connect(remove, &QToolButton::clicked, this, [this, serial] {
                remove_(serial);
                if (QWidget *gone = rowOf_.value(serial))
                    gone->hide();
                if (lines_().isEmpty())
                    ModalLayer::of(this).close(this);
            });
            rows_->addWidget(box);
            rowOf_.insert(serial, box);
        }
    }

    std::function<QList<Line>()> lines_;
    std::function<void(int)> remove_;
    QVBoxLayout *column_ = nullptr;
    QVBoxLayout *rows_ = nullptr;
    QHash<int, QWidget *> rowOf_;
};

} // namespace

// --- the sheet ---

ProcedurePickerSheet::ProcedurePickerSheet(ProcedurePickerActions actions, QWidget *parent)
    : ModalPanel(parent), actions_(std::move(actions)), model_(this)
{
    setObjectName(QStringLiteral("picker:sheet"));
    if (!actions_.askDetail)
        actions_.askDetail = [](QWidget *context, ProcedureDetailDialog::Args args) {
            return ProcedureDetailDialog::ask(context, std::move(args));
        };
    if (!actions_.askDiscard)
        actions_.askDiscard = askDiscardPicks;
    catalog_ = actions_.configuredCatalog ? actions_.configuredCatalog() : ProcedureCatalog::builtIn();
    // the counts are read before the sheet is first drawn; an unreadable text leaves them empty
    if (actions_.preferences)
        usageCounts_ = decodeUsageCounts(actions_.preferences->getString(kUsageCountsPreference)).value_or(QHash<QString, int>());

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::lg, tokens::space::md);
    column->setSpacing(tokens::space::md);
    auto *titleRow = new QHBoxLayout;
    title_ = new DirectedText(QString(), body, &RudodazaText::title, &RudodazaColors::ink);
    titleRow->addWidget(title_, 1);
    close_ = pickIconButton(QStringLiteral("close"), &RudodazaColors::inkSoft, body);
    close_->setObjectName(QStringLiteral("picker:close"));
    connect(close_, &QToolButton::clicked, this, [this] {
        if (picks_.isEmpty())
            closeWith(std::nullopt);
        else
            fireAndForget(confirmDiscard(), kPickerLog, QStringLiteral("discard question"));
    });
    titleRow->addWidget(close_);
    column->addLayout(titleRow);

    AppTextField::Args searchArgs;
    searchArgs.name = QStringLiteral("pickerSearch");
    searchArgs.prefixIcon = MaterialIcon{QStringLiteral("search"), AppFonts::IconStyle::outlined, false};
    clear_ = pickIconButton(QStringLiteral("close"), &RudodazaColors::inkSoft, body);
    clear_->setObjectName(QStringLiteral("picker:clearSearch"));
    searchArgs.suffix = clear_;
    search_ = new AppTextField(searchArgs, body);
    connect(clear_, &QToolButton::clicked, this, [this] {
        search_->setText(QString());
        render();
    });
    connect(search_, &AppTextField::changed, this, [this] { render(); });
    column->addWidget(search_);

    auto *chipsArea = new QScrollArea(body);
    chipsArea->setFrameShape(QFrame::NoFrame);
    chipsArea->setWidgetResizable(true);
    chipsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipsArea->viewport()->setAutoFillBackground(false);
    auto *chipsBox = new QWidget(chipsArea);
    auto *chipsRow = new QHBoxLayout(chipsBox);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    chipsRow->setSpacing(tokens::space::xs);
    auto *all = chipButton(chipsBox);
    all->setObjectName(QStringLiteral("picker:chip:all"));
    connect(all, &QPushButton::clicked, this, [this] { selectCategory(std::nullopt); });
    chipsRow->addWidget(all);
    chips_ << all;
    for (ProcedureCategory category : procedureCategories()) {
        auto *chip = chipButton(chipsBox);
        chip->setObjectName(QStringLiteral("picker:chip:") + procedureCategoryName(category));
        connect(chip, &QPushButton::clicked, this, [this, category] {
            selectCategory(category_ == category ? std::nullopt : std::optional<ProcedureCategory>(category));
        });
        chipsRow->addWidget(chip);
        chips_ << chip;
    }
    chipsRow->addStretch(1);
    chipsArea->setWidget(chipsBox);
    chipsArea->setFixedHeight(tokens::size::chip + tokens::space::lg);
    column->addWidget(chipsArea);

    list_ = pickRowsView(&model_, body);
    list_->setObjectName(QStringLiteral("picker:list"));
    list_->setUniformItemSizes(false);
    connect(list_, &QListView::activated, this,
            [this](const QModelIndex &index) { fireAndForget(activate(index), kPickerLog, QStringLiteral("pick")); });
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex &index) { fireAndForget(activate(index), kPickerLog, QStringLiteral("pick")); });
    column->addWidget(list_, 1);

    column->addWidget(Theme::hairline(body, &RudodazaColors::divider));
    auto *bar = new QHBoxLayout;
    bar->setSpacing(tokens::space::md);
    auto *summary = new QVBoxLayout;
    summary->setSpacing(0);
    review_ = new TextButton(QString(), body, MaterialIcon{QStringLiteral("expand_less"), AppFonts::IconStyle::outlined, false});
    review_->setObjectName(QStringLiteral("picker:review"));
    connect(review_, &QPushButton::clicked, this,
            [this] { fireAndForget(reviewPicks(), kPickerLog, QStringLiteral("review")); });
    summary->addWidget(review_, 0, Qt::AlignLeading);
    noFee_ = styledLabel(body, QString(), &RudodazaText::meta, &RudodazaColors::attentionInk, false);
    noFee_->setObjectName(QStringLiteral("picker:noFee"));
    summary->addWidget(noFee_);
    bar->addLayout(summary, 1);
    finish_ = new PrimaryButton(QString(), body, MaterialIcon{QStringLiteral("check"), AppFonts::IconStyle::outlined, false});
    finish_->setObjectName(QStringLiteral("picker:finish"));
    connect(finish_, &QPushButton::clicked, this, [this] { fireAndForget(finish(), kPickerLog, QStringLiteral("finish")); });
    bar->addWidget(finish_);
    column->addLayout(bar);

    // the sheet stands centred, at most this wide; beside it the panel is see-through and a tap there is
    // a tap outside
    auto *glass = new GlassSheetBody(body, this);
    glass_ = glass;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(glass, 0, Qt::AlignHCenter);
    setFocusProxy(search_->lineEdit());
    retranslate();
    fireAndForget(readCatalog(), kPickerLog, QStringLiteral("catalogue read"));
}

void ProcedurePickerSheet::showEvent(QShowEvent *event)
{
    ModalPanel::showEvent(event);
    // a tap on the barrier reaches the layer; with picks it asks first
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

QSize ProcedurePickerSheet::sizeHint() const
{
    const QWidget *screen = parentWidget() ? parentWidget() : window();
    const int height = screen ? screen->height() * 88 / 100 : ModalPanel::sizeHint().height();
    return QSize(ModalPanel::sizeHint().width(), height);
}

bool ProcedurePickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::MouseButtonPress && holdsDismissal()
        && ModalLayer::of(this).top() == this) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!geometry().contains(press->position().toPoint()))
            fireAndForget(confirmDiscard(), kPickerLog, QStringLiteral("discard question"));
    }
    return ModalPanel::eventFilter(watched, event);
}

void ProcedurePickerSheet::resizeEvent(QResizeEvent *event)
{
    glass_->setFixedWidth(std::min(width(), tokens::size::pickerSheetColumn));
    ModalPanel::resizeEvent(event);
}

void ProcedurePickerSheet::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (glass_->geometry().contains(event->position().toPoint()))
        return;
    if (picks_.isEmpty())
        closeWith(std::nullopt);
    else
        fireAndForget(confirmDiscard(), kPickerLog, QStringLiteral("discard question"));
}

void ProcedurePickerSheet::keyPressEvent(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    if ((event->key() == Qt::Key_Escape || back) && !picks_.isEmpty()) {
        // the layer refuses it while the sheet holds its dismissal; the sheet asks instead
        event->accept();
        fireAndForget(confirmDiscard(), kPickerLog, QStringLiteral("discard question"));
        return;
    }
    ModalPanel::keyPressEvent(event);
}

QCoro::Task<> ProcedurePickerSheet::readCatalog()
{
    QPointer<ProcedurePickerSheet> self(this);
    const ProcedureCatalogStore store = actions_.catalogStore;
    try {
        if (!store.settings || !store.clinicId)
            co_return;
        auto reading = store.settings->get(store.clinicId());
        const std::optional<ClinicSettings> row = co_await std::move(reading);
        if (!self)
            co_return;
        if (row)
            self->catalog_ = ProcedureCatalog::fromSettingsJson(row->procedureCatalogJson);
        self->catalogRead_ = true;
        self->render();
    } catch (...) {
        if (self) {
            self->catalogRead_ = true; // the applied catalogue stays, without a message
            self->render();
        }
    }
}

bool ProcedurePickerSheet::persian() const
{
    return isPersian(*TreatmentPlanTexts::of(this));
}

std::optional<double> ProcedurePickerSheet::feeFor(const QString &code) const
{
    std::optional<double> learned;
    for (const Pick &pick : picks_)
        if (pick.learned && pick.value.code == code)
            learned = pick.value.fee;
    if (learned)
        return learned;
    return catalog_.feeFor(code);
}

QAbstractButton *ProcedurePickerSheet::chip(std::optional<ProcedureCategory> category) const
{
    if (!category)
        return chips_.first();
    return chips_.value(static_cast<int>(procedureCategories().indexOf(*category)) + 1);
}

QList<PickedProcedure> ProcedurePickerSheet::picks() const
{
    QList<PickedProcedure> picks;
    for (const Pick &pick : picks_)
        picks << pick.value;
    return picks;
}

QList<int> ProcedurePickerSheet::pickSerials() const
{
    QList<int> serials;
    for (const Pick &pick : picks_)
        serials << pick.serial;
    return serials;
}

void ProcedurePickerSheet::selectCategory(std::optional<ProcedureCategory> category)
{
    category_ = category;
    render();
}

void ProcedurePickerSheet::retranslate()
{
    const auto texts = TreatmentPlanTexts::of(this);
    const bool fa = isPersian(*texts);
    title_->setText(texts->procPickerAddTreatment());
    close_->setToolTip(texts->procPickerClose());
    close_->setAccessibleName(texts->procPickerClose());
    search_->setHint(texts->procPickerSearchHint());
    clear_->setToolTip(QApplication::translate("QLineEdit", "Clear text"));
    clear_->setAccessibleName(clear_->toolTip());
    review_->setToolTip(texts->procPickerSelected());
    chips_.first()->setText(texts->procPickerAll());
    for (int i = 0; i < procedureCategories().size(); ++i)
        // "&" would be taken for a shortcut mark
        chips_.at(i + 1)->setText(procedureCategoryLabel(procedureCategories().at(i), fa).replace(QLatin1Char('&'), QStringLiteral("&&")));
    render();
}

PickRow ProcedurePickerSheet::tile(const DentalProcedure &procedure, const QString &section, bool showCategory) const
{
    const auto texts = TreatmentPlanTexts::of(this);
    const bool fa = isPersian(*texts);
    PickRow row;
    row.id = section + procedure.code;
    row.code = procedure.code;
    row.title = procedure.name(fa);
    QStringList parts;
    if (showCategory)
        parts << procedureCategoryLabel(procedure.category, fa);
    const std::optional<double> fee = feeFor(procedure.code);
    parts << (fee && *fee > 0 ? inlineMoney(actions_.money ? actions_.money(fa, *fee) : QString::number(*fee), fa)
                              : texts->procPickerNoFee());
    row.subtitle = joinParts(fa, parts);
    int count = 0;
    for (const Pick &pick : picks_)
        count += pick.value.code == procedure.code ? 1 : 0;
    if (count > 0)
        row.badge = localNumber(fa, count);
    else
        row.trailingIcon = QStringLiteral("add");
    return row;
}

void ProcedurePickerSheet::render()
{
    const auto texts = TreatmentPlanTexts::of(this);
    const bool fa = isPersian(*texts);
    clear_->setVisible(!search_->text().isEmpty());
    chips_.first()->setChecked(!category_);
    for (int i = 0; i < procedureCategories().size(); ++i)
        chips_.at(i + 1)->setChecked(category_ == procedureCategories().at(i));

    const QList<ProcedureCategory> focus =
        procedureCategoriesByName(actions_.focusCategories ? actions_.focusCategories() : QStringList());
    const QList<ProcedureListSection> sections =
        procedureListSections(catalog_, search_->text(), category_, usageCounts_, focus);
    QList<PickRow> rows;
    bool results = false;
    for (const ProcedureListSection &section : sections) {
        switch (section.kind) {
        case ProcedureListSection::Kind::frequent: {
            rows << PickRow{QStringLiteral("h:frequent"), PickRowKind::header, texts->procPickerFrequent()};
            for (const DentalProcedure &p : section.procedures)
                rows << tile(p, QStringLiteral("f:"), true);
            rows << PickRow{QStringLiteral("d:frequent"), PickRowKind::divider};
            break;
        }
        case ProcedureListSection::Kind::category:
            results = true;
            rows << PickRow{QStringLiteral("h:") + procedureCategoryName(*section.category), PickRowKind::header,
                            procedureCategoryLabel(*section.category, fa)};
            for (const DentalProcedure &p : section.procedures)
                rows << tile(p, QStringLiteral("c:"), false);
            break;
        case ProcedureListSection::Kind::flat:
            results = true;
            for (const DentalProcedure &p : section.procedures)
                rows << tile(p, QStringLiteral("r:"), true);
            break;
        }
    }
    if (!results)
        rows << PickRow{QStringLiteral("m:none"), PickRowKind::message, texts->procPickerNoMatch()};
    PickRow custom;
    custom.id = kCustomRow;
    custom.kind = PickRowKind::action;
    custom.title = texts->procPickerAddOwnService();
    custom.icon = QStringLiteral("add");
    rows << custom;
    model_.setRows(rows);

    const int n = static_cast<int>(picks_.size());
    double total = 0;
    int unpriced = 0;
    for (const Pick &pick : picks_) {
        total += pick.value.fee;
        unpriced += pick.value.fee == 0 ? 1 : 0;
    }
    const QString totalText = inlineMoney(actions_.money ? actions_.money(fa, total) : QString::number(total), fa);
    review_->setVisible(n > 0);
    review_->setText(n > 0 ? texts->procPickerSelectedCount(n, totalText) : QString());
    noFee_->setVisible(unpriced > 0);
    noFee_->setText(texts->procPickerWithNoFee(unpriced));
    finish_->setText(n > 0 ? texts->procPickerAddCount(n, totalText) : texts->procPickerDone());
    finish_->setEnabled(n > 0 && !finishing_);
    // with picks, nothing but the sheet's own question closes it
    setHoldsDismissal(n > 0 || finishing_);
}

void ProcedurePickerSheet::releaseSearchFocus()
{
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

QCoro::Task<> ProcedurePickerSheet::activate(const QModelIndex &index)
{
    const PickRow *row = model_.rowAt(index);
    if (!row || asking_)
        co_return;
    if (row->kind == PickRowKind::action) {
        auto opening = openCustom();
        co_await std::move(opening);
        co_return;
    }
    if (row->kind != PickRowKind::choice)
        co_return;
    const std::optional<DentalProcedure> procedure = catalog_.byCode(row->code);
    if (!procedure)
        co_return;
    auto opening = openDetail(*procedure);
    co_await std::move(opening);
}

ProcedureDetailDialog::Args ProcedurePickerSheet::detailArgs() const
{
    ProcedureDetailDialog::Args args;
    args.fa = persian();
    args.canSavePrice = actions_.canSavePrices && actions_.canSavePrices();
    args.affixes = actions_.feeAffixes ? actions_.feeAffixes() : FeeFieldAffixes{};
    args.money = actions_.money;
    args.toothLabel = actions_.toothLabel;
    args.sources = actions_.materials;
    return args;
}

QCoro::Task<> ProcedurePickerSheet::openDetail(DentalProcedure procedure)
{
    QPointer<ProcedurePickerSheet> self(this);
    releaseSearchFocus();
    ProcedureDetailDialog::Args args = detailArgs();
    args.procedure = procedure;
    args.storedFee = feeFor(procedure.code);
    asking_ = true;
    auto asking = actions_.askDetail(this, args);
    const std::optional<ProcedureDetailResult> result = co_await std::move(asking);
    if (!self)
        co_return;
    self->asking_ = false;
    if (result)
        self->applyDetail(procedure, *result);
}

QCoro::Task<> ProcedurePickerSheet::openCustom()
{
    QPointer<ProcedurePickerSheet> self(this);
    releaseSearchFocus();
    ProcedureDetailDialog::Args args = detailArgs();
    const bool canSave = args.canSavePrice;
    args.initialName = search_->text().trimmed();
    asking_ = true;
    auto asking = actions_.askDetail(this, args);
    const std::optional<ProcedureDetailResult> result = co_await std::move(asking);
    if (!self)
        co_return;
    self->asking_ = false;
    if (!result || !result->name)
        co_return;
    DentalProcedure service;
    service.code = canSave ? newCustomServiceCode() : kOneOffServiceCode;
    service.nameEn = *result->name;
    service.nameFa = *result->name;
    service.category = ProcedureCategory::adjunct;
    service.perTooth = canSave && !result->teeth.isEmpty();
    service.minutes = kNewServiceMinutes;
    service.isCustom = true;
    if (canSave)
        self->newServices_ << service;
    self->applyDetail(service, *result);
}

void ProcedurePickerSheet::applyDetail(const DentalProcedure &procedure, const ProcedureDetailResult &result)
{
    const QString name = result.name.value_or(procedure.nameEn);
    const bool learned = result.savePrice && result.fee > 0 && procedure.code != kOneOffServiceCode;
    auto add = [&](std::optional<int> tooth) {
        Pick pick;
        pick.serial = nextSerial_++;
        pick.value = PickedProcedure{procedure.code, name, result.fee, tooth, result.materials};
        pick.learned = learned;
        picks_ << pick;
    };
    if (result.teeth.isEmpty())
        add(std::nullopt);
    for (int tooth : result.teeth)
        add(tooth);
    usageCounts_[procedure.code] += 1; // once a dialog, whatever the number of teeth
    if (!result.materials.isEmpty() && procedure.code != kOneOffServiceCode && actions_.preferences) {
        try {
            QList<TreatmentMaterial> materials;
            for (const MaterialPick &m : result.materials)
                materials << materialOfPick(m, QString());
            const LastMaterials remembered = rememberMaterials(
                decodeLastMaterials(actions_.preferences->getString(kLastMaterialsPreference)), procedure.code, materials);
            actions_.preferences->setString(kLastMaterialsPreference, encodeLastMaterials(remembered));
        } catch (...) {
            // remembering is a convenience
        }
    }
    render();
}

void ProcedurePickerSheet::removePick(int serial)
{
    const auto it = std::find_if(picks_.begin(), picks_.end(), [serial](const Pick &p) { return p.serial == serial; });
    if (it == picks_.end())
        return;
    const QString code = it->value.code;
    picks_.erase(it);
    const bool codeLeft = std::any_of(picks_.begin(), picks_.end(), [&](const Pick &p) { return p.value.code == code; });
    if (!codeLeft)
        newServices_.removeIf([&](const DentalProcedure &s) { return s.code == code; });
    render();
}

QCoro::Task<> ProcedurePickerSheet::reviewPicks()
{
    releaseSearchFocus();
    QPointer<ProcedurePickerSheet> self(this);
    auto linesNow = [self]() {
        QList<PickReviewDialog::Line> lines;
        if (!self)
            return lines;
        const auto texts = TreatmentPlanTexts::of(self);
        const bool fa = isPersian(*texts);
        for (const Pick &pick : self->picks_) {
            QString title = pick.value.name.isEmpty() ? pick.value.code : pick.value.name;
            if (const auto entry = self->catalog_.byCode(pick.value.code))
                title = entry->name(fa);
            QStringList parts;
            if (pick.value.tooth)
                parts << texts->procPickerTooth(self->actions_.toothLabel ? self->actions_.toothLabel(*pick.value.tooth, fa)
                                                                          : QString::number(*pick.value.tooth));
            const double fee = pick.value.fee;
            parts << (fee > 0 ? inlineMoney(self->actions_.money ? self->actions_.money(fa, fee) : QString::number(fee), fa)
                              : texts->procPickerNoFee());
            lines << PickReviewDialog::Line{pick.serial, title, joinParts(fa, parts), fee > 0};
        }
        return lines;
    };
    auto remove = [self](int serial) {
        if (self)
            self->removePick(serial);
    };
    auto shown = showModalPanel(this, new PickReviewDialog(linesNow, remove, this));
    co_await std::move(shown);
}

QCoro::Task<> ProcedurePickerSheet::confirmDiscard()
{
    if (asking_ || picks_.isEmpty())
        co_return;
    asking_ = true;
    QPointer<ProcedurePickerSheet> self(this);
    releaseSearchFocus();
    auto asking = actions_.askDiscard(this, static_cast<int>(picks_.size()));
    const bool discard = co_await std::move(asking);
    if (!self)
        co_return;
    self->asking_ = false;
    if (discard)
        self->closeWith(std::nullopt);
}

void ProcedurePickerSheet::closeWith(const std::optional<QVariant> &answer)
{
    setHoldsDismissal(false);
    ModalLayer::of(this).close(this, answer);
}

QCoro::Task<> ProcedurePickerSheet::finish()
{
    // a second press would write the settings again and close the sheet twice
    if (finishing_ || picks_.isEmpty())
        co_return;
    finishing_ = true;
    render();
    QPointer<ProcedurePickerSheet> self(this);
    const QList<PickedProcedure> picks = this->picks();
    const ProcedurePickerActions actions = actions_;
    if (actions.preferences)
        actions.preferences->setString(kUsageCountsPreference, encodeUsageCounts(usageCounts_));
    QList<PickedProcedure> learned;
    for (const Pick &pick : picks_)
        if (pick.learned)
            learned << pick.value;
    const QList<std::pair<QString, double>> fees = learnedFees(learned);
    const QList<DentalProcedure> services = newServices_;
    if (actions.canSavePrices && actions.canSavePrices() && (!fees.isEmpty() || !services.isEmpty())) {
        std::exception_ptr failure;
        try {
            const ProcedureCatalogEdit edit = [services, fees](const std::optional<QString> &text) {
                std::optional<QString> next = text;
                for (const DentalProcedure &service : services)
                    next = ProcedureCatalog::withCustom(next, service);
                for (const auto &[code, fee] : fees)
                    next = ProcedureCatalog::withFee(next, code, fee);
                return next.value_or(QString());
            };
            auto writing = writeProcedureCatalog(actions.catalogStore, edit);
            co_await std::move(writing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && self)
            showAppError(self, failure);
    }
    if (!self)
        co_return;
    self->closeWith(QVariant::fromValue(picks));
}

void ProcedurePickerSheet::changeEvent(QEvent *event)
{
    ModalPanel::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QCoro::Task<std::optional<QList<PickedProcedure>>> showProcedurePicker(QWidget *context, ProcedurePickerActions actions)
{
    auto *sheet = new ProcedurePickerSheet(std::move(actions), context);
    auto shown = showModalPanel(context, sheet, ModalLayer::Placement::bottom);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->canConvert<QList<PickedProcedure>>())
        co_return std::nullopt;
    const QList<PickedProcedure> picks = answer->value<QList<PickedProcedure>>();
    if (picks.isEmpty())
        co_return std::nullopt;
    co_return picks;
}

} // namespace orvik
