#include "payment_requests_world.h"
#include "presentation/features/payment_requests/payment_requests_page.h"
#include "presentation/features/payment_requests/widgets/request_card.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/form_date_field.h"
#include "support/page_world.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

namespace orvik {
namespace payment_requests_page_test {

using test::run;

const QString kPending = QStringLiteral("a1000000-0000-4000-8000-000000000001");
const QString kPartly = QStringLiteral("b2000000-0000-4000-8000-000000000002");
const QString kPaid = QStringLiteral("c3000000-0000-4000-8000-000000000003");
const QString kCancelled = QStringLiteral("d4000000-0000-4000-8000-000000000004");
const QString kTakenBack = QStringLiteral("e5000000-0000-4000-8000-000000000005");
const QString kNotOnLedger = QStringLiteral("f6000000-0000-4000-8000-000000000006");
const QString kStray = QStringLiteral("a7000000-0000-4000-8000-000000000007");

struct PageWorld : test::PaymentRequestsWorld {
    QList<PaymentReceipt> receipts;

    PaymentRequestsPageActions pageActions()
    {
        PaymentRequestsPageActions a;
        a.holder = actions();
        a.money = [this](bool fa, double amount) { return config.money(fa, amount); };
        a.isolatedMoney = [this](bool fa, double amount) { return config.isolatedMoney(fa, amount); };
        a.affixes = [this] { return feeFieldAffixes(config.currencySymbol, config.currencySymbolAfter()); };
        a.clinicName = [] { return QStringLiteral("Lotus Dental"); };
        a.printReceipt = [this](PaymentReceipt receipt, bool) -> QCoro::Task<> {
            receipts << receipt;
            co_return;
        };
        return a;
    }
    PaymentRequestsPage *open(test::PageHost &host, const QString &patient = QStringLiteral("p1"))
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new PaymentRequestsPage(patient, pageActions(), &host);
        layout->addWidget(page);
        host.show();
        EXPECT_TRUE(test::waitUntil([page] { return !page->cubit().state().loading; }));
        test::drainEvents();
        return page;
    }
    void payment(const PaymentRequest &r, const QString &id, double amount)
    {
        run(ledger->addLedgerEntry(ledgerPaymentForRequest(r, id, clock.now(), amount)));
    }
    PaymentRequest paid(const QString &id, double amount, double received, int minutesAgo)
    {
        clock.setNow(test::BillingStoreWorld::kStart.addSecs(-60 * minutesAgo));
        PaymentRequest r = pendingRequest(id, amount);
        const QString entry = QStringLiteral("pr-") + id;
        payment(r, entry, received);
        r = r.copyWith(PaymentRequestStatus::paid, entry, clock.now());
        run(requests->save(r));
        return r;
    }
    // One request of every kind a card shows, newest first in this order.
    void seedEveryKind()
    {
        charge(QStringLiteral("ch1"), 40'000'000, clock.now().addDays(-10));
        clock.setNow(test::BillingStoreWorld::kStart.addSecs(-60 * 10));
        pendingRequest(kPending, 5'000'000, QStringLiteral("روکش دندان ۱۶"));
        paid(kPartly, 5'000'000, 3'000'000, 20);
        paid(kPaid, 1'200'000, 1'200'000, 30);
        clock.setNow(test::BillingStoreWorld::kStart.addSecs(-60 * 40));
        const PaymentRequest c = pendingRequest(kCancelled, 800'000, QStringLiteral("Whitening, both arches"));
        run(requests->save(c.copyWith(PaymentRequestStatus::cancelled)));
        const PaymentRequest t = paid(kTakenBack, 2'000'000, 2'000'000, 50);
        for (const LedgerEntry &e : run(ledger->getLedgerForPatient(QStringLiteral("p1"))))
            if (e.id == *t.ledgerEntryId)
                run(ledger->addLedgerEntry(ledgerReversalOf(e, clock.now())));
        clock.setNow(test::BillingStoreWorld::kStart.addSecs(-60 * 60));
        PaymentRequest n = pendingRequest(kNotOnLedger, 650'000);
        run(requests->save(n.copyWith(PaymentRequestStatus::paid, QStringLiteral("pr-") + kNotOnLedger, clock.now())));
        clock.setNow(test::BillingStoreWorld::kStart.addSecs(-60 * 70));
        const PaymentRequest s = pendingRequest(kStray, 2'000'000);
        payment(s, QStringLiteral("pr-") + kStray, 2'000'000);
        clock.setNow(test::BillingStoreWorld::kStart);
    }
};

template <class Dialog>
Dialog *topDialog(QWidget *host)
{
    test::waitUntil([host] { return dynamic_cast<Dialog *>(ModalLayer::of(host).top()) != nullptr; });
    test::drainEvents();
    return dynamic_cast<Dialog *>(ModalLayer::of(host).top());
}

QString noticeText(QWidget *host)
{
    test::drainEvents();
    AppNotice *notice = AppNotice::current(host->window());
    return notice ? notice->message() : QString();
}

QString png(const char *what, const QString &language, Brightness b, QSize size)
{
    return QStringLiteral("payment_requests_%1_%2_%3_%4x%5")
        .arg(QString::fromLatin1(what), language, QString::fromLatin1(b == Brightness::dark ? "dark" : "light"))
        .arg(size.width())
        .arg(size.height());
}

TEST(PaymentRequestsPage, TheGridShowsEveryKindOfCard)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
    };
    const Look looks[] = {{"en", Brightness::light, {1280, 800}},
                          {"fa", Brightness::dark, {1280, 800}},
                          {"en", Brightness::dark, {420, 860}},
                          {"fa", Brightness::light, {420, 860}}};
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const bool fa = language == QLatin1String("fa");
        SCOPED_TRACE(look.language);
        PageWorld w;
        w.seedEveryKind();
        test::PageHost host(language, look.size, look.brightness);
        PaymentRequestsPage *page = w.open(host);
        ASSERT_EQ(page->cubit().state().requests.size(), 7);
        EXPECT_EQ(page->cubit().state().requests.first().id, kPending);
        EXPECT_TRUE(page->newButton()->isVisible());
        RequestCard *partly = page->card(kPartly);
        ASSERT_NE(partly, nullptr);
        EXPECT_EQ(partly->objectName(), QStringLiteral("requests:card:PR-B20000"));
        EXPECT_EQ(partly->paidText(), fa ? QStringLiteral("۳٬۰۰۰٬۰۰۰ ریال از ۵٬۰۰۰٬۰۰۰ ریال پرداخت شد")
                                         : QStringLiteral("Paid 3,000,000 ریال of 5,000,000 ریال"));
        EXPECT_TRUE(page->card(kPaid)->paidText().isEmpty());
        EXPECT_EQ(page->card(kStray)->warningText(),
                  fa ? QStringLiteral("پرداختی به مبلغ ۲٬۰۰۰٬۰۰۰ ریال برای این درخواست در دفتر مالی هست. آن را «ثبت "
                                      "دریافت» کنید تا تطبیق داده شود.")
                     : QStringLiteral("A payment of 2,000,000 ریال for this request is on the ledger. Mark it received to "
                                      "match it."));
        EXPECT_FALSE(page->card(kTakenBack)->warningText().isEmpty());
        EXPECT_FALSE(page->card(kNotOnLedger)->warningText().isEmpty());
        EXPECT_TRUE(page->card(kPending)->warningText().isEmpty());
        test::renderToPng(&host, png("grid", language, look.brightness, look.size), look.size);
    }
}

TEST(PaymentRequestsPage, EmptyMissingAndBusy)
{
    for (const char *language : {"en", "fa"}) {
        const QString lang = QString::fromLatin1(language);
        SCOPED_TRACE(language);
        PageWorld w;
        {
            test::PageHost host(lang, QSize(1280, 800));
            PaymentRequestsPage *page = w.open(host, QStringLiteral("nobody"));
            EXPECT_FALSE(page->newButton()->isVisible());
            auto *missing = test::findIn<QWidget>(page, QStringLiteral("requests:missing"));
            ASSERT_NE(missing, nullptr);
            EXPECT_TRUE(missing->isVisible());
            test::renderToPng(&host, png("missing", lang, Brightness::light, {1280, 800}), QSize(1280, 800));
        }
        {
            test::PageHost host(lang, QSize(1280, 800));
            PaymentRequestsPage *page = w.open(host);
            EXPECT_TRUE(page->newButton()->isVisible());
            EXPECT_TRUE(test::findIn<QWidget>(page, QStringLiteral("requests:empty"))->isVisible());
            test::renderToPng(&host, png("empty", lang, Brightness::light, {1280, 800}), QSize(1280, 800));

            w.pendingRequest(kPending, 5'000'000, QStringLiteral("Crown #16"));
            ASSERT_TRUE(test::waitUntil([page] { return page->card(kPending) != nullptr; }));
            auto cancelling = page->cubit().cancel(kPending);
            test::drainEvents();
            EXPECT_TRUE(page->card(kPending)->busy());
            EXPECT_FALSE(page->card(kPending)->menuButton()->isVisible());
            test::renderToPng(&host, png("busy", lang, Brightness::light, {1280, 800}), QSize(1280, 800));
            EXPECT_EQ(run(std::move(cancelling)).outcome, PrOutcome::done);
            test::drainEvents();
            EXPECT_FALSE(page->card(kPending)->busy());
        }
    }
}

TEST(PaymentRequestsPage, TheMenuOffersWhatTheStatusAllows)
{
    using A = RequestAction;
    PageWorld w;
    w.seedEveryKind();
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    PaymentRequestsPage *page = w.open(host);
    const struct {
        QString id;
        QList<RequestAction> offered;
    } rows[] = {
        {kPending, {A::email, A::markReceived, A::cancel, A::deleteRequest}},
        {kPaid, {A::receipt, A::undoReceived}},
        {kNotOnLedger, {A::receipt, A::undoReceived}},
        {kCancelled, {A::deleteRequest}},
        {kStray, {A::email, A::markReceived, A::cancel, A::deleteRequest}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(page->menuActions(row.id), row.offered) << row.id.toStdString();
    // a cancelled request whose payment arrived by sync offers only mark received and delete
    const PaymentRequest c = *run(w.requests->getById(kCancelled));
    w.payment(c, QStringLiteral("pr-") + kCancelled, 800'000);
    ASSERT_TRUE(test::waitUntil([&] { return page->menuActions(kCancelled).size() == 2; }));
    EXPECT_EQ(page->menuActions(kCancelled), (QList<RequestAction>{A::markReceived, A::deleteRequest}));

    page->openMenu(kPending);
    test::drainEvents();
    QStringList shown;
    for (QAction *action : page->requestMenu()->actions())
        if (action->isVisible())
            shown << action->text();
    EXPECT_EQ(shown, (QStringList{"Email request", "Mark received", "Cancel request", "Delete"}));
    test::renderToPng(page->requestMenu(), QStringLiteral("payment_requests_menu_en"), page->requestMenu()->sizeHint());
    page->requestMenu()->hide();

    // the stray payment refuses e-mail, cancel and delete with its notice
    auto emailing = page->run(kStray, A::email);
    run(std::move(emailing));
    EXPECT_EQ(noticeText(&host),
              QStringLiteral("Not done: a payment for this request is already on the ledger. Mark it received to match it."));
}

TEST(PaymentRequestsPage, TheNewRequestDialogProposesAndChecks)
{
    for (const char *language : {"en", "fa"}) {
        const QString lang = QString::fromLatin1(language);
        const bool fa = lang == QLatin1String("fa");
        SCOPED_TRACE(language);
        PageWorld w;
        w.charge(QStringLiteral("ch1"), 12'000'000, w.clock.now().addDays(-3));
        InsuranceClaim claim;
        claim.id = QStringLiteral("cl1");
        claim.patientId = QStringLiteral("p1");
        claim.claimDate = w.clock.now();
        claim.status = ClaimStatus::submitted;
        claim.insurerShare = 4'000'000;
        run(w.claims->saveClaim(claim));
        w.pendingRequest(kPending, 3'000'000);
        test::PageHost host(lang, QSize(1280, 800));
        PaymentRequestsPage *page = w.open(host);

        // a double click opens one dialog
        auto first = page->newRequest();
        auto second = page->newRequest();
        auto *dialog = topDialog<NewRequestDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ModalLayer::of(&host).depth(), 1);
        run(std::move(second));
        EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("5000000"));
        EXPECT_EQ(dialog->insuranceLine(),
                  fa ? QStringLiteral("۴٬۰۰۰٬۰۰۰ ریال در انتظار پرداخت بیمه است و در این مبلغ نیامده است.")
                     : QStringLiteral("4,000,000 ریال is awaiting insurance and is not included."));
        EXPECT_EQ(dialog->alreadyAskedLine(),
                  fa ? QStringLiteral("۳٬۰۰۰٬۰۰۰ ریال پیش\u200Cتر در درخواست\u200Cهای در انتظار خواسته شده است و در "
                                      "این مبلغ نیامده است.")
                     : QStringLiteral("3,000,000 ریال is already asked for in pending requests and is not included."));
        EXPECT_TRUE(dialog->amountField()->lineEdit()->hasFocus());
        test::typeOver(dialog->amountField()->lineEdit(), QString());
        dialog->createButton()->click();
        test::drainEvents();
        EXPECT_EQ(dialog->amountField()->error(),
                  fa ? QStringLiteral("یک مبلغ معتبر وارد کنید") : QStringLiteral("Enter a valid amount"));
        test::renderToPng(&host, QStringLiteral("payment_requests_new_dialog_%1").arg(lang), QSize(1280, 800));
        test::typeOver(dialog->amountField()->lineEdit(), QStringLiteral("۱۲۰٫۵"));
        EXPECT_TRUE(dialog->amountField()->error().isEmpty());
        test::typeOver(dialog->noteField()->lineEdit(), QStringLiteral("  Crown #16 "));
        w.uuids = {kPaid};
        dialog->createButton()->click();
        run(std::move(first));
        const auto made = run(w.requests->getById(kPaid));
        ASSERT_TRUE(made);
        EXPECT_DOUBLE_EQ(made->amount, 120.5);
        EXPECT_EQ(made->note, QStringLiteral("Crown #16"));
    }
}

TEST(PaymentRequestsPage, TheMarkReceivedDialogChecksAmountAndDayTogether)
{
    struct Row {
        const char *name;
        QString typed;
        int dayOffset;
        bool closes;
        QString amountError;
        bool futureError;
        QString stays; // shown before pressing
    };
    const QString invalid = QStringLiteral("Enter a valid amount");
    const std::vector<Row> rows{
        {"within half a cent", QStringLiteral("1000000.004"), 0, true, {}, false, {}},
        {"a cent over", QStringLiteral("1000000.01"), 0, false,
         QStringLiteral("More than this request asks for (1,000,000 ریال). Record the extra with Take payment."), false,
         {}},
        {"part, yesterday", QStringLiteral("600000"), -1, true, {}, false,
         QStringLiteral("400,000 ریال stays on the patient's balance.")},
        {"empty, tomorrow", QString(), 1, false, invalid, true, {}},
        {"zero, tomorrow", QStringLiteral("0"), 1, false, invalid, true, {}},
        {"letters, tomorrow", QStringLiteral("abc"), 1, false, invalid, true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PageWorld w;
        const PaymentRequest r = w.pendingRequest(kPending, 1'000'000);
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        PaymentRequestsPage *page = w.open(host);
        auto marking = page->run(kPending, RequestAction::markReceived);
        auto *dialog = topDialog<MarkReceivedDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("1000000"));
        test::typeOver(dialog->amountField()->lineEdit(), row.typed);
        EXPECT_EQ(dialog->staysLine(), row.stays);
        const QDate today = w.clock.now().toLocalTime().date();
        dialog->setDay(today.addDays(row.dayOffset));
        dialog->markButton()->click();
        test::drainEvents();
        if (row.closes) {
            run(std::move(marking));
            EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
            EXPECT_EQ(run(w.requests->getById(kPending))->status, PaymentRequestStatus::paid);
            continue;
        }
        EXPECT_EQ(ModalLayer::of(&host).top(), dialog);
        EXPECT_EQ(dialog->amountField()->error(), row.amountError);
        EXPECT_EQ(dialog->dateError().isEmpty(), !row.futureError);
        if (row.futureError) {
            EXPECT_EQ(dialog->dateError(), QStringLiteral("The date received can't be in the future."));
        }
        test::renderToPng(&host, QStringLiteral("payment_requests_mark_dialog_%1").arg(QString::fromLatin1(row.name).replace(' ', '_').remove(',')),
                          QSize(1280, 800));
        dialog->closeWith(std::nullopt);
        run(std::move(marking));
        Q_UNUSED(r);
    }
}

TEST(PaymentRequestsPage, AStrayPaymentStartsTheDialogAndTheNoticeOffersUndo)
{
    for (const char *language : {"fa", "en"}) {
        const QString lang = QString::fromLatin1(language);
        const bool fa = lang == QLatin1String("fa");
        SCOPED_TRACE(language);
        PageWorld w;
        w.as(UserRole::receptionist);
        const PaymentRequest s = w.pendingRequest(kStray, 2'000'000);
        w.clock.setNow(test::BillingStoreWorld::kStart.addDays(-2));
        w.payment(s, QStringLiteral("pr-") + kStray, 1'500'000);
        w.clock.setNow(test::BillingStoreWorld::kStart);
        w.pendingRequest(kPending, 5'000'000);
        test::PageHost host(lang, QSize(1280, 800));
        PaymentRequestsPage *page = w.open(host);

        auto matching = page->run(kStray, RequestAction::markReceived);
        auto *dialog = topDialog<MarkReceivedDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("1500000"));
        EXPECT_EQ(dialog->day(), test::BillingStoreWorld::kStart.addDays(-2).toLocalTime().date());
        EXPECT_TRUE(dialog->strayLine().contains(fa ? QStringLiteral("دو بار حساب نمی\u200Cشود")
                                                    : QStringLiteral("it is not counted twice")));
        test::renderToPng(&host, QStringLiteral("payment_requests_mark_stray_%1").arg(lang), QSize(1280, 800));
        dialog->closeWith(std::nullopt);
        run(std::move(matching));

        auto marking = page->run(kPending, RequestAction::markReceived);
        dialog = topDialog<MarkReceivedDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        test::typeOver(dialog->amountField()->lineEdit(), QStringLiteral("3000000"));
        dialog->markButton()->click();
        run(std::move(marking));
        EXPECT_EQ(noticeText(&host),
                  fa ? QStringLiteral("۳٬۰۰۰٬۰۰۰ ریال در دفتر مالی ثبت شد. ۲٬۰۰۰٬۰۰۰ ریال هنوز پرداخت نشده است.")
                     : QStringLiteral("Recorded 3,000,000 ریال on the ledger. 2,000,000 ریال is still owed."));
        AppNotice *notice = AppNotice::current(host.window());
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(notice->actionButton(), nullptr);
        EXPECT_EQ(notice->actionButton()->text(), fa ? QStringLiteral("واگرد") : QStringLiteral("Undo"));
        // once faded in, over the page
        test::waitUntil([] { return false; }, AppNotice::kFadeMs * 2);
        test::renderToPng(&host, QStringLiteral("payment_requests_notice_%1").arg(lang), QSize(1280, 800));
        ASSERT_TRUE(test::waitUntil([&] { return !page->card(kPending)->paidText().isEmpty(); }));
        notice->actionButton()->click();
        ASSERT_TRUE(test::waitUntil([&] {
            return noticeText(&host)
                == (fa ? QStringLiteral("یک ردیف برگشتی ثبت شد (فقط مالک یا مدیر می\u200Cتواند پرداختی را حذف کند). "
                                        "درخواست دوباره در انتظار پرداخت است.")
                       : QStringLiteral("A reversing entry was posted (only an owner or a manager can remove a "
                                        "payment). The request is pending again."));
        }));
        EXPECT_EQ(run(w.requests->getById(kPending))->status, PaymentRequestStatus::pending);
    }
}

TEST(PaymentRequestsPage, TheUndoConfirmationReadsTheStandingShown)
{
    struct Row {
        const char *name;
        QString id;
        UserRole role;
        QString text;
    };
    const std::vector<Row> rows{
        {"on the ledger, administrator", kPaid, UserRole::owner,
         QStringLiteral("The payment of 1,200,000 ریال comes off the ledger, and the request goes back to pending.")},
        {"on the ledger, receptionist", kPaid, UserRole::receptionist,
         QStringLiteral("Only an owner or a manager can remove a payment, so a reversing entry of 1,200,000 ریال is "
                        "posted instead. The request goes back to pending.")},
        {"taken back", kTakenBack, UserRole::receptionist,
         QStringLiteral("Its payment was already taken back on the ledger. This only sets the request back to pending — "
                        "nothing is written to the ledger.")},
        {"not on the ledger", kNotOnLedger, UserRole::owner,
         QStringLiteral("Its payment is not on this device's ledger: it was taken off, or has not synced here yet. This "
                        "only sets the request back to pending — nothing is written to the ledger. If the payment "
                        "arrives later, this request will say so.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PageWorld w;
        w.seedEveryKind();
        w.as(row.role);
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        PaymentRequestsPage *page = w.open(host);
        const QStringList before = w.ledgerLines();
        auto undoing = page->run(row.id, RequestAction::undoReceived);
        auto *dialog = topDialog<UndoReceivedDialog>(&host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->message(), row.text);
        test::renderToPng(&host,
                          QStringLiteral("payment_requests_undo_%1").arg(QString::fromLatin1(row.name).replace(' ', '_').remove(',')),
                          QSize(1280, 800));
        dialog->closeWith(QVariant(false));
        run(std::move(undoing));
        EXPECT_EQ(w.ledgerLines(), before);
    }
    // the same confirmation in Persian, for a look
    PageWorld w;
    w.seedEveryKind();
    w.as(UserRole::receptionist);
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    PaymentRequestsPage *page = w.open(host);
    auto undoing = page->run(kPaid, RequestAction::undoReceived);
    auto *dialog = topDialog<UndoReceivedDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    test::renderToPng(&host, QStringLiteral("payment_requests_undo_fa"), QSize(1280, 800));
    dialog->confirmButton()->click();
    run(std::move(undoing));
    EXPECT_EQ(run(w.requests->getById(kPaid))->status, PaymentRequestStatus::pending);
}

TEST(PaymentRequestsPage, ReceiptsDeleteAndItsUndo)
{
    PageWorld w;
    w.seedEveryKind();
    w.as(UserRole::owner);
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    PaymentRequestsPage *page = w.open(host);

    auto refused = page->run(kTakenBack, RequestAction::receipt);
    run(std::move(refused));
    EXPECT_TRUE(noticeText(&host).startsWith(QStringLiteral("No receipt: ")));
    EXPECT_TRUE(w.receipts.isEmpty());

    auto printing = page->run(kPartly, RequestAction::receipt);
    run(std::move(printing));
    ASSERT_EQ(w.receipts.size(), 1);
    EXPECT_EQ(w.receipts[0].number, receiptNumber(QStringLiteral("pr-") + kPartly));
    EXPECT_DOUBLE_EQ(w.receipts[0].amountPaid, 3'000'000);
    EXPECT_EQ(w.receipts[0].clinicName, QStringLiteral("Lotus Dental"));

    const PaymentRequest before = *run(w.requests->getById(kCancelled));
    auto deleting = page->run(kCancelled, RequestAction::deleteRequest);
    run(std::move(deleting));
    ASSERT_TRUE(test::waitUntil([&] { return page->card(kCancelled) == nullptr; }));
    EXPECT_EQ(noticeText(&host), QStringLiteral("Request deleted"));
    AppNotice *notice = AppNotice::current(host.window());
    ASSERT_NE(notice->actionButton(), nullptr);
    notice->actionButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->card(kCancelled) != nullptr; }));
    EXPECT_EQ(run(w.requests->getById(kCancelled)), before);
}

TEST(FormDateField, TheJalaliEntryTakesOnlyRealDays)
{
    struct Row {
        const char *name;
        QString year, month, day;
        std::optional<QDate> date;
    };
    const std::vector<Row> rows{
        {"Nowruz 1403", "1403", "1", "1", QDate(2024, 3, 20)},
        {"Persian digits", "۱۴۰۳", "۱", "۱", QDate(2024, 3, 20)},
        {"Esfand 30 of a leap year", "1403", "12", "30", QDate(2025, 3, 20)},
        {"Esfand 30 of a common year", "1402", "12", "30", std::nullopt},
        {"Mehr 31", "1402", "7", "31", std::nullopt},
        {"1199", "1199", "1", "1", std::nullopt},
        {"1501", "1501", "1", "1", std::nullopt},
        {"empty day", "1402", "1", "", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(jalaliDateFromFields(row.year, row.month, row.day), row.date) << row.name;
    const DatePickerRange range = datePickerRange(QDate(2026, 5, 4));
    EXPECT_EQ(range.first, QDate(1906, 1, 1));
    EXPECT_EQ(range.last, QDate(2046, 1, 1));
    EXPECT_EQ(range.clamp(QDate(1896, 5, 4)), QDate(1906, 1, 1));

    test::PageHost host(QStringLiteral("fa"), QSize(800, 600));
    auto *layout = new QVBoxLayout(&host);
    auto *field = new FormDateField({QStringLiteral("probe"), QStringLiteral("تاریخ"), std::nullopt, false}, &host);
    layout->addWidget(field);
    host.show();
    test::drainEvents();
    EXPECT_EQ(field->shownText(), QStringLiteral("انتخاب تاریخ"));
    std::optional<QDate> reported;
    QObject::connect(field, &FormDateField::changed, [&](std::optional<QDate> d) { reported = d; });
    auto picking = field->pick();
    auto *dialog = topDialog<JalaliDateDialog>(&host);
    ASSERT_NE(dialog, nullptr);
    test::typeOver(dialog->yearField()->lineEdit(), QStringLiteral("۱۴۰۲"));
    test::typeOver(dialog->monthField()->lineEdit(), QStringLiteral("12"));
    test::typeOver(dialog->dayField()->lineEdit(), QStringLiteral("30"));
    dialog->submit();
    EXPECT_EQ(dialog->errorText(), QStringLiteral("تاریخ نامعتبر است"));
    test::typeOver(dialog->dayField()->lineEdit(), QStringLiteral("29"));
    EXPECT_TRUE(dialog->errorText().isEmpty());
    EXPECT_FALSE(dialog->previewText().isEmpty());
    test::renderToPng(&host, QStringLiteral("form_date_field_jalali_fa"), QSize(800, 600));
    dialog->submit();
    run(std::move(picking));
    EXPECT_EQ(reported, QDate(2024, 3, 19));
}

} // namespace payment_requests_page_test
} // namespace orvik

namespace orvik {
namespace payment_requests_page_test {

// The page of a patient with years of history opens about as fast as one with a short ledger: it reads the
// balance as one sum and only the lines requests stand on. Prints both times and their ratio.
TEST(PaymentRequestsPageBenchmark, DISABLED_OpensForALongLedgerAsForAShortOne)
{
    const auto openMs = [](int lines) {
        PageWorld w;
        w.seed(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, "
                              "updated_at, deleted) SELECT 'l' || i, 'p1', CASE WHEN i % 3 = 0 THEN 'Payment' ELSE "
                              "'Charge' END, 1000 + i, 1700000000 + i * 3600, 'Visit ' || i, 'c1', 1767225600, 0 FROM n"),
               {lines}, QStringLiteral("ledger_entries"));
        for (int i = 0; i < 20; ++i)
            w.pendingRequest(QStringLiteral("%1-0000-4000-8000-000000000000").arg(i, 8, 16, QLatin1Char('0')), 1000 + i);
        QElapsedTimer reads;
        reads.start();
        run(request_ledger::linesOf(*w.db, QStringLiteral("p1")));
        const double linesMs = reads.nsecsElapsed() / 1e6;
        reads.restart();
        run(w.ledger->getPatientBalance(QStringLiteral("p1")));
        std::printf("  %d lines: request lines %.2f ms, balance %.2f ms\n", lines, linesMs, reads.nsecsElapsed() / 1e6);
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
            QElapsedTimer timer;
            timer.start();
            auto *page = new PaymentRequestsPage(QStringLiteral("p1"), w.pageActions(), &host);
            EXPECT_TRUE(test::waitUntil([page] { return !page->cubit().state().loading; }, 20000));
            best = std::min(best, timer.nsecsElapsed() / 1e6);
            EXPECT_EQ(page->cubit().state().requests.size(), 20);
            delete page;
        }
        return best;
    };
    const double shortMs = openMs(20);
    const double longMs = openMs(10'000);
    std::printf("payment requests page open: 20 lines %.2f ms, 10,000 lines %.2f ms, ratio %.2f\n", shortMs, longMs,
                longMs / shortMs);
    EXPECT_LE(longMs, 2 * shortMs);
}

} // namespace payment_requests_page_test
} // namespace orvik
