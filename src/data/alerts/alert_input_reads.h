#pragma once

#include "data/local/database/sql_executor.h"
#include "domain/alerts/alert_rules.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

#include <qcorotask.h>

namespace orvik {

// The local facts the alert rules look at, read from one clinic's live rows. Each read only reads; a failing
// query fails the read.
class AlertInputReads {
public:
    AlertInputReads(db::SqlExecutor &db, QString clinicId) : db_(db), clinicId_(std::move(clinicId)) { }

    // The ledger rows of every live patient with a charge older than the overdue days, cancelling reversal
    // pairs taken out.
    QCoro::Task<QList<ArLedgerEntry>> agedLedger(QDateTime now, int overdueDays);
    QCoro::Task<QList<CancelledVisitInput>> cancelledVisits(QDateTime now);
    QCoro::Task<QList<LowStockInput>> lowStock();
    QCoro::Task<QList<BookedSlotInput>> bookedSlots(QList<CancelledVisitInput> cancelled);
    QCoro::Task<QList<UrgentRequestInput>> urgentRequests();
    QCoro::Task<QList<LabCaseDueInput>> labCasesDue(QDateTime now);
    QCoro::Task<QList<UnconfirmedVisitInput>> unconfirmedVisits(QDateTime now, WorkingDayTest worksOn);
    QCoro::Task<QList<MedicalAlertInput>> medicalAlertsToday(QDateTime now);
    // Names of these patients, deleted or not, of any clinic.
    QCoro::Task<QHash<QString, QString>> patientNames(QSet<QString> ids);

private:
    db::SqlExecutor &db_;
    QString clinicId_;
};

} // namespace orvik
