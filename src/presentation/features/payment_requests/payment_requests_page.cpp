#include "presentation/features/payment_requests/payment_requests_page.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/payment_requests_texts.h"
#include "presentation/features/payment_requests/widgets/request_card.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kLog = QStringLiteral("PaymentRequests");
constexpr int kNoticeWithActionMs = 6000;

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

const QList<RequestAction> kAllActions{RequestAction::email,        RequestAction::markReceived,
                                       RequestAction::receipt,      RequestAction::undoReceived,
                                       RequestAction::cancel,       RequestAction::deleteRequest};

} // namespace

PaymentRequestsPage::PaymentRequestsPage(QString patientId, PaymentRequestsPageActions actions, QWidget *parent)
    : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("PaymentRequestsPage"));
    cubit_ = new PaymentRequestsCubit(std::move(patientId), actions_.holder, this);
    connect(cubit_, &PaymentRequestsCubit::stateChanged, this, [this] { render(); });
    build();
    retranslate();
    fireAndForget(cubit_->load(), kLog, QStringLiteral("load"));
}

PaymentRequestsPage::~PaymentRequestsPage()
{
    cubit_->close();
}

bool PaymentRequestsPage::fa() const
{
    const auto texts = PaymentRequestsTexts::of(this);
    return texts && isPersian(*texts);
}

RequestMoney PaymentRequestsPage::requestMoney() const
{
    RequestMoney money;
    money.money = actions_.money;
    money.isolated = actions_.isolatedMoney;
    money.affixes = actions_.affixes ? actions_.affixes() : FeeFieldAffixes{};
    Clock *clock = actions_.holder.clock;
    money.now = [clock] { return (clock ? clock->now() : QDateTime::currentDateTimeUtc()).toLocalTime(); };
    return money;
}

void PaymentRequestsPage::build()
{
    auto *pageColumn = new QVBoxLayout(this);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    auto *back = new AsyncIconButton(
        glyph("arrow_back", true),
        [this]() -> QCoro::Task<> {
            if (actions_.back) {
                auto going = actions_.back(this);
                co_await std::move(going);
            }
        },
        QString(), this);
    back->setObjectName(QStringLiteral("requests:back"));

    titleBox_ = new QWidget(this);
    auto *titleColumn = new QVBoxLayout(titleBox_);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    titleName_ = styledLabel(titleBox_, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    titleName_->setObjectName(QStringLiteral("requests:titleName"));
    titleName_->setTextFormat(Qt::PlainText);
    titleCaption_ = styledLabel(titleBox_, QString(), &RudodazaText::caption, &RudodazaColors::inkSoft, false);
    titleCaption_->setObjectName(QStringLiteral("requests:titleCaption"));
    titleColumn->addWidget(titleName_);
    titleColumn->addWidget(titleCaption_);

    auto *body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    auto *loading = new QWidget(body);
    loading->setObjectName(QStringLiteral("requests:loading"));
    auto *centre = new QVBoxLayout(loading);
    centre->addWidget(
        new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, loading), 0,
        Qt::AlignCenter);
    stack_->addWidget(loading);

    const auto texts = PaymentRequestsTexts::of(this);
    // the message label has no name of its own: found by the text it was made with, for a language change
    const auto messageOf = [](EmptyState *state, const QString &text) -> QLabel * {
        for (QLabel *label : state->findChildren<QLabel *>())
            if (label->text() == text && label != state->title())
                return label;
        return nullptr;
    };
    EmptyState::Args missingArgs;
    missingArgs.icon = glyph("person_off");
    missingArgs.title = texts->payReqPatientNotFound();
    missingArgs.message = texts->payReqPatientNotFoundBody();
    missing_ = new EmptyState(missingArgs, body);
    missing_->setObjectName(QStringLiteral("requests:missing"));
    missingMessage_ = messageOf(missing_, missingArgs.message);
    stack_->addWidget(missing_);

    EmptyState::Args emptyArgs;
    emptyArgs.illustration = new AppIllustration(AppIllustrationKind::ledger, tokens::size::emptyIllustration);
    emptyArgs.title = texts->payReqEmptyTitle();
    emptyArgs.message = texts->payReqEmptyBody();
    emptyArgs.actionLabel = texts->payReqNew();
    emptyArgs.onAction = [this] { fireAndForget(newRequest(), kLog, QStringLiteral("new request")); };
    empty_ = new EmptyState(emptyArgs, body);
    empty_->setObjectName(QStringLiteral("requests:empty"));
    emptyMessage_ = messageOf(empty_, emptyArgs.message);
    stack_->addWidget(empty_);

    scroll_ = new QScrollArea(body);
    scroll_->setObjectName(QStringLiteral("requests:scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll_);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    auto *gridWrap = new QWidget(content);
    grid_ = new QWidget(gridWrap);
    grid_->setObjectName(QStringLiteral("requests:grid"));
    new AdaptiveContainer(gridWrap, grid_, ContentWidth::kWidest,
                          QMargins(tokens::space::xxl, tokens::space::xl, tokens::space::xxl, 0));
    new ResponsiveGrid(grid_, ResponsiveGrid::Options{static_cast<double>(tokens::size::cardColumn), 4,
                                                      tokens::space::inset, tokens::space::inset});
    contentColumn->addWidget(gridWrap);
    contentColumn->addSpacing(tokens::size::floatingClearance);
    contentColumn->addStretch(1);
    scroll_->setWidget(content);
    stack_->addWidget(scroll_);

    new_ = new PrimaryButton(QString(), this, glyph("add"));
    new_->setObjectName(QStringLiteral("requests:new"));
    new_->hide();
    connect(new_, &QPushButton::clicked, this, [this] { fireAndForget(newRequest(), kLog, QStringLiteral("new request")); });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("requests:menuList"));
    for (const RequestAction action : kAllActions) {
        QAction *item = menu_->addAction(QString());
        item->setObjectName(QStringLiteral("requests:action:%1").arg(static_cast<int>(action)));
        connect(item, &QAction::triggered, this, [this, action] {
            fireAndForget(run(menuId_, action), kLog, QStringLiteral("request action"));
        });
        menuItems_.insert(action, item);
    }

    RudodazaDetailScaffold::Args frame;
    frame.leading = back;
    frame.titleWidget = titleBox_;
    frame.body = body;
    frame.floatingAction = new_;
    frame_ = new RudodazaDetailScaffold(frame, this);
    pageColumn->addWidget(frame_);
}

void PaymentRequestsPage::retranslate()
{
    const auto texts = PaymentRequestsTexts::of(this);
    if (!texts)
        return;
    new_->setText(texts->payReqNew());
    missing_->title()->setText(texts->payReqPatientNotFound());
    if (missingMessage_)
        missingMessage_->setText(texts->payReqPatientNotFoundBody());
    empty_->title()->setText(texts->payReqEmptyTitle());
    if (emptyMessage_)
        emptyMessage_->setText(texts->payReqEmptyBody());
    if (empty_->actionButton())
        empty_->actionButton()->setText(texts->payReqNew());
    for (auto it = menuItems_.cbegin(); it != menuItems_.cend(); ++it) {
        it.value()->setText(requestActionLabel(*texts, it.key()));
        it.value()->setIcon(
            MaterialIcon{requestActionIcon(it.key())}.icon(Theme::mc(this).inkSoft, tokens::size::iconSm));
    }
    render();
}

void PaymentRequestsPage::render()
{
    const auto texts = PaymentRequestsTexts::of(this);
    if (!texts)
        return;
    const PaymentRequestsState &state = cubit_->state();
    const QString name = state.patientName.trimmed();
    // the name reads in its own direction, at the start of the page's
    titleName_->setText(name.isEmpty() ? texts->payReqTitle() : QChar(isPersian(*texts) ? 0x200F : 0x200E) + name);
    titleCaption_->setText(texts->payReqTitle());
    titleCaption_->setVisible(!name.isEmpty());
    new_->setVisible(!state.loading && !state.patientMissing);
    if (state.loading)
        stack_->setCurrentIndex(0);
    else if (state.patientMissing)
        stack_->setCurrentWidget(missing_);
    else if (state.requests.isEmpty())
        stack_->setCurrentWidget(empty_);
    else
        stack_->setCurrentWidget(scroll_);
    renderCards();
}

void PaymentRequestsPage::renderCards()
{
    const auto texts = PaymentRequestsTexts::of(this);
    const PaymentRequestsState &state = cubit_->state();
    QList<QString> order;
    for (const PaymentRequest &request : state.requests)
        order << request.id;
    // cards of requests that went away go; new ones come; the rest are re-set in place
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (!order.contains(it.key())) {
            it.value()->deleteLater();
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    auto *layout = grid_->layout();
    const bool reorder = order != order_;
    if (reorder)
        while (layout->count() > 0)
            delete layout->takeAt(0);
    RequestCard::Money money{actions_.money};
    for (const PaymentRequest &request : state.requests) {
        RequestCard *card = cards_.value(request.id);
        if (!card) {
            card = new RequestCard(request.id, [this](const QString &id) { openMenu(id); }, grid_);
            cards_.insert(request.id, card);
        }
        if (reorder)
            layout->addWidget(card);
        card->show(request, state, *texts, money);
        card->setVisible(true);
    }
    order_ = order;
}

std::optional<PaymentRequest> PaymentRequestsPage::requestOf(const QString &id) const
{
    for (const PaymentRequest &request : cubit_->state().requests)
        if (request.id == id)
            return request;
    return std::nullopt;
}

QList<RequestAction> PaymentRequestsPage::menuActions(const QString &id) const
{
    const auto request = requestOf(id);
    if (!request)
        return {};
    return offeredActions(request->status, cubit_->state().strayPaymentOf(*request).has_value());
}

void PaymentRequestsPage::openMenu(const QString &id)
{
    const QList<RequestAction> offered = menuActions(id);
    RequestCard *card = cards_.value(id);
    if (offered.isEmpty() || !card || card->busy())
        return;
    menuId_ = id;
    for (auto it = menuItems_.cbegin(); it != menuItems_.cend(); ++it)
        it.value()->setVisible(offered.contains(it.key()));
    QToolButton *button = card->menuButton();
    menu_->setLayoutDirection(layoutDirection());
    menu_->popup(button->mapToGlobal(QPoint(0, button->height())));
}

QCoro::Task<> PaymentRequestsPage::newRequest()
{
    if (opening_)
        co_return;
    QPointer<PaymentRequestsPage> self(this);
    opening_ = true;
    RequestPrefill prefill;
    try {
        auto reading = cubit_->newRequestPrefill();
        prefill = co_await std::move(reading);
    } catch (...) {
        if (self)
            self->opening_ = false;
        throw;
    }
    if (!self)
        co_return;
    opening_ = false;
    NewRequestStart start;
    if (prefill.amount > 0)
        start.suggested = prefill.amount;
    start.awaitingInsurance = prefill.awaitingInsurance;
    start.alreadyRequested = prefill.alreadyRequested;
    auto asking = NewRequestDialog::ask(this, start, requestMoney());
    const std::optional<NewRequestAnswer> answer = co_await std::move(asking);
    if (!self || !answer)
        co_return;
    auto creating = cubit_->create(answer->note, answer->amount);
    const PrResult result = co_await std::move(creating);
    if (self)
        self->report(result);
}

QCoro::Task<> PaymentRequestsPage::run(QString id, RequestAction action)
{
    QPointer<PaymentRequestsPage> self(this);
    const auto request = requestOf(id);
    const auto texts = PaymentRequestsTexts::of(this);
    if (!request || !texts)
        co_return;
    PaymentRequestsCubit *cubit = cubit_;
    switch (action) {
    case RequestAction::email: {
        auto emailing = cubit->emailRequest(id, fa());
        const PrResult result = co_await std::move(emailing);
        if (self)
            self->report(result, texts->payReqEmailedNotice());
        co_return;
    }
    case RequestAction::markReceived: {
        auto marking = markReceived(*request);
        co_await std::move(marking);
        co_return;
    }
    case RequestAction::receipt: {
        auto printing = receipt(*request);
        co_await std::move(printing);
        co_return;
    }
    case RequestAction::undoReceived: {
        auto undoing = undoReceived(*request);
        co_await std::move(undoing);
        co_return;
    }
    case RequestAction::cancel: {
        auto cancelling = cubit->cancel(id);
        const PrResult result = co_await std::move(cancelling);
        if (!self)
            co_return;
        if (!isSuccess(result.outcome)) {
            self->report(result);
            co_return;
        }
        NoticeOptions options;
        options.durationMs = kNoticeWithActionMs;
        options.action = NoticeAction{texts->payReqUndo(), [self, id, texts] {
                                          if (!self)
                                              return;
                                          fireAndForget(
                                              [](QPointer<PaymentRequestsPage> page, QString requestId,
                                                 QString doneText) -> QCoro::Task<> {
                                                  auto reopening = page->cubit().reopen(requestId);
                                                  const PrResult reopened = co_await std::move(reopening);
                                                  if (page)
                                                      page->report(reopened, doneText);
                                              }(self, id, texts->payReqPendingAgain()),
                                              kLog, QStringLiteral("reopen"));
                                      }};
        showAppNotice(self, texts->payReqCancelled(), options);
        co_return;
    }
    case RequestAction::deleteRequest: {
        auto deleting = cubit->deleteRequest(id);
        const PrResult result = co_await std::move(deleting);
        if (!self)
            co_return;
        if (!isSuccess(result.outcome) || !result.request) {
            self->report(result);
            co_return;
        }
        const PaymentRequest removed = *result.request;
        NoticeOptions options;
        options.durationMs = kNoticeWithActionMs;
        options.action = NoticeAction{texts->payReqUndo(), [self, removed] {
                                          if (!self)
                                              return;
                                          fireAndForget(
                                              [](QPointer<PaymentRequestsPage> page, PaymentRequest back) -> QCoro::Task<> {
                                                  auto restoring = page->cubit().restore(back);
                                                  const PrResult restored = co_await std::move(restoring);
                                                  if (page && !isSuccess(restored.outcome))
                                                      page->report(restored);
                                              }(self, removed),
                                              kLog, QStringLiteral("restore"));
                                      }};
        showAppNotice(self, texts->payReqDeleted(), options);
        co_return;
    }
    }
}

QCoro::Task<> PaymentRequestsPage::markReceived(PaymentRequest request)
{
    QPointer<PaymentRequestsPage> self(this);
    const auto stray = cubit_->state().strayPaymentOf(request);
    auto asking = MarkReceivedDialog::ask(this, request, stray, requestMoney());
    const std::optional<MarkReceivedAnswer> answer = co_await std::move(asking);
    if (!self || !answer)
        co_return;
    auto marking = cubit_->markReceived(request.id, answer->day, answer->amount);
    const PrResult result = co_await std::move(marking);
    if (!self)
        co_return;
    if (!isSuccess(result.outcome)) {
        report(result);
        co_return;
    }
    const auto texts = PaymentRequestsTexts::of(this);
    const bool persian = fa();
    const QString text = result.stillOwed > 0
        ? texts->payReqRecordedOwed(actions_.isolatedMoney(persian, answer->amount),
                                    actions_.isolatedMoney(persian, result.stillOwed))
        : texts->payReqRecorded();
    NoticeOptions options;
    options.durationMs = kNoticeWithActionMs;
    const QString id = request.id;
    options.action = NoticeAction{texts->payReqUndo(), [self, id] {
                                      if (!self)
                                          return;
                                      fireAndForget(
                                          [](QPointer<PaymentRequestsPage> page, QString requestId) -> QCoro::Task<> {
                                              auto undoing =
                                                  page->cubit().undoReceived(requestId, RequestPaymentStanding::onLedger);
                                              const PrResult undone = co_await std::move(undoing);
                                              if (page)
                                                  page->report(undone);
                                          }(self, id),
                                          kLog, QStringLiteral("undo received"));
                                  }};
    showAppNotice(this, text, options);
}

QCoro::Task<> PaymentRequestsPage::undoReceived(PaymentRequest request)
{
    QPointer<PaymentRequestsPage> self(this);
    const auto texts = PaymentRequestsTexts::of(this);
    const PaymentRequestsState state = cubit_->state();
    const RequestPaymentStanding standing = state.paymentStandingOf(request).value_or(RequestPaymentStanding::notOnLedger);
    const bool admin = actions_.holder.isAdmin && actions_.holder.isAdmin();
    if (undoReceivedLocked(request, standing, admin)) {
        showAppNotice(this, texts->payReqLegacyLocked());
        co_return;
    }
    const QString message =
        undoConfirmationText(*texts, standing, admin, actions_.isolatedMoney(fa(), undoAmount(state, request)));
    auto asking = UndoReceivedDialog::ask(this, message);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    auto undoing = cubit_->undoReceived(request.id, standing);
    const PrResult result = co_await std::move(undoing);
    if (self)
        self->report(result);
}

QCoro::Task<> PaymentRequestsPage::receipt(PaymentRequest request)
{
    QPointer<PaymentRequestsPage> self(this);
    const auto texts = PaymentRequestsTexts::of(this);
    const PaymentRequestsState state = cubit_->state();
    const auto payment = state.paymentOf(request);
    if (!payment || state.paymentStandingOf(request) != RequestPaymentStanding::onLedger) {
        showAppNotice(this, texts->payReqNoReceipt());
        co_return;
    }
    const PaymentRequestsPageActions actions = actions_;
    const bool persian = fa();
    const QString patientName = state.patientName;
    const QString patientId = cubit_->patientId();
    const LedgerEntry paid = *payment;
    auto printing = cubit_->whileBusy(request.id, [actions, request, paid, persian, patientName,
                                                   patientId]() -> QCoro::Task<> {
        // the balance after the payment needs the lines before it; read only now
        auto reading = actions.holder.wholeLedger(patientId);
        const QList<LedgerEntry> ledger = co_await std::move(reading);
        const PaymentReceipt receipt = buildPaymentReceipt(
            request, actions.clinicName ? actions.clinicName() : QString(), ledger, patientName, paid);
        auto writing = actions.printReceipt(receipt, persian);
        co_await std::move(writing);
    });
    const PrResult result = co_await std::move(printing);
    if (!self || result.outcome == PrOutcome::done)
        co_return;
    if (result.outcome == PrOutcome::inFlight)
        report(result);
    else
        showAppNotice(this, texts->payReqExportFailed());
}

void PaymentRequestsPage::report(const PrResult &result, const QString &doneText)
{
    if (result.outcome == PrOutcome::done) {
        if (!doneText.isEmpty())
            showAppNotice(this, doneText);
        return;
    }
    if (result.outcome == PrOutcome::failed) {
        showAppError(this, result.error);
        return;
    }
    if (const auto texts = PaymentRequestsTexts::of(this))
        showAppNotice(this, outcomeText(*texts, result.outcome));
}

void PaymentRequestsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (Theme::restyles(event->type()))
        render();
}

void PaymentRequestsPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && actions_.back) {
        fireAndForget(actions_.back(this), kLog, QStringLiteral("back"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvik
