#include "domain/use_cases/billing/payment_requests.h"

#include "domain/use_cases/billing/ledger_balance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvik {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

const QString kMiddleDot = QStringLiteral(" \u00B7 ");

} // namespace

QString paymentReference(const QString &requestId)
{
    QString hex;
    for (QChar c : requestId)
        if (isHexDigit(c))
            hex.append(c);
    hex = hex.toUpper();
    if (hex.isEmpty())
        hex = QStringLiteral("000000");
    return QStringLiteral("PR-") + hex.leftJustified(6, QLatin1Char('0'), true);
}

QString pickRequestId(const QSet<QString> &referencesInUse, const std::function<QString()> &uuidV4)
{
    constexpr int kDraws = 32;
    for (int draw = 1;; ++draw) {
        QString id = uuidV4();
        if (draw == kDraws || !referencesInUse.contains(paymentReference(id)))
            return id;
    }
}

std::optional<AmountProblem> checkRequestAmount(std::optional<double> amount)
{
    if (!amount || !std::isfinite(*amount) || *amount <= 0)
        return AmountProblem::invalid;
    return std::nullopt;
}

std::optional<AmountProblem> checkReceivedAmount(std::optional<double> amount, double requested)
{
    if (const auto problem = checkRequestAmount(amount))
        return problem;
    if (*amount - requested > kMoneyZero)
        return AmountProblem::overRequested;
    return std::nullopt;
}

std::optional<QDateTime> receivedAtFor(const QDate &day, const QDateTime &now)
{
    if (isFutureLedgerDay(day, now))
        return std::nullopt;
    return ledgerEntryDate(day, now);
}

QString paymentEntryIdFor(const QString &requestId, int round)
{
    const QString base = kRequestPaymentPrefix + requestId;
    return round == 0 ? base : base + QLatin1Char('-') + QString::number(round);
}

bool isPaymentEntryIdOf(const QString &requestId, const QString &ledgerId)
{
    const QString base = kRequestPaymentPrefix + requestId;
    if (ledgerId == base)
        return true;
    if (!ledgerId.startsWith(base + QLatin1Char('-')))
        return false;
    const QStringView rest = QStringView(ledgerId).mid(base.size() + 1);
    return !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int paymentRound(const QString &requestId, const QSet<QString> &ledgerIds)
{
    int n = 0;
    while (ledgerIds.contains(ledgerReversalIdFor(paymentEntryIdFor(requestId, n))))
        ++n;
    return n;
}

std::optional<LedgerEntry> strayRequestPayment(const PaymentRequest &request, const QList<LedgerEntry> &entries)
{
    if (request.status == PaymentRequestStatus::paid)
        return std::nullopt;
    const QSet<QString> reversed = reversedLedgerIds(entries);
    for (const LedgerEntry &e : entries)
        if (isPaymentEntryIdOf(request.id, e.id) && !reversed.contains(e.id))
            return e;
    return std::nullopt;
}

LedgerEntry ledgerPaymentForRequest(const PaymentRequest &request, const QString &ledgerId, const QDateTime &receivedAt,
                                    double amount)
{
    LedgerEntry e;
    e.id = ledgerId;
    e.patientId = request.patientId;
    e.type = QStringLiteral("Payment");
    e.amount = amount;
    e.date = receivedAt;
    e.description = storedPaymentDescription(request);
    return e;
}

QString storedPaymentDescription(const PaymentRequest &request)
{
    const QString note = request.note.trimmed();
    return note.isEmpty() ? request.reference : request.reference + kMiddleDot + note;
}

bool canMarkPaid(const QString &status)
{
    return status == PaymentRequestStatus::pending;
}
bool canDelete(const QString &status)
{
    return status != PaymentRequestStatus::paid;
}
bool canUndoReceived(const QString &status)
{
    return status == PaymentRequestStatus::paid;
}

RequestPaymentStanding requestPaymentStanding(const PaymentRequest &request, const QList<LedgerEntry> &entries)
{
    if (!request.ledgerEntryId)
        return RequestPaymentStanding::notOnLedger;
    const QString &id = *request.ledgerEntryId;
    const QString reversal = ledgerReversalIdFor(id);
    bool onLedger = false, reversed = false;
    for (const LedgerEntry &e : entries) {
        onLedger = onLedger || e.id == id;
        reversed = reversed || e.id == reversal;
    }
    if (!onLedger)
        return RequestPaymentStanding::notOnLedger;
    return reversed ? RequestPaymentStanding::takenBack : RequestPaymentStanding::onLedger;
}

bool linksLegacyPayment(const PaymentRequest &request)
{
    return request.ledgerEntryId && !request.ledgerEntryId->startsWith(kRequestPaymentPrefix);
}

bool undoReceivedLocked(const PaymentRequest &request, RequestPaymentStanding standing, bool isAdmin)
{
    if (!linksLegacyPayment(request))
        return false;
    return !(isAdmin && standing == RequestPaymentStanding::onLedger);
}

PaymentRequest reopenedRequest(const PaymentRequest &request)
{
    PaymentRequest r = request;
    r.status = PaymentRequestStatus::pending;
    r.ledgerEntryId.reset();
    r.paidAt.reset();
    return r;
}

QString receiptNumber(const QString &ledgerId)
{
    std::uint32_t hash = 0x811C9DC5u;
    for (QChar unit : ledgerId) {
        hash ^= unit.unicode();
        hash *= 0x01000193u;
    }
    return QStringLiteral("R-") + QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QString> receiptNoteFor(const QString &description, const QString &reference)
{
    QString rest = description.trimmed();
    const QString ref = reference.trimmed();
    if (!ref.isEmpty() && rest.startsWith(ref)) {
        rest = rest.mid(ref.size()).trimmed();
        if (rest.startsWith(QStringLiteral("\u00B7 ")))
            rest = rest.mid(2);
    }
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

double balanceAfter(const LedgerEntry &payment, const QList<LedgerEntry> &entries)
{
    QList<LedgerEntry> before;
    for (const LedgerEntry &e : entries)
        if (e.id != payment.id && !(e.date > payment.date))
            before.append(e);
    before.append(payment);
    return ledgerBalance(before);
}

PaymentReceipt buildPaymentReceipt(const PaymentRequest &request, const QString &clinicName,
                                   const QList<LedgerEntry> &entries, const QString &patientName,
                                   const LedgerEntry &payment)
{
    PaymentReceipt r;
    r.reference = request.reference;
    r.patientName = patientName;
    r.clinicName = clinicName;
    r.amountPaid = payment.amount;
    const QString note = request.note.trimmed();
    if (!note.isEmpty())
        r.note = note;
    r.date = payment.date;
    r.number = receiptNumber(payment.id);
    if (std::abs(request.amount - payment.amount) > kMoneyZero)
        r.requestedAmount = request.amount;
    r.balanceAfter = balanceAfter(payment, entries);
    return r;
}

PaymentReceipt buildLedgerPaymentReceipt(const LedgerEntry &payment, const QString &clinicName,
                                         const QList<LedgerEntry> &entries, const QString &patientName,
                                         const QString &reference)
{
    PaymentReceipt r;
    r.reference = reference;
    r.patientName = patientName;
    r.clinicName = clinicName;
    r.amountPaid = payment.amount;
    r.note = receiptNoteFor(payment.description, reference);
    r.date = payment.date;
    r.number = receiptNumber(payment.id);
    r.balanceAfter = balanceAfter(payment, entries);
    return r;
}

bool paymentRequestEmailInPersian(const QString &localeCode, bool fallback)
{
    const QString code = localeCode.trimmed().toLower();
    return code.isEmpty() ? fallback : code.startsWith(QLatin1String("fa"));
}

PaymentRequestEmail paymentRequestEmailPayload(const QString &amountText, bool persian, const QString &note,
                                               const QString &patientName, const QString &reference)
{
    const QString forWhat = note.trimmed();
    const QString name = patientName.trimmed();
    QStringList lines;
    PaymentRequestEmail email;
    if (persian) {
        email.subject = QStringLiteral("درخواست پرداخت");
        lines << QStringLiteral("درخواست پرداخت مبلغ ") + amountText;
        if (!forWhat.isEmpty())
            lines << QStringLiteral("بابت: ") + forWhat;
        lines << QStringLiteral("لطفاً هنگام پرداخت، کد پیگیری \u2066") + reference
                + QStringLiteral("\u2069 را ذکر کنید تا پرداخت شما شناسایی شود.");
        lines << QStringLiteral("برای هماهنگی روش پرداخت با مطب تماس بگیرید.");
    } else {
        email.subject = QStringLiteral("Payment request");
        lines << QStringLiteral("A payment of ") + amountText + QStringLiteral(" has been requested.");
        if (!forWhat.isEmpty())
            lines << QStringLiteral("For: ") + forWhat;
        lines << QStringLiteral("Please quote reference ") + reference
                + QStringLiteral(" with your payment so we can match it to your account.");
        lines << QStringLiteral("Contact the clinic to arrange your preferred payment method.");
    }
    email.payload.insert(QStringLiteral("kind"), QStringLiteral("paymentRequest"));
    email.payload.insert(QStringLiteral("message"), lines.join(QLatin1Char('\n')));
    if (!name.isEmpty())
        email.payload.insert(QStringLiteral("patientName"), name);
    return email;
}

double openRequestedAmount(const QList<PaymentRequest> &requests, const QList<LedgerEntry> &entries)
{
    double sum = 0;
    for (const PaymentRequest &r : requests)
        if (r.status == PaymentRequestStatus::pending && std::isfinite(r.amount) && r.amount > 0
            && !strayRequestPayment(r, entries))
            sum += r.amount;
    return roundMoney(sum);
}

} // namespace orvik
