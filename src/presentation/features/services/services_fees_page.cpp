#include "presentation/features/services/services_fees_page.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "data/local/config/clinic_config.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace orvik {

namespace {

const QString kServicesLog = QStringLiteral("Services");
constexpr int kServicesDialogWidth = 440;
constexpr int kServicesCap = ContentWidth::kWidest;
constexpr int kServicesSearchCap = ContentWidth::kForms;
constexpr int kServicesListTail = 96;
constexpr int kServicesMenuItemHeight = 48;

MaterialIcon servicesGlyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

// Cancel (closes with nothing) and Save at the end of a dialog.
std::pair<QPushButton *, QPushButton *> servicesCancelSave(QWidget *dialog, QVBoxLayout *column,
                                                           const AppLocalizations &l10n)
{
    auto *cancel = new TextButton(l10n.actionCancel(), dialog);
    cancel->setObjectName(QStringLiteral("services:cancel"));
    auto *save = new PrimaryButton(l10n.actionSave(), dialog);
    save->setObjectName(QStringLiteral("services:save"));
    column->addLayout(dialogButtonRow(cancel, save));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { ModalLayer::of(dialog).close(dialog); });
    return {cancel, save};
}

// A fee field: the currency around the amount, Latin digits, the hint below.
AppTextField *feeFieldOf(QWidget *dialog, const AppLocalizations &l10n, const FeeFieldAffixes &affixes)
{
    AppTextField::Args args;
    args.name = QStringLiteral("servicesFee");
    args.label = l10n.servicesFeeLabel();
    args.helperText = l10n.servicesFeeHelper();
    args.prefixText = affixes.prefix;
    args.suffixText = affixes.suffix;
    args.inputHints = Qt::ImhFormattedNumbersOnly;
    args.latinDigits = true;
    auto *field = new AppTextField(args, dialog);
    // a Latin symbol stands left of the amount in either language, as the clinic's money is written
    if (!affixes.prefix.isEmpty())
        field->fieldBox()->setLayoutDirection(Qt::LeftToRight);
    return field;
}

// A typed name reads in its own direction.
void followOwnDirection(AppTextField *field, const QString &text)
{
    if (const auto direction = ownTextDirection(text))
        field->editor()->setLayoutDirection(*direction);
    else
        field->editor()->unsetLayoutDirection();
}

} // namespace

// --- the fee dialog ---

ServiceFeeDialog::ServiceFeeDialog(const QString &name, const QString &initialText, const FeeFieldAffixes &affixes,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("services:feeDialog"));
    const auto l10n = AppLocalizations::of(parent);
    auto *column = dialogColumn(this, kServicesDialogWidth);
    auto *title = new DirectedText(name, this, &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("services:feeDialogTitle"));
    column->addWidget(title);
    fee_ = feeFieldOf(this, *l10n, affixes);
    fee_->setText(initialText);
    column->addWidget(fee_);
    std::tie(cancel_, save_) = servicesCancelSave(this, column, *l10n);
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    connect(fee_, &AppTextField::submitted, this, [this] { submit(); });
    setFocusProxy(fee_->lineEdit());
}

void ServiceFeeDialog::submit()
{
    const std::optional<double> fee = parseFeeInput(fee_->text());
    if (!fee) {
        fee_->setError(AppLocalizations::of(this)->enterValidAmount());
        return;
    }
    ModalLayer::of(this).close(this, QVariant(*fee));
}

void ServiceFeeDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the custom service dialog ---

CustomServiceDialog::CustomServiceDialog(bool isNew, const QString &name, const QString &feeText, bool perTooth,
                                         const FeeFieldAffixes &affixes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("services:customDialog"));
    const auto l10n = AppLocalizations::of(parent);
    auto *column = dialogColumn(this, kServicesDialogWidth);
    column->addWidget(styledLabel(this, isNew ? l10n->servicesAddOwn() : l10n->servicesEditService(),
                                  &RudodazaText::title, &RudodazaColors::ink));

    AppTextField::Args nameArgs;
    nameArgs.name = QStringLiteral("servicesName");
    nameArgs.label = l10n->servicesNameLabel();
    name_ = new AppTextField(nameArgs, this);
    name_->setText(name);
    followOwnDirection(name_, name);
    connect(name_, &AppTextField::changed, this, [this](const QString &text) { followOwnDirection(name_, text); });
    column->addWidget(name_);

    fee_ = feeFieldOf(this, *l10n, affixes);
    fee_->setText(feeText);
    column->addWidget(fee_);

    auto *toothRow = new SwitchRow(l10n->servicesToothSwitch(), QString(), std::nullopt, this);
    toothRow->setObjectName(QStringLiteral("services:toothRow"));
    tooth_ = toothRow->toggle();
    tooth_->setObjectName(QStringLiteral("services:tooth"));
    tooth_->setChecked(perTooth);
    column->addWidget(toothRow);

    std::tie(cancel_, save_) = servicesCancelSave(this, column, *l10n);
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    // a new service starts at its name; an edit lets the user choose
    if (isNew)
        setFocusProxy(name_->lineEdit());
}

void CustomServiceDialog::submit()
{
    const auto l10n = AppLocalizations::of(this);
    const QString name = name_->text().trimmed();
    const std::optional<double> fee = parseFeeInput(fee_->text());
    if (name.isEmpty() || !fee) {
        name_->setError(name.isEmpty() ? l10n->servicesNameRequired() : QString());
        fee_->setError(fee ? QString() : l10n->enterValidAmount());
        return;
    }
    const QVariantMap result{
        {QStringLiteral("name"), name}, {QStringLiteral("fee"), *fee}, {QStringLiteral("tooth"), tooth_->isChecked()}};
    ModalLayer::of(this).close(this, result);
}

void CustomServiceDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the delete question ---

DeleteServiceDialog::DeleteServiceDialog(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("services:deleteDialog"));
    const auto l10n = AppLocalizations::of(parent);
    auto *column = dialogColumn(this, kServicesDialogWidth);
    auto *title =
        styledLabel(this, l10n->servicesDeleteTitle(isolatedText(name)), &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("services:deleteTitle"));
    column->addWidget(title);
    column->addWidget(styledLabel(this, l10n->servicesDeleteBody(), &RudodazaText::body, &RudodazaColors::inkSoft));
    cancel_ = new TextButton(l10n->actionCancel(), this);
    cancel_->setObjectName(QStringLiteral("services:cancel"));
    delete_ = new TextButton(l10n->actionDelete(), this);
    delete_->setObjectName(QStringLiteral("services:delete"));
    // the destructive action reads in the theme's danger colour
    delete_->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(Theme::mc(parent).danger.name()));
    column->addLayout(dialogButtonRow(cancel_, delete_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
    connect(delete_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

void DeleteServiceDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the page ---

ServicesFeesPage::ServicesFeesPage(ServicesFeesServices services, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ServicesFeesPage"));
    state_ = new ServicesFeesState(std::move(services), this);
    connect(state_, &ServicesFeesState::changed, this, [this] { redraw(); });
    connect(state_, &ServicesFeesState::failed, this, [this](std::exception_ptr error) { showAppError(this, error); });
    build();
    fireAndForget(state_->load(), kServicesLog, QStringLiteral("services load"));
}

bool ServicesFeesPage::fa() const
{
    return AppLocalizations::of(this)->localeName() == QLatin1String("fa");
}

void ServicesFeesPage::build()
{
    delete frame_;
    const auto l10n = AppLocalizations::of(this);
    if (!layout()) {
        auto *pageColumn = new QVBoxLayout(this);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->setSpacing(0);
    }
    auto *back = new AsyncIconButton(
        servicesGlyph("arrow_back", true), [this]() -> QCoro::Task<> { co_await goBack(); }, l10n->adminBack(), this);
    back->setObjectName(QStringLiteral("services:back"));

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("services:body"));
    stack_ = new QStackedLayout(body_);
    auto *loadingView = new QWidget(body_);
    loadingView->setObjectName(QStringLiteral("services:loading"));
    auto *centre = new QVBoxLayout(loadingView);
    centre->addWidget(new SpinnerView(32, 3, &RudodazaColors::brand, loadingView), 0, Qt::AlignCenter);
    stack_->addWidget(loadingView);

    auto *scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("services:scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll);
    auto *contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(tokens::space::lg);

    // the line and the search, in a column as wide as the list's
    auto *headWrap = new QWidget(content_);
    auto *head = new QWidget(headWrap);
    new AdaptiveContainer(headWrap, head, kServicesCap,
                          QMargins(tokens::space::xxl, tokens::space::xl, tokens::space::xxl, 0));
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(tokens::space::md);
    auto *intro = styledLabel(head, l10n->servicesIntro(), &RudodazaText::body, &RudodazaColors::inkSoft);
    intro->setObjectName(QStringLiteral("services:intro"));
    headColumn->addWidget(intro);
    AppTextField::Args searchArgs;
    searchArgs.name = QStringLiteral("servicesSearch");
    searchArgs.hintText = l10n->servicesSearchHint();
    searchArgs.prefixIcon = servicesGlyph("search");
    search_ = new AppTextField(searchArgs, head);
    search_->setObjectName(QStringLiteral("services:search"));
    search_->setMaximumWidth(kServicesSearchCap);
    search_->setText(state_->searchText());
    connect(search_, &AppTextField::changed, this, [this](const QString &text) {
        followOwnDirection(search_, text);
        state_->setSearchText(text);
    });
    // as wide as the column allows up to its cap, at the reading start
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(search_, 1);
    searchRow->addStretch(0);
    headColumn->addLayout(searchRow);
    contentColumn->addWidget(headWrap);

    auto *listWrap = new QWidget(content_);
    auto *list = new QWidget(listWrap);
    list->setObjectName(QStringLiteral("services:list"));
    new AdaptiveContainer(listWrap, list, kServicesCap, QMargins(tokens::space::xxl, 0, tokens::space::xxl, 0));
    listColumn_ = new QVBoxLayout(list);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(0);
    contentColumn->addWidget(listWrap);
    // room at the end, so that the floating button covers no row
    contentColumn->addSpacing(kServicesListTail);
    contentColumn->addStretch(1);
    scroll->setWidget(content_);
    stack_->addWidget(scroll);

    add_ = new PrimaryButton(l10n->servicesAddOwn(), this, servicesGlyph("add"));
    add_->setObjectName(QStringLiteral("services:add"));
    connect(add_, &QPushButton::clicked, this,
            [this] { fireAndForget(editCustom(std::nullopt), kServicesLog, QStringLiteral("add service")); });

    RudodazaDetailScaffold::Args frame;
    frame.title = l10n->screenServicesFees();
    frame.leading = back;
    frame.body = body_;
    frame.floatingAction = add_;
    frame_ = new RudodazaDetailScaffold(frame, this);
    layout()->addWidget(frame_);
    grid_ = nullptr;
    redraw();
}

void ServicesFeesPage::redraw()
{
    if (state_->loading()) {
        stack_->setCurrentIndex(0);
    } else {
        stack_->setCurrentIndex(1);
        delete grid_;
        grid_ = new QWidget(listColumn_->parentWidget());
        grid_->setObjectName(QStringLiteral("services:grid"));
        auto *grid = new ResponsiveGrid(grid_, ResponsiveGrid::Options{440, 4, 14, 14});
        for (const ServiceBlock &block : state_->blocks())
            grid->addWidget(categoryBlock(block, grid_));
        listColumn_->addWidget(grid_);
    }
}

QList<QWidget *> ServicesFeesPage::blocks() const
{
    QList<QWidget *> shown;
    if (!grid_)
        return shown;
    for (int i = 0; i < grid_->layout()->count(); ++i)
        if (QWidget *w = grid_->layout()->itemAt(i)->widget())
            shown << w;
    return shown;
}

QWidget *ServicesFeesPage::categoryBlock(const ServiceBlock &block, QWidget *parent)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = styledLabel(inner, procedureCategoryLabel(block.category, fa()), &RudodazaText::labelStrong,
                              &RudodazaColors::brand, false);
    label->setObjectName(QStringLiteral("services:blockLabel"));
    label->setContentsMargins(tokens::space::md, 0, tokens::space::md, tokens::space::xs);
    column->addWidget(label);
    for (const DentalProcedure &p : block.procedures)
        column->addWidget(row(p, inner));
    auto *card = new AppCard(inner, parent,
                             QMargins(tokens::space::xxs, tokens::space::md, tokens::space::xxs, tokens::space::xs));
    card->setObjectName(QStringLiteral("services:block:") + procedureCategoryName(block.category));
    return card;
}

QWidget *ServicesFeesPage::row(const DentalProcedure &procedure, QWidget *parent)
{
    const auto l10n = AppLocalizations::of(this);
    const bool persian = fa();
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(tokens::space::xxs);
    const std::optional<double> fee = state_->catalog().feeFor(procedure.code);
    const bool hasFee = fee && *fee > 0;
    auto *feeLabel =
        styledLabel(trailing, hasFee ? ClinicConfig::instance().isolatedMoney(persian, *fee) : l10n->servicesNoFee(),
                    &RudodazaText::body, hasFee ? &RudodazaColors::ink : &RudodazaColors::inkMuted, false);
    feeLabel->setObjectName(QStringLiteral("services:fee"));
    trailingRow->addWidget(feeLabel);
    if (procedure.isCustom) {
        auto *more = new QToolButton(trailing);
        more->setObjectName(QStringLiteral("services:menu"));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setIcon(servicesGlyph("more_vert").icon(Theme::mc(this).inkMuted, tokens::size::iconMd));
        more->setToolTip(l10n->servicesRowMenu().toHtmlEscaped());
        more->setAccessibleName(l10n->servicesRowMenu());
        auto *menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("services:menuList"));
        menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 %2px; }")
                                .arg(kServicesMenuItemHeight - 2 * tokens::space::xxs)
                                .arg(tokens::space::lg));
        QAction *edit = menu->addAction(l10n->servicesEdit());
        edit->setObjectName(QStringLiteral("services:menuEdit"));
        QAction *remove = menu->addAction(l10n->actionDelete());
        remove->setObjectName(QStringLiteral("services:menuDelete"));
        connect(edit, &QAction::triggered, this, [this, procedure] {
            fireAndForget(editCustom(procedure), kServicesLog, QStringLiteral("edit service"));
        });
        connect(remove, &QAction::triggered, this, [this, procedure] {
            fireAndForget(deleteCustom(procedure), kServicesLog, QStringLiteral("delete service"));
        });
        more->setMenu(menu);
        trailingRow->addWidget(more);
    }
    ListRow::Args args;
    args.title = procedure.name(persian);
    args.directed = true;
    args.maxLines = 2;
    args.trailing = trailing;
    args.insets = QMargins(tokens::space::md, tokens::space::xs,
                           procedure.isCustom ? tokens::space::xxs : tokens::space::md, tokens::space::xs);
    args.onTap = [this, procedure] { fireAndForget(editFee(procedure), kServicesLog, QStringLiteral("edit fee")); };
    auto *line = new ListRow(args, parent);
    line->setObjectName(QStringLiteral("services:row:") + procedure.code);
    line->title()->setTextStyle(&RudodazaText::body, &RudodazaColors::ink);
    line->setMinimumHeight(kServicesMenuItemHeight);
    return line;
}

void ServicesFeesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && frame_)
        build();
    QWidget::changeEvent(event);
}

void ServicesFeesPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        fireAndForget(goBack(), kServicesLog, QStringLiteral("back"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> ServicesFeesPage::goBack()
{
    AppRouter &router = AppScope::of(this).router();
    if (router.canPop()) {
        router.pop();
        co_return;
    }
    auto going = router.go(QStringLiteral("/home"));
    co_await std::move(going);
}

QCoro::Task<> ServicesFeesPage::editFee(DentalProcedure procedure)
{
    QPointer<ServicesFeesPage> self(this);
    const QString initial = feeFieldText(state_->catalog().feeFor(procedure.code));
    auto *dialog = new ServiceFeeDialog(procedure.name(fa()), initial, feeFieldAffixes(ClinicConfig::instance()), this);
    auto shown = showModalPanel(this, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!self || !result || !result->isValid())
        co_return;
    auto editing = state_->setFee(procedure.code, result->toDouble());
    co_await std::move(editing);
}

QCoro::Task<> ServicesFeesPage::editCustom(std::optional<DentalProcedure> existing)
{
    QPointer<ServicesFeesPage> self(this);
    const QString name = existing ? existing->name(fa()) : QString();
    const QString feeText = existing ? feeFieldText(state_->catalog().feeFor(existing->code)) : QString();
    auto *dialog = new CustomServiceDialog(!existing, name, feeText, existing && existing->perTooth,
                                           feeFieldAffixes(ClinicConfig::instance()), this);
    auto shown = showModalPanel(this, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!self || !result || !result->isValid())
        co_return;
    const QVariantMap answer = result->toMap();
    CustomServiceInput input;
    input.name = answer.value(QStringLiteral("name")).toString();
    input.fee = answer.value(QStringLiteral("fee")).toDouble();
    input.perTooth = answer.value(QStringLiteral("tooth")).toBool();
    auto saving = state_->saveCustom(existing, input);
    co_await std::move(saving);
}

QCoro::Task<> ServicesFeesPage::deleteCustom(DentalProcedure service)
{
    QPointer<ServicesFeesPage> self(this);
    auto *dialog = new DeleteServiceDialog(service.name(fa()), this);
    auto shown = showModalPanel(this, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!self || !result || !result->toBool())
        co_return;
    auto removing = state_->deleteCustom(service.code);
    co_await std::move(removing);
}

} // namespace orvik
