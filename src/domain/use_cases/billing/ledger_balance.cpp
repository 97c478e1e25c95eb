#include "domain/use_cases/billing/ledger_balance.h"

#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/statement_totals.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

const QString kCharge = QStringLiteral("Charge");
const QString kPayment = QStringLiteral("Payment");
const QString kAdjustment = QStringLiteral("Adjustment");

bool sameLocalDay(const QDateTime &a, const QDateTime &b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

} // namespace

QString ledgerTypeFor(LedgerEntryChoice choice)
{
    switch (choice) {
    case LedgerEntryChoice::charge: return kCharge;
    case LedgerEntryChoice::payment:
    case LedgerEntryChoice::refund: return kPayment;
    case LedgerEntryChoice::discount: break;
    }
    return kAdjustment;
}

double ledgerAmountFor(LedgerEntryChoice choice, double typed)
{
    return choice == LedgerEntryChoice::refund ? -typed : typed;
}

QString ledgerEntryProblemName(LedgerEntryProblem problem)
{
    switch (problem) {
    case LedgerEntryProblem::notFinite: return QStringLiteral("notFinite");
    case LedgerEntryProblem::negativeCharge: return QStringLiteral("negativeCharge");
    case LedgerEntryProblem::negativeAdjustment: break;
    }
    return QStringLiteral("negativeAdjustment");
}

InvalidLedgerEntry::InvalidLedgerEntry(QString id, LedgerEntryProblem problem)
    : AppException(QStringLiteral("InvalidLedgerEntry: ") + id + QStringLiteral(" (") + ledgerEntryProblemName(problem)
                   + QLatin1Char(')')),
      id_(std::move(id)), problem_(problem)
{
}

LedgerVoidNeedsAdmin::LedgerVoidNeedsAdmin(QString id)
    : AppException(QStringLiteral("LedgerVoidNeedsAdmin: ") + id), id_(std::move(id))
{
}

QString planChargeIdFor(const QString &planItemId)
{
    return kPlanChargePrefix + planItemId;
}

QString ledgerReversalIdFor(const QString &id)
{
    return kReversalPrefix + id;
}

bool isLedgerReversal(const LedgerEntry &entry)
{
    return entry.id.startsWith(kReversalPrefix);
}

bool isRequestPaymentEntryId(const QString &id)
{
    return id.startsWith(kRequestPaymentPrefix);
}

double ledgerDelta(const LedgerEntry &entry)
{
    return entry.type == kCharge ? entry.amount : -entry.amount;
}

double ledgerBalance(const QList<LedgerEntry> &entries)
{
    double sum = 0;
    for (const LedgerEntry &e : entries)
        sum += ledgerDelta(e);
    return roundMoney(sum);
}

LedgerKind ledgerKindOf(const LedgerEntry &entry)
{
    const bool negative = entry.amount < 0; // NaN is not below zero
    const bool reversal = isLedgerReversal(entry);
    if (entry.type == kCharge)
        return LedgerKind::charge;
    if (entry.type == kPayment) {
        if (reversal)
            return negative ? LedgerKind::paymentReversal : LedgerKind::refundReversal;
        return negative ? LedgerKind::refund : LedgerKind::payment;
    }
    if (reversal)
        return negative ? LedgerKind::discountReversal : LedgerKind::chargeReversal;
    return negative ? LedgerKind::debitAdjustment : LedgerKind::discount;
}

std::optional<LedgerEntryProblem> ledgerEntryProblem(const LedgerEntry &entry)
{
    if (!std::isfinite(entry.amount))
        return LedgerEntryProblem::notFinite;
    if (entry.type == kCharge && entry.amount < 0)
        return LedgerEntryProblem::negativeCharge;
    if (entry.type == kAdjustment && entry.amount < 0 && !isLedgerReversal(entry))
        return LedgerEntryProblem::negativeAdjustment;
    return std::nullopt;
}

LedgerEntry ledgerReversalOf(const LedgerEntry &entry, const QDateTime &at)
{
    LedgerEntry r;
    r.id = ledgerReversalIdFor(entry.id);
    r.patientId = entry.patientId;
    r.description = entry.description;
    r.providerId = entry.providerId;
    r.date = at;
    if (entry.type == kCharge) {
        r.type = kAdjustment;
        r.amount = entry.amount;
    } else {
        r.type = entry.type;
        r.amount = -entry.amount;
    }
    return r;
}

QSet<QString> reversedLedgerIds(const QList<LedgerEntry> &entries)
{
    QSet<QString> ids;
    for (const LedgerEntry &e : entries)
        if (isLedgerReversal(e))
            ids.insert(e.id.mid(kReversalPrefix.size()));
    return ids;
}

QSet<QString> reversedPairIdsOf(const QHash<QString, double> &signedAmountById)
{
    QStringList reversals;
    for (auto it = signedAmountById.cbegin(); it != signedAmountById.cend(); ++it)
        if (it.key().startsWith(kReversalPrefix))
            reversals.append(it.key());
    // longest first: a reversal of a reversal pairs with the reversal it undoes, so the first entry stands
    std::sort(reversals.begin(), reversals.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });

    QSet<QString> paired;
    for (const QString &rev : reversals) {
        if (paired.contains(rev))
            continue;
        const QString original = rev.mid(kReversalPrefix.size());
        const auto it = signedAmountById.constFind(original);
        if (it == signedAmountById.cend() || paired.contains(original))
            continue;
        if (roundMoney(*it + signedAmountById.value(rev)) == 0.0) {
            paired.insert(rev);
            paired.insert(original);
        }
    }
    return paired;
}

QList<LedgerEntry> withoutReversalPairs(const QList<LedgerEntry> &entries)
{
    const QSet<QString> pairs = reversedPairIds(
        entries, [](const LedgerEntry &e) { return e.id; }, ledgerDelta);
    if (pairs.isEmpty())
        return entries;
    QList<LedgerEntry> kept;
    for (const LedgerEntry &e : entries)
        if (!pairs.contains(e.id))
            kept.append(e);
    return kept;
}

QString ledgerOriginalId(const LedgerEntry &entry)
{
    return isLedgerReversal(entry) ? entry.id.mid(kReversalPrefix.size()) : entry.id;
}

std::optional<QString> requestIdOfPayment(const QString &entryId, const QStringList &requestIds)
{
    const QString rest = entryId.startsWith(kReversalPrefix) ? entryId.mid(kReversalPrefix.size()) : entryId;
    if (!rest.startsWith(kRequestPaymentPrefix))
        return std::nullopt;
    for (const QString &r : requestIds) {
        const QString id = kRequestPaymentPrefix + r;
        if (rest == id || rest.startsWith(id + QLatin1Char('-')))
            return r;
    }
    return std::nullopt;
}

LedgerCorrection ledgerCorrectionFor(const LedgerEntry &entry, bool isAdmin, const QSet<QString> &requestLinkedIds,
                                     const QSet<QString> &reversedIds)
{
    const auto block = [](LedgerCorrectionBlock b) { return LedgerCorrection{std::nullopt, b}; };
    const auto action = [](LedgerCorrectionAction a) { return LedgerCorrection{a, std::nullopt}; };
    const QString base = ledgerOriginalId(entry);
    const bool reversed = reversedIds.contains(entry.id);
    if (base.startsWith(kPlanChargePrefix))
        return block(LedgerCorrectionBlock::planCharge);
    if (base.startsWith(kClaimPaymentPrefix))
        return block(LedgerCorrectionBlock::claimPayment);
    if (requestLinkedIds.contains(base))
        return block(LedgerCorrectionBlock::paymentRequest);
    if (base.startsWith(kRequestPaymentPrefix))
        return block(reversed ? LedgerCorrectionBlock::alreadyReversed : LedgerCorrectionBlock::paymentRequest);
    if (reversed)
        return block(LedgerCorrectionBlock::alreadyReversed);
    if (isAdmin)
        return action(LedgerCorrectionAction::voidEntry);
    if (isLedgerReversal(entry))
        return block(LedgerCorrectionBlock::reversalNeedsAdmin);
    return action(LedgerCorrectionAction::reverse);
}

QDateTime ledgerEntryDate(const QDate &day, const QDateTime &now)
{
    if (day == now.toLocalTime().date())
        return now;
    return QDateTime(day, QTime(12, 0), Qt::LocalTime);
}

bool isFutureLedgerDay(const QDate &day, const QDateTime &now)
{
    return day > now.toLocalTime().date();
}

std::optional<QString> latestAppointmentProvider(const QList<Appointment> &appointments,
                                                 const std::function<bool(const Appointment &)> &matches)
{
    const Appointment *best = nullptr;
    for (const Appointment &a : appointments) {
        if (!a.providerId || a.providerId->isEmpty() || !matches(a))
            continue;
        if (!best || a.startTime > best->startTime)
            best = &a;
    }
    return best ? best->providerId : std::nullopt;
}

std::optional<QString> defaultLedgerProvider(const QList<Appointment> &appointments,
                                             const std::function<bool(const QString &)> &acceptsProvider,
                                             const QDateTime &now)
{
    const auto latest = [&](const std::function<bool(const Appointment &)> &matches) {
        return latestAppointmentProvider(
            appointments, [&](const Appointment &a) { return acceptsProvider(*a.providerId) && matches(a); });
    };
    if (auto p = latest([&](const Appointment &a) {
            return sameLocalDay(a.startTime, now) && VisitStatus::hasArrived(a.visitStatus);
        }))
        return p;
    if (auto p = latest(
            [&](const Appointment &a) { return VisitStatus::countsAsCompleted(a.visitStatus) && a.startTime <= now; }))
        return p;
    return latest([&](const Appointment &a) {
        const QString s = VisitStatus::normalize(a.visitStatus);
        return sameLocalDay(a.startTime, now) && s != VisitStatus::cancelled && s != VisitStatus::noShow;
    });
}

FamilyBalance FamilyBalance::of(const QList<Patient> &members, const QHash<QString, StatementTotals> &totalsByPatient)
{
    FamilyBalance f;
    for (const Patient &p : members) {
        const auto it = totalsByPatient.constFind(p.id);
        if (it == totalsByPatient.cend())
            continue;
        const double due = it->due();
        const double credit = it->credit();
        const double awaited = it->awaitingInsurance;
        f.due += due;
        f.credit += credit;
        f.awaitingInsurance += awaited;
        if (PatientStatus::normalize(p.status) == PatientStatus::archived && (due > 0 || credit > 0 || awaited > 0))
            f.includesArchived = true;
    }
    f.due = roundMoney(f.due);
    f.credit = roundMoney(f.credit);
    f.awaitingInsurance = roundMoney(f.awaitingInsurance);
    return f;
}

} // namespace orvik
