#include "payment_requests_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvik {
namespace payment_requests_cubit_test {

using test::PaymentRequestsWorld;
using test::run;

const QString kA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");
const QString kP1 = QStringLiteral("p1");

struct Holder {
    PaymentRequestsWorld &w;
    PaymentRequestsCubit cubit;
    explicit Holder(PaymentRequestsWorld &world, const QString &patient = kP1) : w(world), cubit(patient, world.actions())
    {
        run(cubit.load());
    }
    const PaymentRequest &request(const QString &id)
    {
        for (const PaymentRequest &r : cubit.state().requests)
            if (r.id == id)
                return r;
        static PaymentRequest none;
        ADD_FAILURE() << "no request " << id.toStdString();
        return none;
    }
    std::optional<PaymentRequest> stored(const QString &id) { return run(w.requests->getById(id)); }
};

QDate today(PaymentRequestsWorld &w)
{
    return w.clock.now().toLocalTime().date();
}

TEST(PaymentRequestsCubit, MoneyThatReachesThePatientStepByStep)
{
    PaymentRequestsWorld w;
    Holder h(w);
    const QDateTime chargedAt = w.clock.now().addDays(-3);
    PrResult last;
    RequestPrefill prefill;

    struct Step {
        const char *name;
        UserRole role;
        std::function<void()> act;
        QStringList lines; // every live ledger line of the patient
        double balance;
    };
    const QString prA = QStringLiteral("pr-") + kA, prB = QStringLiteral("pr-") + kB;
    const std::vector<Step> steps{
        {"a charge, a submitted claim and a pending request",
         UserRole::receptionist,
         [&] {
             w.charge(QStringLiteral("ch1"), 12'000'000, chargedAt);
             InsuranceClaim claim;
             claim.id = QStringLiteral("cl1");
             claim.patientId = kP1;
             claim.claimDate = chargedAt;
             claim.status = ClaimStatus::submitted;
             claim.totalAmount = 12'000'000;
             claim.insurerShare = 4'000'000;
             run(w.claims->saveClaim(claim));
             w.pendingRequest(kA, 3'000'000);
         },
         {QStringLiteral("ch1 12000000")},
         12'000'000},
        {"the new request proposes what is due less the insurer and what is asked",
         UserRole::receptionist,
         [&] {
             prefill = run(h.cubit.newRequestPrefill());
             EXPECT_DOUBLE_EQ(prefill.amount, 5'000'000);
             EXPECT_DOUBLE_EQ(prefill.awaitingInsurance, 4'000'000);
             EXPECT_DOUBLE_EQ(prefill.alreadyRequested, 3'000'000);
         },
         {QStringLiteral("ch1 12000000")},
         12'000'000},
        {"B is created and 3,000,000 of it received today",
         UserRole::receptionist,
         [&] {
             w.uuids = {kB};
             EXPECT_EQ(run(h.cubit.create(QStringLiteral("  Crown #16 "), 5'000'000)).outcome, PrOutcome::done);
             EXPECT_EQ(h.request(kB).note, QStringLiteral("Crown #16"));
             last = run(h.cubit.markReceived(kB, today(w), 3'000'000));
             EXPECT_EQ(last.outcome, PrOutcome::done);
             EXPECT_DOUBLE_EQ(last.stillOwed, 2'000'000);
             EXPECT_EQ(h.request(kB).status, PaymentRequestStatus::paid);
             EXPECT_EQ(h.cubit.state().paymentOf(h.request(kB))->amount, 3'000'000);
         },
         {QStringLiteral("ch1 12000000"), prB + QStringLiteral(" 3000000")},
         9'000'000},
        {"a receptionist's undo posts a reversing line",
         UserRole::receptionist,
         [&] {
             EXPECT_EQ(run(h.cubit.undoReceived(kB, RequestPaymentStanding::onLedger)).outcome, PrOutcome::reversed);
             EXPECT_EQ(h.request(kB).status, PaymentRequestStatus::pending);
         },
         {QStringLiteral("ch1 12000000"), prB + QStringLiteral(" 3000000"), QStringLiteral("rev-") + prB + " -3000000"},
         12'000'000},
        {"the next receipt takes round 1",
         UserRole::receptionist,
         [&] { EXPECT_EQ(run(h.cubit.markReceived(kB, today(w), 5'000'000)).outcome, PrOutcome::done); },
         {QStringLiteral("ch1 12000000"), prB + QStringLiteral(" 3000000"), prB + QStringLiteral("-1 5000000"),
          QStringLiteral("rev-") + prB + " -3000000"},
         7'000'000},
        {"the owner's undo voids the payment",
         UserRole::owner,
         [&] {
             EXPECT_EQ(run(h.cubit.undoReceived(kB, RequestPaymentStanding::onLedger)).outcome, PrOutcome::voided);
             EXPECT_EQ(w.voidedIds(), QStringList{prB + QStringLiteral("-1")});
         },
         {QStringLiteral("ch1 12000000"), prB + QStringLiteral(" 3000000"), QStringLiteral("rev-") + prB + " -3000000"},
         12'000'000},
        {"receiving again brings the voided line back with the new values",
         UserRole::owner,
         [&] {
             EXPECT_EQ(run(h.cubit.markReceived(kB, today(w), 5'000'000)).outcome, PrOutcome::done);
             EXPECT_TRUE(w.voidedIds().isEmpty());
         },
         {QStringLiteral("ch1 12000000"), prB + QStringLiteral(" 3000000"), prB + QStringLiteral("-1 5000000"),
          QStringLiteral("rev-") + prB + " -3000000"},
         7'000'000},
        {"a request write cut after the payment leaves a stray payment on A",
         UserRole::receptionist,
         [&] {
             w.cutRequests->failSaves = true;
             EXPECT_EQ(run(h.cubit.markReceived(kA, today(w), 2'000'000)).outcome, PrOutcome::failed);
             w.cutRequests->failSaves = false;
             const PaymentRequest a = h.request(kA);
             EXPECT_EQ(a.status, PaymentRequestStatus::pending);
             ASSERT_TRUE(h.cubit.state().strayPaymentOf(a));
             EXPECT_EQ(h.cubit.state().strayPaymentOf(a)->amount, 2'000'000);
             EXPECT_TRUE(h.cubit.state().busyIds.isEmpty());
             for (auto op : {&PaymentRequestsCubit::cancel, &PaymentRequestsCubit::deleteRequest})
                 EXPECT_EQ(run((h.cubit.*op)(kA)).outcome, PrOutcome::hasLedgerPayment);
             EXPECT_EQ(run(h.cubit.emailRequest(kA, true)).outcome, PrOutcome::hasLedgerPayment);
             EXPECT_DOUBLE_EQ(run(h.cubit.newRequestPrefill()).alreadyRequested, 0);
         },
         {QStringLiteral("ch1 12000000"), prA + QStringLiteral(" 2000000"), prB + QStringLiteral(" 3000000"),
          prB + QStringLiteral("-1 5000000"), QStringLiteral("rev-") + prB + " -3000000"},
         5'000'000},
        {"the next receipt of A links the stray payment, no second line",
         UserRole::receptionist,
         [&] {
             EXPECT_EQ(run(h.cubit.markReceived(kA, today(w), 2'000'000)).outcome, PrOutcome::done);
             EXPECT_EQ(h.request(kA).ledgerEntryId, prA);
             EXPECT_FALSE(h.cubit.state().strayPaymentOf(h.request(kA)));
         },
         {QStringLiteral("ch1 12000000"), prA + QStringLiteral(" 2000000"), prB + QStringLiteral(" 3000000"),
          prB + QStringLiteral("-1 5000000"), QStringLiteral("rev-") + prB + " -3000000"},
         5'000'000},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        w.as(step.role);
        step.act();
        EXPECT_EQ(w.ledgerLines(), step.lines);
        ASSERT_TRUE(test::waitUntil([&] { return std::abs(h.cubit.state().balance - step.balance) < 0.001; }));
        EXPECT_EQ(w.faMoney(h.cubit.state().balance), w.faMoney(step.balance));
    }
    EXPECT_EQ(w.faMoney(12'000'000), QStringLiteral("۱۲٬۰۰۰٬۰۰۰ ریال"));
}

TEST(PaymentRequestsCubit, ANewReferenceIsFreeAmongEveryStoredOne)
{
    PaymentRequestsWorld w;
    Holder h(w);
    const QString deletedId = QStringLiteral("c0ffee00-0000-4000-8000-000000000009");
    w.pendingRequest(deletedId, 10);
    run(w.requests->deleteRequest(deletedId));
    const QString clashing1 = QStringLiteral("c0ffee11-0000-4000-8000-000000000001");
    const QString clashing2 = QStringLiteral("1234ab99-0000-4000-8000-000000000002");
    const QString free = QStringLiteral("deadbeef-0000-4000-8000-000000000003");
    w.cutRequests->drawn = {clashing2};
    // "c0ffee" of the deleted row, the forced clash, then a free one
    w.uuids = {QStringLiteral("c0ffee77-0000-4000-8000-000000000000"), clashing2, free};
    Q_UNUSED(clashing1);
    EXPECT_EQ(run(h.cubit.create(QString(), 100)).outcome, PrOutcome::done);
    const auto made = h.stored(free);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->reference, QStringLiteral("PR-DEADBE"));
    EXPECT_EQ(made->status, PaymentRequestStatus::pending);
    EXPECT_TRUE(w.uuids.isEmpty());
}

TEST(PaymentRequestsCubit, AmountAndDateRulesOfAReceipt)
{
    struct Row {
        const char *name;
        double amount;
        int dayOffset;
        PrOutcome outcome;
        double stillOwed;
        bool stampedNow; // else 12:00 of the day, when done
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Row> rows{
        {"within half a cent over", 1'000'000.004, 0, PrOutcome::done, 0, true},
        {"a cent over", 1'000'000.01, 0, PrOutcome::invalidAmount, 0, true},
        {"part, yesterday", 600'000, -1, PrOutcome::done, 400'000, false},
        {"all but less than half a cent", 999'999.996, 0, PrOutcome::done, 0, true},
        {"zero, tomorrow", 0, 1, PrOutcome::invalidAmount, 0, true},
        {"not a number", nan, 0, PrOutcome::invalidAmount, 0, true},
        {"a fine amount tomorrow", 500, 1, PrOutcome::futureDate, 0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PaymentRequestsWorld w;
        w.pendingRequest(kA, 1'000'000);
        Holder h(w);
        const QDateTime now = w.clock.now().toLocalTime();
        const PrResult result = run(h.cubit.markReceived(kA, now.date().addDays(row.dayOffset), row.amount));
        EXPECT_EQ(result.outcome, row.outcome);
        EXPECT_DOUBLE_EQ(result.stillOwed, row.stillOwed);
        const auto stored = h.stored(kA);
        if (row.outcome != PrOutcome::done) {
            EXPECT_EQ(stored->status, PaymentRequestStatus::pending);
            EXPECT_TRUE(w.ledgerLines().isEmpty());
            continue;
        }
        ASSERT_TRUE(stored->paidAt);
        const QDateTime expected = row.stampedNow ? now : QDateTime(now.date().addDays(row.dayOffset), QTime(12, 0));
        EXPECT_LE(std::abs(stored->paidAt->secsTo(expected)), 1);
        EXPECT_EQ(result.request->id, kA);
    }
    PaymentRequestsWorld w;
    Holder h(w);
    for (double bad : {0.0, -5.0, nan})
        EXPECT_EQ(run(h.cubit.create(QStringLiteral("x"), bad)).outcome, PrOutcome::invalidAmount);
    EXPECT_TRUE(run(w.requests->getForPatient(kP1)).isEmpty());
}

TEST(PaymentRequestsCubit, EmailOutcomes)
{
    struct Row {
        const char *name;
        QString patientStatus;
        QString email;
        bool answer;
        bool silent;
        PrOutcome outcome;
    };
    const std::vector<Row> rows{
        {"sent", QStringLiteral("active"), QStringLiteral("sara@example.com"), true, false, PrOutcome::done},
        {"archived", QStringLiteral("archived"), QStringLiteral("sara@example.com"), true, false,
         PrOutcome::patientArchived},
        {"no address", QStringLiteral("active"), QString(), true, false, PrOutcome::noPatientEmail},
        {"refused", QStringLiteral("active"), QStringLiteral("sara@example.com"), false, false, PrOutcome::emailFailed},
        {"no answer in 20 s", QStringLiteral("active"), QStringLiteral("sara@example.com"), true, true,
         PrOutcome::emailNoAnswer},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PaymentRequestsWorld w;
        w.config.defaultLocale = QStringLiteral("fa");
        w.seedPatient(QStringLiteral("p2"), QStringLiteral("Reza"), QStringLiteral("Moradi"), row.email,
                      row.patientStatus);
        w.pendingRequest(kA, 5'000'000, QString(), QStringLiteral("p2"));
        w.emailAnswer = row.answer;
        w.emailSilent = row.silent;
        Holder h(w, QStringLiteral("p2"));
        auto emailing = h.cubit.emailRequest(kA, false);
        if (row.silent) {
            ASSERT_TRUE(test::waitUntil([&] { return !w.emails.isEmpty(); }));
            w.clock.advance(std::chrono::seconds(20));
        }
        EXPECT_EQ(run(std::move(emailing)).outcome, row.outcome);
        const auto stored = h.stored(kA);
        EXPECT_EQ(stored->emailedAt.has_value(), row.outcome == PrOutcome::done);
        const bool reachedService = row.outcome == PrOutcome::done || row.outcome == PrOutcome::emailFailed
            || row.outcome == PrOutcome::emailNoAnswer;
        EXPECT_EQ(w.emails.size(), reachedService ? 1 : 0);
        if (row.outcome != PrOutcome::done)
            continue;
        EXPECT_EQ(w.emailedTo, QStringList{QStringLiteral("sara@example.com")});
        EXPECT_EQ(w.emails[0].first, QStringLiteral("درخواست پرداخت"));
        const json::Object &values = w.emails[0].second;
        EXPECT_EQ(values.value(QStringLiteral("kind")).toString(), QStringLiteral("paymentRequest"));
        const QString message = values.value(QStringLiteral("message")).toString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("درخواست پرداخت مبلغ ۵٬۰۰۰٬۰۰۰ ریال"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QChar(0x2066) + paymentReference(kA) + QChar(0x2069))) << message.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return h.request(kA).emailedAt.has_value(); }));
    }
}

TEST(PaymentRequestsCubit, ASecondActionOnABusyRequestIsInFlight)
{
    PaymentRequestsWorld w;
    w.pendingRequest(kA, 100);
    Holder h(w);
    auto first = h.cubit.cancel(kA);
    EXPECT_TRUE(h.cubit.state().busyIds.contains(kA));
    EXPECT_EQ(run(h.cubit.markReceived(kA, today(w), 100)).outcome, PrOutcome::inFlight);
    EXPECT_EQ(run(std::move(first)).outcome, PrOutcome::done);
    EXPECT_TRUE(h.cubit.state().busyIds.isEmpty());
    EXPECT_EQ(h.request(kA).status, PaymentRequestStatus::cancelled);
    // the undo of the cancel
    EXPECT_EQ(run(h.cubit.reopen(kA)).outcome, PrOutcome::done);
    EXPECT_EQ(h.request(kA).status, PaymentRequestStatus::pending);
}

TEST(PaymentRequestsCubit, AnUndoDecidedOnAStaleStandingWritesNothing)
{
    PaymentRequestsWorld w;
    w.as(UserRole::receptionist);
    w.pendingRequest(kA, 100);
    Holder h(w);
    ASSERT_EQ(run(h.cubit.markReceived(kA, today(w), 60)).outcome, PrOutcome::done);
    // another device reverses the payment while the user reads the confirmation
    LedgerEntry payment = *h.cubit.state().paymentOf(h.request(kA));
    run(w.ledger->addLedgerEntry(ledgerReversalOf(payment, w.clock.now())));
    const QStringList before = w.ledgerLines();
    EXPECT_EQ(run(h.cubit.undoReceived(kA, RequestPaymentStanding::onLedger)).outcome, PrOutcome::changed);
    EXPECT_EQ(w.ledgerLines(), before);
    EXPECT_EQ(h.stored(kA)->status, PaymentRequestStatus::paid);
    EXPECT_EQ(h.cubit.state().paymentStandingOf(h.request(kA)), RequestPaymentStanding::takenBack);
    EXPECT_EQ(run(h.cubit.undoReceived(kA, RequestPaymentStanding::takenBack)).outcome, PrOutcome::reopenedOnly);
    EXPECT_EQ(w.ledgerLines(), before);
    EXPECT_EQ(h.stored(kA)->status, PaymentRequestStatus::pending);
}

TEST(PaymentRequestsCubit, ALegacyPaymentGoesOnlyByAnAdministratorWhileOnTheLedger)
{
    PaymentRequestsWorld w;
    LedgerEntry legacy;
    legacy.id = QStringLiteral("legacy-1");
    legacy.patientId = kP1;
    legacy.type = QStringLiteral("Payment");
    legacy.amount = 100;
    legacy.date = w.clock.now();
    run(w.ledger->addLedgerEntry(legacy));
    PaymentRequest r = w.pendingRequest(kA, 100);
    run(w.requests->save(r.copyWith(PaymentRequestStatus::paid, legacy.id, w.clock.now())));
    Holder h(w);
    w.as(UserRole::receptionist);
    EXPECT_EQ(run(h.cubit.undoReceived(kA, RequestPaymentStanding::onLedger)).outcome, PrOutcome::legacyPaymentLocked);
    EXPECT_EQ(w.ledgerLines(), QStringList{QStringLiteral("legacy-1 100")});
    EXPECT_EQ(h.stored(kA)->status, PaymentRequestStatus::paid);
    w.as(UserRole::owner);
    EXPECT_EQ(run(h.cubit.undoReceived(kA, RequestPaymentStanding::onLedger)).outcome, PrOutcome::voided);
    EXPECT_TRUE(w.ledgerLines().isEmpty());
    EXPECT_EQ(h.stored(kA)->status, PaymentRequestStatus::pending);
}

TEST(PaymentRequestsCubit, DeleteRestoreAndAStrayOnACancelledRequest)
{
    PaymentRequestsWorld w;
    const PaymentRequest a = w.pendingRequest(kA, 100, QStringLiteral("Filling"));
    Holder h(w);
    const std::optional<PaymentRequest> before = h.stored(kA);
    const PrResult deleted = run(h.cubit.deleteRequest(kA));
    ASSERT_EQ(deleted.outcome, PrOutcome::done);
    EXPECT_TRUE(h.cubit.state().requests.isEmpty());
    EXPECT_EQ(run(h.cubit.restore(*deleted.request)).outcome, PrOutcome::done);
    EXPECT_EQ(h.stored(kA), before);
    const int queued = w.outboxCount();
    EXPECT_EQ(run(h.cubit.restore(*deleted.request)).outcome, PrOutcome::done);
    EXPECT_EQ(w.outboxCount(), queued);

    ASSERT_EQ(run(h.cubit.cancel(kA)).outcome, PrOutcome::done);
    // the payment arrives by sync without the request's own change
    run(w.ledger->addLedgerEntry(ledgerPaymentForRequest(a, QStringLiteral("pr-") + kA, w.clock.now(), 80)));
    EXPECT_EQ(run(h.cubit.markReceived(kA, today(w), 80)).outcome, PrOutcome::done);
    EXPECT_EQ(h.stored(kA)->status, PaymentRequestStatus::paid);
    EXPECT_EQ(h.stored(kA)->ledgerEntryId, QStringLiteral("pr-") + kA);
    EXPECT_EQ(w.ledgerLines(), QStringList{QStringLiteral("pr-") + kA + QStringLiteral(" 80")});
    EXPECT_EQ(run(h.cubit.deleteRequest(kA)).outcome, PrOutcome::paidKeepsReceipt);
}

TEST(PaymentRequestsCubit, AMissingPatientAndAClosedHolder)
{
    PaymentRequestsWorld w;
    Holder missing(w, QStringLiteral("nobody"));
    EXPECT_TRUE(missing.cubit.state().patientMissing);
    EXPECT_FALSE(missing.cubit.state().loading);

    Holder h(w);
    EXPECT_EQ(h.cubit.state().patientName, QStringLiteral("Sara Karimi"));
    int changes = 0;
    QObject::connect(&h.cubit, &PaymentRequestsCubit::stateChanged, [&] { ++changes; });
    w.pendingRequest(kA, 100);
    ASSERT_TRUE(test::waitUntil([&] { return h.cubit.state().requests.size() == 1; }));
    h.cubit.close();
    changes = 0;
    w.pendingRequest(kB, 100);
    w.charge(QStringLiteral("ch1"), 50, w.clock.now());
    test::drainEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(h.cubit.state().requests.size(), 1);
}

} // namespace payment_requests_cubit_test
} // namespace orvik
