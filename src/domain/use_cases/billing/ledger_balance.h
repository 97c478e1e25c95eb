#pragma once

#include "core/errors/app_exception.h"
#include "domain/entities/appointment.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/billing/money_rounding.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvik {

// Sign: a "Charge" raises the balance, every other type lowers it; a positive balance is owed by the
// patient, a negative one is a credit.

// What the ledger screen's entry dialog offers, and how each is stored.
enum class LedgerEntryChoice { charge, payment, refund, discount };
QString ledgerTypeFor(LedgerEntryChoice choice);
// The stored amount for a typed amount: a refund is a negative payment.
double ledgerAmountFor(LedgerEntryChoice choice, double typed);

enum class LedgerEntryProblem { notFinite, negativeCharge, negativeAdjustment };
QString ledgerEntryProblemName(LedgerEntryProblem problem);

// A new entry the ledger refuses to write.
class InvalidLedgerEntry : public AppException {
public:
    InvalidLedgerEntry(QString id, LedgerEntryProblem problem);
    const QString &id() const { return id_; }
    LedgerEntryProblem problem() const { return problem_; }

private:
    QString id_;
    LedgerEntryProblem problem_;
};

// A member who is not an owner or manager tried to void an entry.
class LedgerVoidNeedsAdmin : public AppException {
public:
    explicit LedgerVoidNeedsAdmin(QString id);
    const QString &id() const { return id_; }

private:
    QString id_;
};

// Derived ids, written and parsed here only.
inline const QString kPlanChargePrefix = QStringLiteral("tp-");
inline const QString kReversalPrefix = QStringLiteral("rev-");
inline const QString kRequestPaymentPrefix = QStringLiteral("pr-");
inline const QString kClaimPaymentPrefix = QStringLiteral("claim-");

// "tp-" + the plan item id: the charge of a completed plan line.
QString planChargeIdFor(const QString &planItemId);
QString ledgerReversalIdFor(const QString &id);
bool isLedgerReversal(const LedgerEntry &entry);
bool isRequestPaymentEntryId(const QString &id);

double ledgerDelta(const LedgerEntry &entry);
// Rounded; reversal pairs stay in (a cancelling pair sums to zero anyway).
double ledgerBalance(const QList<LedgerEntry> &entries);
LedgerKind ledgerKindOf(const LedgerEntry &entry);
std::optional<LedgerEntryProblem> ledgerEntryProblem(const LedgerEntry &entry);

// The entry that takes `entry` back, dated `at`: a charge becomes an adjustment of the same amount,
// any other type keeps its type with the amount negated.
LedgerEntry ledgerReversalOf(const LedgerEntry &entry, const QDateTime &at);
// Ids that have a reversal among the entries.
QSet<QString> reversedLedgerIds(const QList<LedgerEntry> &entries);

// Ids of reversal pairs that cancel exactly (after rounding); index = id to signed amount, later
// items of one id winning. The generic form serves ledger entries and the analytics' own rows.
QSet<QString> reversedPairIdsOf(const QHash<QString, double> &signedAmountById);
template <class T, class IdOf, class AmountOf>
QSet<QString> reversedPairIds(const QList<T> &items, IdOf idOf, AmountOf signedAmountOf)
{
    QHash<QString, double> index;
    index.reserve(items.size());
    for (const T &item : items)
        index.insert(idOf(item), signedAmountOf(item));
    return reversedPairIdsOf(index);
}
// The entries without the cancelling pairs, order kept.
QList<LedgerEntry> withoutReversalPairs(const QList<LedgerEntry> &entries);

// The id without one "rev-" prefix.
QString ledgerOriginalId(const LedgerEntry &entry);
// The payment request a ("rev-" of a) "pr-" payment id belongs to: the first id r with the rest equal
// to "pr-" + r or beginning "pr-" + r + "-".
std::optional<QString> requestIdOfPayment(const QString &entryId, const QStringList &requestIds);

enum class LedgerCorrectionAction { reverse, voidEntry };
enum class LedgerCorrectionBlock { planCharge, claimPayment, paymentRequest, alreadyReversed, reversalNeedsAdmin };

// Exactly one of the two is set.
struct LedgerCorrection {
    std::optional<LedgerCorrectionAction> action;
    std::optional<LedgerCorrectionBlock> block;
    bool operator==(const LedgerCorrection &) const = default;
};

// requestLinkedIds: the ledger ids the patient's payment requests record as their payment;
// reversedIds: reversedLedgerIds of the patient's entries.
LedgerCorrection ledgerCorrectionFor(const LedgerEntry &entry, bool isAdmin, const QSet<QString> &requestLinkedIds,
                                     const QSet<QString> &reversedIds);

// `now` itself for today's day, else 12:00 local time on the day.
QDateTime ledgerEntryDate(const QDate &day, const QDateTime &now);
bool isFutureLedgerDay(const QDate &day, const QDateTime &now);

// The provider of the latest-starting matching appointment that has a provider (the first met on equal
// starts), or none.
std::optional<QString> latestAppointmentProvider(const QList<Appointment> &appointments,
                                                 const std::function<bool(const Appointment &)> &matches);

// The provider proposed for a new entry: today's arrived visit, else a completed one that has
// started, else today's open one (not cancelled, not missed); only providers the test accepts.
std::optional<QString> defaultLedgerProvider(const QList<Appointment> &appointments,
                                             const std::function<bool(const QString &)> &acceptsProvider,
                                             const QDateTime &now);

struct StatementTotals;

// A household's money: sums of the members' due, awaited and credit.
struct FamilyBalance {
    double due = 0;
    double awaitingInsurance = 0;
    double credit = 0;
    bool includesArchived = false; // an archived member still adds money to these sums

    // Members without totals are skipped.
    static FamilyBalance of(const QList<Patient> &members, const QHash<QString, StatementTotals> &totalsByPatient);
};

} // namespace orvik
