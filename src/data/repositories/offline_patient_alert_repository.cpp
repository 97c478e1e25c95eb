#include "data/repositories/offline_patient_alert_repository.h"

#include "data/local/tables/patient_alerts_table.h"
#include "data/repositories/patient_record_mapping.h"
#include "data/repositories/record_store_support.h"
#include "data/repositories/store_frame.h"
#include "domain/entities/patient_alert_severity.h"

#include <algorithm>

namespace orvik {

std::shared_ptr<OfflinePatientAlertRepository>
OfflinePatientAlertRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePatientAlertRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePatientAlertRepository::OfflinePatientAlertRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                             SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<PatientAlert>> OfflinePatientAlertRepository::getAlertsForPatient(QString patientId)
{
    auto reading =
        db_->select(db::patientAlertsTable(), QStringLiteral("patient_id = ? AND deleted = 0"), QVariantList{patientId});
    const auto rows = co_await std::move(reading);
    QList<PatientAlert> alerts;
    alerts.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        alerts << patient_record_mapping::alertOf(row);
    std::stable_sort(alerts.begin(), alerts.end(), [](const PatientAlert &a, const PatientAlert &b) {
        const int ra = patientAlertSeverityRank(a.severity);
        const int rb = patientAlertSeverityRank(b.severity);
        if (ra != rb)
            return ra > rb;
        return a.createdAt > b.createdAt;
    });
    co_return alerts;
}

QCoro::Task<> OfflinePatientAlertRepository::saveAlert(PatientAlert alert)
{
    // The save's payload carries the values as given, in full precision.
    auto saving = store::saveWholeRow(*db_, engine_, patient_record_mapping::alertValues(alert, session_.clinicId),
                                      store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<> OfflinePatientAlertRepository::deleteAlert(QString id)
{
    auto deleting = record::markDeletedAndQueueStored(engine_, db::patientAlertsTable(), std::move(id));
    co_await std::move(deleting);
}

QCoro::Task<> OfflinePatientAlertRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::patientAlertsTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
