#include "billing_fixture.h"

#include "domain/use_cases/billing/payment_request_prefill.h"
#include "domain/use_cases/billing/payment_requests.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvik;
using orvik::test::claim;
using orvik::test::entry;
using orvik::test::localAt;

namespace {

PaymentRequest request(const char *id, const char *status, double amount = 100,
                       std::optional<QString> ledgerEntryId = std::nullopt)
{
    PaymentRequest r;
    r.id = QString::fromLatin1(id);
    r.patientId = QStringLiteral("p1");
    r.amount = amount;
    r.reference = QStringLiteral("PR-ABC123");
    r.status = QString::fromLatin1(status);
    r.ledgerEntryId = std::move(ledgerEntryId);
    r.createdAt = localAt(2026, 1, 1);
    return r;
}

} // namespace

TEST(PaymentRequests, ReferencesAndIds)
{
    struct Case {
        const char *id, *reference;
    };
    const Case cases[] = {
        {"3f2a9c1e-7b4d-4e8a-9c2b-1d5e6f7a8b9c", "PR-3F2A9C"},
        {"xyz-ghij", "PR-000000"},
        {"x-a-b-c", "PR-ABC000"},
        {"zz0z9zF", "PR-09F000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paymentReference(QString::fromLatin1(c.id)), QString::fromLatin1(c.reference)) << c.id;

    int draws = 0;
    const auto source = [&] { return QStringLiteral("aaaaaa-%1").arg(++draws); };
    EXPECT_EQ(pickRequestId({QStringLiteral("PR-AAAAAA")}, source), QStringLiteral("aaaaaa-32"))
        << "every draw is taken: the 32nd is returned anyway";
    EXPECT_EQ(draws, 32);

    QStringList ids = {QStringLiteral("111111"), QStringLiteral("222222"), QStringLiteral("333333")};
    int next = 0;
    EXPECT_EQ(pickRequestId({QStringLiteral("PR-111111")}, [&] { return ids[next++]; }), QStringLiteral("222222"));

    EXPECT_EQ(paymentEntryIdFor(QStringLiteral("R")), QStringLiteral("pr-R"));
    EXPECT_EQ(paymentEntryIdFor(QStringLiteral("R"), 3), QStringLiteral("pr-R-3"));
    struct Of {
        const char *id;
        bool of;
    };
    for (const Of &o : {Of{"pr-R", true}, Of{"pr-R-1", true}, Of{"pr-R-01", true}, Of{"pr-R-1x", false},
                        Of{"pr-R-", false}, Of{"pr-RS", false}, Of{"rev-pr-R", false}, Of{"pr-R-1-2", false}})
        EXPECT_EQ(isPaymentEntryIdOf(QStringLiteral("R"), QString::fromLatin1(o.id)), o.of) << o.id;

    EXPECT_EQ(paymentRound(QStringLiteral("R"), {}), 0);
    EXPECT_EQ(paymentRound(QStringLiteral("R"), {QStringLiteral("pr-R"), QStringLiteral("rev-pr-R")}), 1);
    EXPECT_EQ(paymentRound(QStringLiteral("R"),
                           {QStringLiteral("pr-R"), QStringLiteral("rev-pr-R"), QStringLiteral("pr-R-1"),
                            QStringLiteral("rev-pr-R-1")}),
              2);
    EXPECT_EQ(paymentRound(QStringLiteral("R"), {QStringLiteral("pr-R")}), 0) << "a payment still in force";
}

TEST(PaymentRequests, AmountsAndDays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (std::optional<double> bad :
         {std::optional<double>(), std::optional(0.0), std::optional(-1.0), std::optional(nan), std::optional(inf)})
        EXPECT_EQ(checkRequestAmount(bad), AmountProblem::invalid);
    EXPECT_FALSE(checkRequestAmount(0.01));

    EXPECT_FALSE(checkReceivedAmount(100.004, 100));
    EXPECT_EQ(checkReceivedAmount(100.006, 100), AmountProblem::overRequested);
    EXPECT_FALSE(checkReceivedAmount(40, 100)) << "paying less is allowed";
    EXPECT_EQ(checkReceivedAmount(0, 100), AmountProblem::invalid);

    const QDateTime now = localAt(2026, 4, 10, 17, 5);
    EXPECT_EQ(receivedAtFor(QDate(2026, 4, 10), now), now);
    EXPECT_EQ(receivedAtFor(QDate(2026, 4, 1), now), localAt(2026, 4, 1, 12, 0));
    EXPECT_FALSE(receivedAtFor(QDate(2026, 4, 11), now));
}

TEST(PaymentRequests, StrayPaymentsAndStanding)
{
    const QList<LedgerEntry> ledger = {entry("pr-R", "Payment", 100), entry("rev-pr-R", "Payment", -100),
                                       entry("pr-R-1", "Payment", 100), entry("pr-S-1x", "Payment", 5)};
    struct StrayCase {
        const char *name;
        PaymentRequest r;
        QList<LedgerEntry> entries;
        std::optional<QString> stray;
    };
    const StrayCase strays[] = {
        {"the round not reversed", request("R", "pending"), ledger, QStringLiteral("pr-R-1")},
        {"cancelled with a payment", request("R", "cancelled"), ledger, QStringLiteral("pr-R-1")},
        {"a paid request has none", request("R", "paid"), ledger, std::nullopt},
        {"reversed payment ignored", request("R", "pending"), {ledger[0], ledger[1]}, std::nullopt},
        {"no payment id of the request", request("S", "pending"), ledger, std::nullopt},
    };
    for (const StrayCase &c : strays) {
        const auto stray = strayRequestPayment(c.r, c.entries);
        EXPECT_EQ(stray ? std::optional(stray->id) : std::nullopt, c.stray) << c.name;
    }

    struct StandingCase {
        const char *name;
        PaymentRequest r;
        RequestPaymentStanding standing;
        bool lockedForStaff, lockedForAdmin;
    };
    const QList<LedgerEntry> withLegacy = ledger
        + QList<LedgerEntry>{entry("m-1", "Payment", 50), entry("m-2", "Payment", 50), entry("rev-m-2", "Payment", -50)};
    const StandingCase standings[] = {
        {"no payment recorded", request("R", "paid"), RequestPaymentStanding::notOnLedger, false, false},
        {"payment missing", request("R", "paid", 100, QStringLiteral("pr-R-7")), RequestPaymentStanding::notOnLedger,
         false, false},
        {"on the ledger", request("R", "paid", 100, QStringLiteral("pr-R-1")), RequestPaymentStanding::onLedger, false,
         false},
        {"taken back on another device", request("R", "paid", 100, QStringLiteral("pr-R")),
         RequestPaymentStanding::takenBack, false, false},
        {"legacy payment on the ledger", request("L", "paid", 50, QStringLiteral("m-1")),
         RequestPaymentStanding::onLedger, true, false},
        {"legacy payment reversed", request("L", "paid", 50, QStringLiteral("m-2")), RequestPaymentStanding::takenBack,
         true, true},
        {"legacy payment gone", request("L", "paid", 50, QStringLiteral("m-9")), RequestPaymentStanding::notOnLedger,
         true, true},
    };
    for (const StandingCase &c : standings) {
        const RequestPaymentStanding s = requestPaymentStanding(c.r, withLegacy);
        EXPECT_EQ(s, c.standing) << c.name;
        EXPECT_EQ(undoReceivedLocked(c.r, s, false), c.lockedForStaff) << c.name;
        EXPECT_EQ(undoReceivedLocked(c.r, s, true), c.lockedForAdmin) << c.name;
    }

    PaymentRequest paid = request("R", "paid", 100, QStringLiteral("pr-R"));
    paid.paidAt = localAt(2026, 1, 5);
    paid.emailedAt = localAt(2026, 1, 2);
    paid.note = QStringLiteral("crown");
    const PaymentRequest reopened = reopenedRequest(paid);
    EXPECT_EQ(reopened.status, QStringLiteral("pending"));
    EXPECT_FALSE(reopened.ledgerEntryId);
    EXPECT_FALSE(reopened.paidAt);
    EXPECT_EQ(reopened.emailedAt, paid.emailedAt);
    EXPECT_EQ(reopened.note, QStringLiteral("crown"));
    EXPECT_EQ(reopened.reference, paid.reference);

    for (const auto &[status, mark, del, undo] :
         {std::tuple{"pending", true, true, false}, std::tuple{"paid", false, false, true},
          std::tuple{"cancelled", false, true, false}}) {
        EXPECT_EQ(canMarkPaid(QString::fromLatin1(status)), mark) << status;
        EXPECT_EQ(canDelete(QString::fromLatin1(status)), del) << status;
        EXPECT_EQ(canUndoReceived(QString::fromLatin1(status)), undo) << status;
    }
}

TEST(PaymentRequests, LedgerPaymentAndReceipts)
{
    PaymentRequest r = request("R", "pending", 120);
    r.note = QStringLiteral("  crown #36 ");
    const QDateTime at = localAt(2026, 2, 3, 12);
    const LedgerEntry payment = ledgerPaymentForRequest(r, QStringLiteral("pr-R-1"), at, 100);
    EXPECT_EQ(payment.id, QStringLiteral("pr-R-1"));
    EXPECT_EQ(payment.patientId, QStringLiteral("p1"));
    EXPECT_EQ(payment.type, QStringLiteral("Payment"));
    EXPECT_EQ(payment.amount, 100.0);
    EXPECT_EQ(payment.date, at);
    EXPECT_FALSE(payment.providerId);
    EXPECT_EQ(payment.description, QStringLiteral("PR-ABC123 \u00B7 crown #36"));
    r.note = QStringLiteral("  ");
    EXPECT_EQ(storedPaymentDescription(r), QStringLiteral("PR-ABC123"));

    EXPECT_EQ(receiptNumber(QStringLiteral("a")), QStringLiteral("R-E40C292C"));
    EXPECT_EQ(receiptNumber(QString()), QStringLiteral("R-811C9DC5"));
    EXPECT_EQ(receiptNumber(QStringLiteral("pr-abc")), QStringLiteral("R-CD30137A"));

    EXPECT_EQ(receiptNoteFor(QStringLiteral("PR-ABC123 \u00B7 crown #36"), QStringLiteral("PR-ABC123")),
              QStringLiteral("crown #36"));
    EXPECT_FALSE(receiptNoteFor(QStringLiteral(" PR-ABC123 "), QStringLiteral("PR-ABC123")));
    EXPECT_EQ(receiptNoteFor(QStringLiteral("Cash at desk"), QString()), QStringLiteral("Cash at desk"));
    EXPECT_EQ(receiptNoteFor(QStringLiteral("Cash at desk"), QStringLiteral("PR-000001")),
              QStringLiteral("Cash at desk"));
    EXPECT_FALSE(receiptNoteFor(QStringLiteral("  "), QString()));

    // entered before the payment but dated after it: not in the balance after it
    const QList<LedgerEntry> ledger = {entry("c1", "Charge", 300, localAt(2026, 2, 1)),
                                       entry("c2", "Charge", 80, localAt(2026, 2, 9)),
                                       entry("same", "Adjustment", 20, at), payment};
    EXPECT_EQ(balanceAfter(payment, ledger), 180.0);
    EXPECT_EQ(balanceAfter(payment, {ledger[0]}), 200.0) << "the payment counts even when not in the list";

    PaymentRequest req = request("R", "paid", 120);
    req.note = QStringLiteral(" crown ");
    const PaymentReceipt receipt =
        buildPaymentReceipt(req, QStringLiteral("Smile Clinic"), ledger, QStringLiteral("Sara Ahmadi"), payment);
    EXPECT_EQ(receipt.reference, QStringLiteral("PR-ABC123"));
    EXPECT_EQ(receipt.clinicName, QStringLiteral("Smile Clinic"));
    EXPECT_EQ(receipt.patientName, QStringLiteral("Sara Ahmadi"));
    EXPECT_EQ(receipt.amountPaid, 100.0);
    EXPECT_EQ(receipt.note, QStringLiteral("crown"));
    EXPECT_EQ(receipt.date, at);
    EXPECT_EQ(receipt.number, QStringLiteral("R-FE50194E"));
    EXPECT_EQ(receipt.requestedAmount, 120.0);
    EXPECT_EQ(receipt.balanceAfter, 180.0);
    req.amount = 100.004;
    req.note.clear();
    const PaymentReceipt exact = buildPaymentReceipt(req, QString(), ledger, QString(), payment);
    EXPECT_FALSE(exact.requestedAmount) << "within half a cent of the amount paid";
    EXPECT_FALSE(exact.note);

    const PaymentReceipt fromLedger = buildLedgerPaymentReceipt(
        payment, QStringLiteral("Smile Clinic"), ledger, QStringLiteral("Sara Ahmadi"), QStringLiteral("PR-ABC123"));
    EXPECT_EQ(fromLedger.note, QStringLiteral("crown #36"));
    EXPECT_EQ(fromLedger.reference, QStringLiteral("PR-ABC123"));
    EXPECT_FALSE(fromLedger.requestedAmount);
    EXPECT_EQ(fromLedger.balanceAfter, 180.0);
}

TEST(PaymentRequests, EmailPayloadIsExact)
{
    EXPECT_TRUE(paymentRequestEmailInPersian(QStringLiteral(" FA-ir "), false));
    EXPECT_FALSE(paymentRequestEmailInPersian(QStringLiteral("en"), true));
    EXPECT_TRUE(paymentRequestEmailInPersian(QStringLiteral("  "), true));
    EXPECT_FALSE(paymentRequestEmailInPersian(QString(), false));

    const PaymentRequestEmail en = paymentRequestEmailPayload(QStringLiteral("$120"), false, QStringLiteral("  "),
                                                              QStringLiteral(" Sara "), QStringLiteral("PR-ABC123"));
    EXPECT_EQ(en.subject, QStringLiteral("Payment request"));
    EXPECT_EQ(json::write(en.payload),
              QStringLiteral(R"({"kind":"paymentRequest","message":"A payment of $120 has been requested.\n)"
                             R"(Please quote reference PR-ABC123 with your payment so we can match it to your account.\n)"
                             R"(Contact the clinic to arrange your preferred payment method.","patientName":"Sara"})"));

    const PaymentRequestEmail fa = paymentRequestEmailPayload(
        QStringLiteral("۱۲۰ تومان"), true, QStringLiteral(" روکش "), QString(), QStringLiteral("PR-ABC123"));
    EXPECT_EQ(fa.subject, QStringLiteral("درخواست پرداخت"));
    EXPECT_EQ(fa.payload.keys(), (QStringList{QStringLiteral("kind"), QStringLiteral("message")}))
        << "no patientName for an empty name";
    EXPECT_EQ(
        fa.payload.value(QStringLiteral("message")).toString(),
        QStringLiteral("درخواست پرداخت مبلغ ۱۲۰ تومان\n"
                       "بابت: روکش\n"
                       "لطفاً هنگام پرداخت، کد پیگیری \u2066PR-ABC123\u2069 را ذکر کنید تا پرداخت شما شناسایی شود.\n"
                       "برای هماهنگی روش پرداخت با مطب تماس بگیرید."));

    const PaymentRequestEmail enNote = paymentRequestEmailPayload(QStringLiteral("$5"), false, QStringLiteral("Crown"),
                                                                  QString(), QStringLiteral("PR-1"));
    EXPECT_EQ(enNote.payload.value(QStringLiteral("message")).toString().split(QLatin1Char('\n')).value(1),
              QStringLiteral("For: Crown"));
}

TEST(PaymentRequests, OpenRequestsAndPrefill)
{
    const QList<LedgerEntry> ledger = {entry("pr-S", "Payment", 30)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<PaymentRequest> requests = {request("R", "pending", 100), request("S", "pending", 30),
                                            request("T", "paid", 70),     request("U", "cancelled", 20),
                                            request("V", "pending", nan), request("W", "pending", 0.1),
                                            request("X", "pending", 0.2)};
    EXPECT_EQ(openRequestedAmount(requests, ledger), 100.3) << "the stray-paid, settled and unreadable ones are out";

    const QList<InsuranceClaim> claims = {claim("k", "submitted", 50)};
    const RequestPrefill owing =
        RequestPrefill::of(claims, {}, QStringLiteral("p1"), {request("R", "pending", 100)}, 200);
    EXPECT_EQ(owing.amount, 50.0);
    EXPECT_EQ(owing.awaitingInsurance, 50.0);
    EXPECT_EQ(owing.alreadyRequested, 100.0);

    const RequestPrefill credit = RequestPrefill::of(claims, {}, QStringLiteral("p1"), {}, -30);
    EXPECT_EQ(credit.amount, 0.0);
    EXPECT_EQ(credit.awaitingInsurance, 0.0) << "nothing shown awaited while in credit";

    const RequestPrefill overRequested =
        RequestPrefill::of({}, {}, QStringLiteral("p1"), {request("R", "pending", 100)}, 60);
    EXPECT_EQ(overRequested.amount, 0.0);
    EXPECT_EQ(RequestPrefill::of({}, {}, QStringLiteral("p1"), {}, 0.004).amount, 0.0);
    EXPECT_EQ(RequestPrefill::of({}, {}, QStringLiteral("p1"), {}, 12.345).amount, 12.35);
}
