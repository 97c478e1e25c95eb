#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/appointment.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

namespace orvik::test {

// Local wall-clock times, so the day rules hold in whatever zone the tests run.
inline QDateTime localAt(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

inline LedgerEntry entry(const char *id, const char *type, double amount, QDateTime date = localAt(2026, 1, 10),
                         const char *patientId = "p1")
{
    LedgerEntry e;
    e.id = QString::fromUtf8(id);
    e.patientId = QString::fromUtf8(patientId);
    e.type = QString::fromUtf8(type);
    e.amount = amount;
    e.date = std::move(date);
    return e;
}

inline InsuranceClaim claim(const char *id, const char *status, std::optional<double> insurerShare,
                            const char *patientId = "p1")
{
    InsuranceClaim c;
    c.id = QString::fromUtf8(id);
    c.patientId = QString::fromUtf8(patientId);
    c.status = QString::fromUtf8(status);
    c.insurerShare = insurerShare;
    c.claimDate = localAt(2026, 1, 10);
    return c;
}

inline Appointment visit(const char *id, std::optional<QString> providerId, QDateTime start, const char *visitStatus)
{
    Appointment a;
    a.id = QString::fromUtf8(id);
    a.patientId = QStringLiteral("p1");
    a.providerId = std::move(providerId);
    a.startTime = start;
    a.endTime = start.addSecs(30 * 60);
    a.visitStatus = QString::fromUtf8(visitStatus);
    return a;
}

// A procedure catalogue with Persian names unlike the English ones, and one English name two codes share.
inline ProcedureCatalog testCatalog()
{
    return ProcedureCatalog({{QStringLiteral("D2740"), QStringLiteral("Porcelain crown"), QStringLiteral("روکش سرامیکی")},
                             {QStringLiteral("D2750"), QStringLiteral("Crown"), QStringLiteral("روکش")},
                             {QStringLiteral("D2751"), QStringLiteral("Crown"), QStringLiteral("روکش فلزی")},
                             {QStringLiteral("D1110"), QStringLiteral("Cleaning"), QStringLiteral("جرم\u200Cگیری")}});
}

} // namespace orvik::test
