// The ledger's pure rules: labels, the band, the blocked reasons, the receipt condition and the entry
// dialog's checks.
#include "core/utils/money.h"
#include "l10n/app_localizations.h"
#include "presentation/features/ledger/rules/ledger_rules.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const LedgerTexts &enTexts()
{
    static const auto texts = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    return *texts;
}
const LedgerTexts &faTexts()
{
    static const auto texts = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    return *texts;
}

LedgerEntry ledgerLine(const QString &id, const QString &type, double amount, const QString &description = {})
{
    LedgerEntry e;
    e.id = id;
    e.patientId = QStringLiteral("p1");
    e.type = type;
    e.amount = amount;
    e.date = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    e.description = description;
    return e;
}

const QString kLedgerLri = QString(QChar(0x2066));
const QString kLedgerPdi = QString(QChar(0x2069));

} // namespace

// One table over the kinds and the corrections, as administrator and not.
TEST(LedgerRules, TilesAndSheetsNameKindsAndSayWhyALineIsBlocked)
{
    struct Row {
        const char *name;
        LedgerEntry entry;
        bool admin;
        QSet<QString> requestLinked;
        QSet<QString> reversed;
        QString reference;
        QString label;
        bool raises;
        std::optional<LedgerCorrectionAction> action;
        QString blockedEn;
        QString blockedFa;
        bool receipt;
    };
    const QString reversedOn = QStringLiteral("Mar 3, 2026");
    const std::vector<Row> rows{
        {"a charge of zero raises the balance", ledgerLine("c0", "Charge", 0), false, {}, {}, {}, "Charge", true,
         LedgerCorrectionAction::reverse, {}, {}, false},
        {"a negative payment is a refund", ledgerLine("r", "Payment", -30), false, {}, {}, {}, "Refund", true,
         LedgerCorrectionAction::reverse, {}, {}, false},
        {"a payment lowers it and prints a receipt", ledgerLine("p", "Payment", 50), true, {}, {}, {}, "Payment", false,
         LedgerCorrectionAction::voidEntry, {}, {}, true},
        {"a request payment", ledgerLine("pr-1a2b3c", "Payment", 50), true, {}, {}, QStringLiteral("PR-1A2B3C"),
         "Payment request", false, {},
         "This payment was recorded from payment request PR-1A2B3C. Take it back there with Undo received, so the "
         "request changes with it.",
         "این پرداخت از درخواست پرداخت " + kLedgerLri + "PR-1A2B3C" + kLedgerPdi +
             " ثبت شده است. آن را همان\u200Cجا با «واگرد دریافت» برگردانید تا درخواست هم با آن تغییر کند.",
         true},
        {"its reversal", ledgerLine("rev-pr-1a2b3c", "Payment", -50), true, {}, {}, QStringLiteral("PR-1A2B3C"),
         "Payment reversed", true, {},
         "This takes back a payment recorded from payment request PR-1A2B3C. It changes with the request, on its page.",
         "این ردیف پرداختی را برمی\u200Cگرداند که از درخواست پرداخت " + kLedgerLri + "PR-1A2B3C" + kLedgerPdi +
             " ثبت شده بود. با خود درخواست، در صفحهٔ آن، تغییر می\u200Cکند.",
         false},
        {"the reversal of a charge", ledgerLine("rev-c1", "Adjustment", 120), true, {}, {}, {}, "Charge reversed", false,
         LedgerCorrectionAction::voidEntry, {}, {}, false},
        {"a reversing ledgerLine for a member", ledgerLine("rev-c1", "Adjustment", 120), false, {}, {}, {}, "Charge reversed", false,
         {}, "Only an owner or a manager can take a reversing entry off the ledger.",
         "فقط مالک یا مدیر می\u200Cتواند تراکنش برگشتی را از دفتر حذف کند.", false},
        {"a reversed payment", ledgerLine("p2", "Payment", 70), false, {}, {QStringLiteral("p2")}, {}, "Payment", false, {},
         "This entry was reversed on Mar 3, 2026.", "این تراکنش در Mar 3, 2026 برگشت خورد.", false},
        {"a completed treatment's charge", ledgerLine("tp-9", "Charge", 300), true, {}, {}, {}, "Charge", true, {},
         "This charge comes from a completed treatment. To take it off, an owner or a manager undoes the completion on "
         "the treatment plan.",
         "این هزینه از یک درمانِ انجام\u200Cشده آمده است. برای برداشتن آن، مالک یا مدیر انجامِ درمان را در طرح درمان "
         "واگرد می\u200Cکند.",
         false},
        {"its reversal too", ledgerLine("rev-tp-9", "Adjustment", 300), true, {}, {}, {}, "Charge reversed", false, {},
         "This charge comes from a completed treatment. To take it off, an owner or a manager undoes the completion on "
         "the treatment plan.",
         {}, false},
        {"an insurer's payment", ledgerLine("claim-7", "Payment", 90), true, {}, {}, {}, "Payment", false, {},
         "This is the insurer's payment on a claim. It changes with the claim's status.",
         "این پرداختِ بیمه برای یک مطالبه است و با وضعیت مطالبه تغییر می\u200Cکند.", false},
        {"a payment a request names", ledgerLine("u-1", "Payment", 40), false, {QStringLiteral("u-1")}, {},
         QStringLiteral("PR-000001"), "Payment", false, {},
         "This payment was recorded from payment request PR-000001. Take it back there with Undo received, so the "
         "request changes with it.",
         {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ledgerRowKindLabel(enTexts(), row.entry), row.label);
        EXPECT_EQ(ledgerRaisesBalance(row.entry), row.raises);
        const LedgerCorrection correction = ledgerCorrectionFor(row.entry, row.admin, row.requestLinked, row.reversed);
        EXPECT_EQ(correction.action, row.action);
        EXPECT_EQ(ledgerBlockedReason(enTexts(), row.entry, correction, row.reference, reversedOn), row.blockedEn);
        if (!row.blockedFa.isEmpty()) {
            EXPECT_EQ(ledgerBlockedReason(faTexts(), row.entry, correction, row.reference, reversedOn), row.blockedFa);
        }
        EXPECT_EQ(ledgerReceiptOffered(true, row.reversed.contains(row.entry.id), row.entry), row.receipt);
    }
    // an empty description titles the ledgerLine by its kind; a description titles it itself
    EXPECT_EQ(ledgerEntryTitle(enTexts(), ledgerLine("a", "Charge", 5, "  ")), QStringLiteral("Charge"));
    EXPECT_EQ(ledgerEntryTitle(enTexts(), ledgerLine("a", "Charge", 5, " Crown #16 ")), QStringLiteral("Crown #16"));
    EXPECT_EQ(ledgerKindLabel(faTexts(), LedgerKind::discount), QStringLiteral("تخفیف / بخشودگی"));
    // no receipt while the patient is unknown
    EXPECT_FALSE(ledgerReceiptOffered(false, false, ledgerLine("p", "Payment", 50)));
}

TEST(LedgerRules, TheBandShowsBalanceCreditAwaitingAndDue)
{
    struct Row {
        const char *name;
        double balance, awaiting;
        LedgerBand band;
    };
    const std::vector<Row> rows{
        {"owed, nothing awaited", 500, 0, {.credit = false, .shown = 500, .owed = true}},
        {"zero", 0, 0, {.credit = false, .shown = 0, .owed = false}},
        {"a credit", -25, 0, {.credit = true, .shown = 25, .owed = false}},
        {"awaiting part", 500, 300, {.shown = 500, .owed = true, .awaiting = 300.0, .due = 200.0}},
        {"awaiting more than owed", 200, 300, {.shown = 200, .owed = true, .awaiting = 300.0, .due = 0.0}},
        {"a credit while awaiting", -50, 300, {.credit = true, .shown = 50, .awaiting = 300.0}},
        {"the issue's credit", -250000, 3000000, {.credit = true, .shown = 250000, .awaiting = 3000000.0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ledgerBand(row.balance, row.awaiting), row.band);
    }
}

TEST(LedgerRules, RequestCodesFindTheRequestBehindALine)
{
    PaymentRequest named;
    named.id = QStringLiteral("req1");
    named.reference = QStringLiteral("PR-AAAAAA");
    named.ledgerEntryId = QStringLiteral("u-9");
    PaymentRequest paid;
    paid.id = QStringLiteral("req2");
    paid.reference = QStringLiteral("PR-BBBBBB");
    const LedgerRequestCodes codes = LedgerRequestCodes::of({named, paid});
    EXPECT_EQ(codes.referenceOf(ledgerLine("u-9", "Payment", 1)), QStringLiteral("PR-AAAAAA"));
    EXPECT_EQ(codes.referenceOf(ledgerLine("rev-u-9", "Payment", -1)), QStringLiteral("PR-AAAAAA"));
    EXPECT_EQ(codes.referenceOf(ledgerLine("pr-req2-2", "Payment", 1)), QStringLiteral("PR-BBBBBB"));
    EXPECT_EQ(codes.referenceOf(ledgerLine("x", "Payment", 1)), std::nullopt);
    EXPECT_EQ(codes.linkedIds(), QSet<QString>{QStringLiteral("u-9")});
}

TEST(LedgerRules, ConfirmationsSayWhatAVoidOrAReversalDoes)
{
    const QString amount = QStringLiteral("400,000 Rial");
    const LedgerConfirmation older =
        ledgerConfirmation(enTexts(), LedgerCorrectionAction::voidEntry, ledgerLine("old", "Adjustment", -400000), amount);
    EXPECT_EQ(older.title, QStringLiteral("Void this entry?"));
    EXPECT_TRUE(older.body.startsWith(amount + QStringLiteral(" comes off the balance and the statement for good")));
    const LedgerConfirmation plain =
        ledgerConfirmation(enTexts(), LedgerCorrectionAction::voidEntry, ledgerLine("rev-x", "Adjustment", -400000), amount);
    EXPECT_EQ(plain.body, amount + QStringLiteral(" comes off the balance and the statement. You can undo it right after."));
    const LedgerConfirmation reverse =
        ledgerConfirmation(faTexts(), LedgerCorrectionAction::reverse, ledgerLine("p", "Payment", 5), QStringLiteral("۵ ریال"));
    EXPECT_EQ(reverse.confirm, QStringLiteral("ثبت برگشت"));
    EXPECT_TRUE(reverse.body.contains(QStringLiteral("به\u200Cجای آن یک تراکنش برگشتی به مبلغ ۵ ریال ثبت می\u200Cشود")));
}

// The entry dialog's state: the balance after, the overshoot warning, the messages and the entry written.
TEST(LedgerRules, TheEntryDialogChecksAndWritesTheEntry)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 30));
    auto money = [](double v) { return formatAmount(v); };
    auto faMoney = [](double v) {
        return v == 500000 ? QStringLiteral("۵۰۰٬۰۰۰ ریال") : QStringLiteral("?");
    };
    struct Row {
        const char *name;
        double balance;
        LedgerEntryDraft draft;
        QString after;
        QString overshoot;
        LedgerEntryMessages messages;
        QString type;
        double amount;
    };
    const QDate today = now.date();
    const std::vector<Row> rows{
        {"a discount past the balance", 1000000,
         {.kind = LedgerEntryChoice::discount, .amountText = "1500000", .description = "Goodwill", .day = today},
         "Credit after: 500000", "This is more than the patient owes: it leaves them a credit of 500000.", {},
         "Adjustment", 1500000},
        {"a refund past the credit", -800000,
         {.kind = LedgerEntryChoice::refund, .amountText = "1000000", .description = "Overpaid", .day = today},
         "Balance after: 200000", "This is more than the patient's credit: it leaves them owing 200000.", {}, "Payment",
         -1000000},
        {"a payment from zero", 0, {.kind = LedgerEntryChoice::payment, .amountText = "50000", .day = today},
         "Credit after: 50000", {}, {}, "Payment", 50000},
        {"Persian digits and the Arabic decimal separator", 0,
         {.kind = LedgerEntryChoice::charge, .amountText = "۱۲۵٬۰۰۰٫۵", .day = today}, "Balance after: 125000.50", {}, {},
         "Charge", 125000.5},
        {"zero", 0, {.kind = LedgerEntryChoice::charge, .amountText = "0", .day = today}, {}, {},
         {.amount = "Enter a valid amount"}, {}, 0},
        {"negative", 0, {.kind = LedgerEntryChoice::charge, .amountText = "-5", .day = today}, {}, {},
         {.amount = "Enter a valid amount"}, {}, 0},
        {"not a number", 0, {.kind = LedgerEntryChoice::charge, .amountText = "abc", .day = today}, {}, {},
         {.amount = "Enter a valid amount"}, {}, 0},
        {"a refund needs a reason", 0, {.kind = LedgerEntryChoice::refund, .amountText = "10", .description = "  ", .day = today},
         "Balance after: 10", "This is more than the patient's credit: it leaves them owing 10.",
         {.description = "Say why — it prints on the statement."}, {}, 0},
        {"no kind", 0, {.amountText = "10", .day = today}, {}, {}, {.kind = "Choose what kind of entry this is."}, {}, 0},
        {"a later day", 0, {.kind = LedgerEntryChoice::charge, .amountText = "10", .day = today.addDays(1)},
         "Balance after: 10", {}, {.date = "An entry can't be dated in the future."}, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LedgerAfterLines lines = ledgerAfterLines(enTexts(), row.balance, row.draft, money);
        EXPECT_EQ(lines.after, row.after);
        EXPECT_EQ(lines.overshoot, row.overshoot);
        const LedgerEntryMessages messages = ledgerEntryMessages(enTexts(), row.draft, now);
        EXPECT_EQ(messages, row.messages);
        if (messages.clear()) {
            const LedgerEntry e = ledgerEntryFromDraft(row.draft, QStringLiteral("id"), QStringLiteral("p1"), now);
            EXPECT_EQ(e.type, row.type);
            EXPECT_DOUBLE_EQ(e.amount, row.amount);
            EXPECT_EQ(e.date, now);
        }
    }
    // the Persian texts of the first row
    const LedgerEntryDraft discount{.kind = LedgerEntryChoice::discount, .amountText = "1500000", .description = "x", .day = today};
    const LedgerAfterLines faLines = ledgerAfterLines(faTexts(), 1000000, discount, faMoney);
    EXPECT_EQ(faLines.after, QStringLiteral("بستانکاری پس از ثبت: ۵۰۰٬۰۰۰ ریال"));
    EXPECT_EQ(faLines.overshoot, QStringLiteral("این بیش از بدهی بیمار است و ۵۰۰٬۰۰۰ ریال بستانکاری برای او می\u200Cماند."));
    EXPECT_EQ(ledgerEntryMessages(faTexts(), {.kind = LedgerEntryChoice::discount, .amountText = "5", .day = today}, now).description,
              QStringLiteral("دلیل را بنویسید؛ روی صورت\u200Cحساب چاپ می\u200Cشود."));
    // an earlier day stores 12:00 of it
    const LedgerEntry earlier = ledgerEntryFromDraft(
        {.kind = LedgerEntryChoice::charge, .amountText = "5", .day = today.addDays(-3)}, "id", "p1", now);
    EXPECT_EQ(earlier.date, QDateTime(today.addDays(-3), QTime(12, 0)));
}
