#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// One live ledger row as the aging reads it. Callers take cancelling reversal pairs out first.
struct ArLedgerEntry {
    QString patientId;
    QString type; // "Charge" or another ledger type
    double amount = 0;
    QDateTime date;
};

// The unpaid remainder of one charge.
struct ArResidue {
    QString patientId;
    double amount = 0;
    int ageDays = 0; // whole days since the charge, cut toward zero
};

struct ArPatientAging {
    QString patientId;
    double current = 0; // 0 to 30 days
    double days31to60 = 0;
    double days61to90 = 0;
    double over90 = 0;
};

struct ArPatientOverdue {
    QString patientId;
    double amount = 0;
};

// The clinic's aging; `aged` is false when only a total is known (then `current` holds all of it).
struct ArAging {
    double current = 0;
    double days31to60 = 0;
    double days61to90 = 0;
    double over90 = 0;
    double total = 0;
    bool aged = true;

    static ArAging unaged(double total);
    bool operator==(const ArAging &) const = default;
};
size_t qHash(const ArAging &aging, size_t seed = 0);

// Payments and credits go to each patient's oldest charges first; what remains above half a cent is a
// residue. A patient's surplus credit goes nowhere.
QList<ArResidue> arResidues(const QList<ArLedgerEntry> &rows, const QDateTime &now);
// Per patient in the order of their first residue; patients owing half a cent or less left out.
QList<ArPatientAging> ageReceivablesByPatient(const QList<ArLedgerEntry> &rows, const QDateTime &now);
// Without rows the aging is ArAging::unaged(totalOutstanding); the caller must give that total
// (StateError otherwise).
ArAging ageReceivables(const QDateTime &now, const std::optional<QList<ArLedgerEntry>> &rows,
                       std::optional<double> totalOutstanding = std::nullopt);
// What each patient owes on charges older than `days`.
QList<ArPatientOverdue> overdueByPatient(const QList<ArLedgerEntry> &rows, const QDateTime &now, int days);

} // namespace orvik
