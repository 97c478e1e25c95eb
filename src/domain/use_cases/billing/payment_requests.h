#pragma once

#include "core/json/ordered_json.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/payment_request.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

struct PaymentRequestStatus {
    static inline const QString pending = QStringLiteral("pending");
    static inline const QString paid = QStringLiteral("paid");
    static inline const QString cancelled = QStringLiteral("cancelled");
};

enum class AmountProblem { invalid, overRequested };

// How a paid request's payment stands on the ledger.
enum class RequestPaymentStanding { notOnLedger, onLedger, takenBack };

// The figures printed on a receipt.
struct PaymentReceipt {
    QString reference;
    QString patientName;
    QString clinicName;
    double amountPaid = 0;
    std::optional<QString> note;
    QDateTime date;
    QString number; // "R-" + 8 upper-case hex digits
    std::optional<double> requestedAmount; // only when it differs from the amount paid
    double balanceAfter = 0;
};

// A request's e-mail: the subject and the template payload for the messaging sender.
struct PaymentRequestEmail {
    QString subject;
    json::Object payload; // "kind", "message", "patientName" (only when not empty)
};

// "PR-" + the id's first six hex digits upper-cased, right-padded with "0".
QString paymentReference(const QString &requestId);
// The first of at most 32 draws whose reference is free; the 32nd draw without the test.
QString pickRequestId(const QSet<QString> &referencesInUse, const std::function<QString()> &uuidV4);

std::optional<AmountProblem> checkRequestAmount(std::optional<double> amount);
// Paying less than requested is allowed; more than half a cent over is not.
std::optional<AmountProblem> checkReceivedAmount(std::optional<double> amount, double requested);
// Now for today, 12:00 local for an earlier day, none for a future day.
std::optional<QDateTime> receivedAtFor(const QDate &day, const QDateTime &now);

// "pr-" + R in round 0, "pr-" + R + "-" + n in round n.
QString paymentEntryIdFor(const QString &requestId, int round = 0);
bool isPaymentEntryIdOf(const QString &requestId, const QString &ledgerId);
// The first round whose payment has not been reversed.
int paymentRound(const QString &requestId, const QSet<QString> &ledgerIds);
// A payment of an unpaid request that is on the ledger and not reversed (another device changed it).
std::optional<LedgerEntry> strayRequestPayment(const PaymentRequest &request, const QList<LedgerEntry> &entries);

LedgerEntry ledgerPaymentForRequest(const PaymentRequest &request, const QString &ledgerId, const QDateTime &receivedAt,
                                    double amount);
// The reference, then " · " and the trimmed note when there is one.
QString storedPaymentDescription(const PaymentRequest &request);

bool canMarkPaid(const QString &status);
bool canDelete(const QString &status);
bool canUndoReceived(const QString &status);

RequestPaymentStanding requestPaymentStanding(const PaymentRequest &request, const QList<LedgerEntry> &entries);
// The request points to a payment with an ordinary (not "pr-") id.
bool linksLegacyPayment(const PaymentRequest &request);
// A legacy payment can only go by an admin voiding it while it is on the ledger.
bool undoReceivedLocked(const PaymentRequest &request, RequestPaymentStanding standing, bool isAdmin);
// Pending again, without its payment and payment time.
PaymentRequest reopenedRequest(const PaymentRequest &request);

PaymentReceipt buildPaymentReceipt(const PaymentRequest &request, const QString &clinicName,
                                   const QList<LedgerEntry> &entries, const QString &patientName,
                                   const LedgerEntry &payment);
PaymentReceipt buildLedgerPaymentReceipt(const LedgerEntry &payment, const QString &clinicName,
                                         const QList<LedgerEntry> &entries, const QString &patientName,
                                         const QString &reference = QString());
// "R-" + FNV-1a 32 of the id's UTF-16 code units, 8 upper-case hex digits.
QString receiptNumber(const QString &ledgerId);
// Undoes storedPaymentDescription: the note without the leading reference and "· ".
std::optional<QString> receiptNoteFor(const QString &description, const QString &reference);
// The balance just after the payment: entries dated after it do not count, those at the same moment do.
double balanceAfter(const LedgerEntry &payment, const QList<LedgerEntry> &entries);

// Whether the e-mail goes out in Persian: the code trimmed and lower-cased begins with "fa"; the
// fallback for an empty code.
bool paymentRequestEmailInPersian(const QString &localeCode, bool fallback);
PaymentRequestEmail paymentRequestEmailPayload(const QString &amountText, bool persian, const QString &note,
                                               const QString &patientName, const QString &reference);

// The sum of the pending requests' amounts without a stray payment (finite, above zero), rounded.
double openRequestedAmount(const QList<PaymentRequest> &requests, const QList<LedgerEntry> &entries);

} // namespace orvik
