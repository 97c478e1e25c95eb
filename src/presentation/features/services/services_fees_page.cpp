#include "presentation/features/services/services_fees_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/catalogue_texts.h"
#include "l10n/areas/services_texts.h"
#include "l10n/areas/settings_texts.h"
#include "presentation/features/services/widgets/service_dialogs.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/list_row_delegate.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kServicesLog = QStringLiteral("Services");
constexpr int kServicesCap = ContentWidth::kWidest;
constexpr int kServicesSearchCap = ContentWidth::kForms;

MaterialIcon servicesGlyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

// A typed text reads in its own direction.
void followOwnDirection(AppTextField *field, const QString &text)
{
    if (const auto direction = ownTextDirection(text))
        field->editor()->setLayoutDirection(*direction);
    else
        field->editor()->unsetLayoutDirection();
}

ListRowDelegate::Look serviceRowLook()
{
    ListRowDelegate::Look look;
    look.title = &RudodazaText::body;
    look.titleInk = &RudodazaColors::ink;
    look.trailing = &RudodazaText::body;
    look.maxLines = 2;
    look.insets = QMargins(tokens::space::md, tokens::space::xs, tokens::space::md, tokens::space::xs);
    look.endInsetWithMenu = tokens::space::xxs;
    look.minHeight = tokens::size::rowHeight;
    return look;
}

} // namespace

ServicesFeesPage::ServicesFeesPage(ServicesFeesActions actions, QWidget *parent) : QWidget(parent), model_(this)
{
    setObjectName(QStringLiteral("ServicesFeesPage"));
    cubit_ = new ServicesFeesCubit(std::move(actions), this);
    connect(cubit_, &ServicesFeesCubit::stateChanged, this, [this] { render(); });
    connect(cubit_, &ServicesFeesCubit::failed, this, [this](std::exception_ptr error) { showAppError(this, error); });
    build();
    retranslate();
    fireAndForget(cubit_->load(), kServicesLog, QStringLiteral("services load"));
}

bool ServicesFeesPage::fa() const
{
    return isPersian(*ServicesTexts::of(this));
}

void ServicesFeesPage::build()
{
    auto *pageColumn = new QVBoxLayout(this);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    back_ = new AsyncIconButton(
        servicesGlyph("arrow_back", true), [this]() -> QCoro::Task<> { co_await goBack(); }, QString(), this);
    back_->setObjectName(QStringLiteral("services:back"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("services:body"));
    stack_ = new QStackedLayout(body);
    auto *loadingView = new QWidget(body);
    loadingView->setObjectName(QStringLiteral("services:loading"));
    auto *centre = new QVBoxLayout(loadingView);
    centre->addWidget(
        new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, loadingView), 0,
        Qt::AlignCenter);
    stack_->addWidget(loadingView);

    scroll_ = new QScrollArea(body);
    scroll_->setObjectName(QStringLiteral("services:scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll_);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(tokens::space::lg);

    // the line and the search, in a column as wide as the list's
    auto *headWrap = new QWidget(content);
    auto *head = new QWidget(headWrap);
    new AdaptiveContainer(headWrap, head, kServicesCap,
                          QMargins(tokens::space::xxl, tokens::space::xl, tokens::space::xxl, 0));
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(tokens::space::md);
    intro_ = styledLabel(head, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    intro_->setObjectName(QStringLiteral("services:intro"));
    headColumn->addWidget(intro_);
    AppTextField::Args searchArgs;
    searchArgs.name = QStringLiteral("servicesSearch");
    searchArgs.prefixIcon = servicesGlyph("search");
    search_ = new AppTextField(searchArgs, head);
    search_->setObjectName(QStringLiteral("services:search"));
    search_->setMaximumWidth(kServicesSearchCap);
    connect(search_, &AppTextField::changed, this, [this](const QString &text) {
        followOwnDirection(search_, text);
        cubit_->search(text);
    });
    // as wide as the column allows up to its cap, at the reading start
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(search_, 1);
    searchRow->addStretch(0);
    headColumn->addLayout(searchRow);
    contentColumn->addWidget(headWrap);

    auto *listWrap = new QWidget(content);
    auto *list = new QWidget(listWrap);
    list->setObjectName(QStringLiteral("services:list"));
    new AdaptiveContainer(listWrap, list, kServicesCap, QMargins(tokens::space::xxl, 0, tokens::space::xxl, 0));
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto *grid = new QWidget(list);
    grid->setObjectName(QStringLiteral("services:grid"));
    new ResponsiveGrid(grid, ResponsiveGrid::Options{tokens::size::cardMin, 4, tokens::space::inset, tokens::space::inset});
    for (const ProcedureCategory category : procedureCategories())
        buildBlock(category, grid);
    listColumn->addWidget(grid);
    contentColumn->addWidget(listWrap);
    // room at the end, so that the floating button covers no row
    contentColumn->addSpacing(tokens::size::floatingClearance);
    contentColumn->addStretch(1);
    scroll_->setWidget(content);
    stack_->addWidget(scroll_);

    add_ = new PrimaryButton(QString(), this, servicesGlyph("add"));
    add_->setObjectName(QStringLiteral("services:add"));
    connect(add_, &QPushButton::clicked, this,
            [this] { fireAndForget(editCustom(std::nullopt), kServicesLog, QStringLiteral("add service")); });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("services:menuList"));
    menuEdit_ = menu_->addAction(QString());
    menuEdit_->setObjectName(QStringLiteral("services:menuEdit"));
    menuDelete_ = menu_->addAction(QString());
    menuDelete_->setObjectName(QStringLiteral("services:menuDelete"));
    connect(menuEdit_, &QAction::triggered, this, [this] {
        if (const auto service = cubit_->state().catalog.byCode(menuCode_); service && service->isCustom)
            fireAndForget(editCustom(*service), kServicesLog, QStringLiteral("edit service"));
    });
    connect(menuDelete_, &QAction::triggered, this, [this] {
        if (const auto service = cubit_->state().catalog.byCode(menuCode_); service && service->isCustom)
            fireAndForget(deleteCustom(*service), kServicesLog, QStringLiteral("delete service"));
    });
    restyle();

    RudodazaDetailScaffold::Args frame;
    frame.leading = back_;
    frame.body = body;
    frame.floatingAction = add_;
    frame_ = new RudodazaDetailScaffold(frame, this);
    pageColumn->addWidget(frame_);
}

void ServicesFeesPage::buildBlock(ProcedureCategory category, QWidget *grid)
{
    Block block;
    block.category = category;
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    block.label = styledLabel(inner, QString(), &RudodazaText::labelStrong, &RudodazaColors::brand, false);
    block.label->setObjectName(QStringLiteral("services:blockLabel"));
    block.label->setContentsMargins(tokens::space::md, 0, tokens::space::md, tokens::space::xs);
    column->addWidget(block.label);
    block.filter = new ServiceCategoryFilter(category, &model_, this);
    auto *list = new FittedListView(inner);
    list->setObjectName(QStringLiteral("services:rows:") + procedureCategoryName(category));
    auto *delegate = new ListRowDelegate(serviceRowLook(), list);
    list->setItemDelegate(delegate);
    list->setModel(block.filter);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    block.list = list;
    column->addWidget(list);
    connect(delegate, &ListRowDelegate::menuRequested, this, [this](const QModelIndex &shown, const QRect &) {
        openRowMenu(shown);
    });
    // a press activates on platforms that activate on one click; elsewhere the click does
    connect(list, &QListView::activated, this, [this](const QModelIndex &shown) { rowChosen(shown); });
    if (!list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, list))
        connect(list, &QListView::clicked, this, [this](const QModelIndex &shown) { rowChosen(shown); });
    block.card = new AppCard(inner, grid,
                             QMargins(tokens::space::xxs, tokens::space::md, tokens::space::xxs, tokens::space::xs));
    block.card->setObjectName(QStringLiteral("services:block:") + procedureCategoryName(category));
    block.card->hide();
    grid->layout()->addWidget(block.card);
    blocks_ << block;
}

void ServicesFeesPage::retranslate()
{
    const auto l10n = ServicesTexts::of(this);
    const bool persian = isPersian(*l10n);
    frame_->setTitle(CatalogueTexts::of(this)->screenServicesFees());
    const QString back = SettingsTexts::of(this)->adminBack();
    back_->setToolTip(back.toHtmlEscaped());
    back_->setAccessibleName(back);
    intro_->setText(l10n->servicesIntro());
    search_->setHint(l10n->servicesSearchHint());
    search_->lineEdit()->setAccessibleName(l10n->servicesSearchHint());
    add_->setText(l10n->servicesAddOwn());
    menuEdit_->setText(l10n->servicesEdit());
    menuDelete_->setText(ActionsTexts::of(this)->actionDelete());
    for (const Block &block : blocks_) {
        block.label->setText(procedureCategoryLabel(block.category, persian));
        block.list->setAccessibleName(block.label->text());
    }
    render();
}

void ServicesFeesPage::restyle()
{
    menu_->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 %2px; }")
                             .arg(tokens::size::rowHeight - 2 * tokens::space::xxs)
                             .arg(tokens::space::lg));
    // the labels take the new palette's ink now, not at their next show
    Theme::styleText(intro_, &RudodazaText::body, &RudodazaColors::inkSoft);
    if (auto *title = frame_ ? frame_->findChild<QLabel *>(QStringLiteral("detailTitle")) : nullptr)
        Theme::styleText(title, &RudodazaText::heading, &RudodazaColors::ink);
    for (const Block &block : blocks_) {
        Theme::styleText(block.label, &RudodazaText::labelStrong, &RudodazaColors::brand);
        block.list->viewport()->update();
    }
}

void ServicesFeesPage::render()
{
    const ServicesFeesState &state = cubit_->state();
    stack_->setCurrentIndex(state.loading ? 0 : 1);
    const auto l10n = ServicesTexts::of(this);
    const bool persian = isPersian(*l10n);
    const auto &money = cubit_->actions().money;
    // a keystroke changes only the filters: the rows are made again when the catalogue or the way a fee
    // reads (language, currency) changed
    RowsKey key{state.catalog, persian, money(persian, 1234.5), l10n->servicesNoFee()};
    if (!rowsKey_ || !(*rowsKey_ == key)) {
        model_.setRows(serviceRows(
            state.catalog, persian, [&money, persian](double fee) { return money(persian, fee); }, key.noFee));
        rowsKey_ = std::move(key);
    }
    if (search_->text() != state.searchText)
        search_->setText(state.searchText);
    for (const Block &block : blocks_) {
        block.filter->setQuery(state.searchText);
        block.card->setVisible(!state.loading && block.filter->rowCount() > 0);
    }
}

QList<QWidget *> ServicesFeesPage::blocks() const
{
    QList<QWidget *> shown;
    for (const Block &block : blocks_)
        if (!block.card->isHidden())
            shown << block.card;
    return shown;
}

QListView *ServicesFeesPage::listOf(QWidget *card) const
{
    for (const Block &block : blocks_)
        if (block.card == card)
            return block.list;
    return nullptr;
}

QList<ServiceCategoryFilter *> ServicesFeesPage::filters() const
{
    QList<ServiceCategoryFilter *> all;
    for (const Block &block : blocks_)
        all << block.filter;
    return all;
}

QModelIndex ServicesFeesPage::shownRow(const QString &code) const
{
    for (const Block &block : blocks_) {
        const QModelIndex source = model_.indexOf(code).isValid()
            ? model_.indexOf(code)
            : model_.indexOf(QStringLiteral("own:") + code);
        const QModelIndex shown = block.filter->mapFromSource(source);
        if (shown.isValid())
            return shown;
    }
    return {};
}

std::optional<DentalProcedure> ServicesFeesPage::procedureOf(const QModelIndex &shown) const
{
    if (!shown.isValid())
        return std::nullopt;
    const QString code = shown.data(ServiceListModel::CodeRole).toString();
    const bool custom = shown.data(ServiceListModel::CustomRole).toBool();
    for (const DentalProcedure &p : cubit_->state().catalog.procedures())
        if (p.code == code && p.isCustom == custom)
            return p;
    return std::nullopt;
}

void ServicesFeesPage::rowChosen(const QModelIndex &shown)
{
    if (const auto procedure = procedureOf(shown))
        fireAndForget(editFee(*procedure), kServicesLog, QStringLiteral("edit fee"));
}

void ServicesFeesPage::openRowMenu(const QModelIndex &shown)
{
    if (!shown.data(ServiceListModel::CustomRole).toBool())
        return;
    menuCode_ = shown.data(ServiceListModel::CodeRole).toString();
    for (const Block &block : blocks_) {
        if (block.filter != shown.model())
            continue;
        auto *delegate = static_cast<ListRowDelegate *>(block.list->itemDelegate());
        QStyleOptionViewItem option;
        option.initFrom(block.list);
        option.rect = block.list->visualRect(shown);
        const QRect glyph = delegate->menuRect(option, shown);
        const QPoint at = layoutDirection() == Qt::RightToLeft ? glyph.bottomRight() : glyph.bottomLeft();
        menu_->popup(block.list->viewport()->mapToGlobal(at));
        return;
    }
}

void ServicesFeesPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (!frame_)
        return;
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
}

void ServicesFeesPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        fireAndForget(goBack(), kServicesLog, QStringLiteral("back"));
        event->accept();
        return;
    }
    // the menu key opens the menu of an own service's row
    if (event->key() == Qt::Key_Menu)
        for (const Block &block : blocks_)
            if (block.list->hasFocus() && block.list->currentIndex().isValid()) {
                openRowMenu(block.list->currentIndex());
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
    const FeeFieldAffixes affixes = cubit_->actions().feeAffixes ? cubit_->actions().feeAffixes() : FeeFieldAffixes{};
    auto asking = ServiceFeeDialog::ask(this, procedure.name(fa()), cubit_->state().catalog.feeFor(procedure.code),
                                        affixes);
    const std::optional<double> fee = co_await std::move(asking);
    if (!self || !fee)
        co_return;
    auto editing = cubit_->setFee(procedure.code, *fee);
    co_await std::move(editing);
}

QCoro::Task<> ServicesFeesPage::editCustom(std::optional<DentalProcedure> existing)
{
    QPointer<ServicesFeesPage> self(this);
    CustomServiceDialog::Start start;
    start.isNew = !existing;
    if (existing) {
        start.name = existing->name(fa());
        start.fee = cubit_->state().catalog.feeFor(existing->code);
        start.perTooth = existing->perTooth;
    }
    const FeeFieldAffixes affixes = cubit_->actions().feeAffixes ? cubit_->actions().feeAffixes() : FeeFieldAffixes{};
    auto asking = CustomServiceDialog::ask(this, start, affixes);
    const std::optional<CustomServiceInput> input = co_await std::move(asking);
    if (!self || !input)
        co_return;
    auto saving = cubit_->saveCustom(existing, *input);
    co_await std::move(saving);
}

QCoro::Task<> ServicesFeesPage::deleteCustom(DentalProcedure service)
{
    QPointer<ServicesFeesPage> self(this);
    auto asking = DeleteServiceDialog::ask(this, service.name(fa()));
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    auto removing = cubit_->deleteCustom(service.code);
    co_await std::move(removing);
}

} // namespace orvik
