#include "domain/use_cases/billing/ar_aging.h"

#include "core/errors/app_exception.h"
#include "domain/use_cases/billing/money_rounding.h"

#include <QHash>
#include <QHashFunctions>

#include <algorithm>

namespace orvik {

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Sums per patient in the order each patient first gets one.
template <class Value>
struct OrderedSums {
    QStringList order;
    QHash<QString, Value> sums;

    Value &at(const QString &patientId)
    {
        auto it = sums.find(patientId);
        if (it == sums.end()) {
            order.append(patientId);
            it = sums.insert(patientId, Value{});
        }
        return *it;
    }
};

} // namespace

ArAging ArAging::unaged(double total)
{
    return {total, 0, 0, 0, total, false};
}

size_t qHash(const ArAging &a, size_t seed)
{
    return qHashMulti(seed, a.current, a.days31to60, a.days61to90, a.over90, a.total, a.aged);
}

QList<ArResidue> arResidues(const QList<ArLedgerEntry> &rows, const QDateTime &now)
{
    QStringList patients;
    QHash<QString, QList<const ArLedgerEntry *>> charges;
    QHash<QString, double> credits;
    for (const ArLedgerEntry &r : rows) {
        if (!charges.contains(r.patientId) && !credits.contains(r.patientId))
            patients.append(r.patientId);
        if (r.type == QLatin1String("Charge"))
            charges[r.patientId].append(&r);
        else
            credits[r.patientId] += r.amount;
    }

    QList<ArResidue> residues;
    for (const QString &patient : patients) {
        auto it = charges.find(patient);
        if (it == charges.end())
            continue;
        QList<const ArLedgerEntry *> &list = *it;
        std::stable_sort(list.begin(), list.end(),
                         [](const ArLedgerEntry *a, const ArLedgerEntry *b) { return a->date < b->date; });
        double credit = credits.value(patient, 0.0);
        for (const ArLedgerEntry *c : list) {
            double remaining = c->amount;
            if (credit > 0) {
                const double applied = std::min(credit, remaining);
                credit -= applied;
                remaining -= applied;
            }
            if (remaining > kMoneyZero)
                residues.append({patient, remaining, static_cast<int>(c->date.msecsTo(now) / kDayMs)});
        }
    }
    return residues;
}

QList<ArPatientAging> ageReceivablesByPatient(const QList<ArLedgerEntry> &rows, const QDateTime &now)
{
    OrderedSums<ArPatientAging> byPatient;
    for (const ArResidue &r : arResidues(rows, now)) {
        ArPatientAging &a = byPatient.at(r.patientId);
        a.patientId = r.patientId;
        if (r.ageDays <= 30)
            a.current += r.amount;
        else if (r.ageDays <= 60)
            a.days31to60 += r.amount;
        else if (r.ageDays <= 90)
            a.days61to90 += r.amount;
        else
            a.over90 += r.amount;
    }
    QList<ArPatientAging> out;
    for (const QString &p : byPatient.order) {
        const ArPatientAging &a = byPatient.sums[p];
        if (a.current + a.days31to60 + a.days61to90 + a.over90 > kMoneyZero)
            out.append(a);
    }
    return out;
}

ArAging ageReceivables(const QDateTime &now, const std::optional<QList<ArLedgerEntry>> &rows,
                       std::optional<double> totalOutstanding)
{
    if (!rows) {
        if (!totalOutstanding)
            throw StateError(QStringLiteral("ageReceivables needs totalOutstanding when no ledger rows are given"));
        return ArAging::unaged(*totalOutstanding);
    }
    ArAging sum{0, 0, 0, 0, 0, true};
    for (const ArPatientAging &a : ageReceivablesByPatient(*rows, now)) {
        sum.current += a.current;
        sum.days31to60 += a.days31to60;
        sum.days61to90 += a.days61to90;
        sum.over90 += a.over90;
    }
    sum.total = sum.current + sum.days31to60 + sum.days61to90 + sum.over90;
    return sum;
}

QList<ArPatientOverdue> overdueByPatient(const QList<ArLedgerEntry> &rows, const QDateTime &now, int days)
{
    OrderedSums<double> byPatient;
    for (const ArResidue &r : arResidues(rows, now))
        if (r.ageDays > days)
            byPatient.at(r.patientId) += r.amount;
    QList<ArPatientOverdue> out;
    for (const QString &p : byPatient.order) {
        const double amount = byPatient.sums[p];
        if (amount > kMoneyZero)
            out.append({p, amount});
    }
    return out;
}

} // namespace orvik
