#pragma once

#include "data/local/tables/communication_log_table.h"
#include "data/local/tables/patient_alerts_table.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/local/tables/patient_tags_table.h"
#include "data/repositories/offline_communication_log_repository.h"
#include "data/repositories/offline_patient_alert_repository.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/repositories/offline_patient_tag_repository.h"
#include "patient_store_fixture.h"

namespace orvik::test {

// The patient record's side stores over the patient world's database (clinic c1, user u1).
struct PatientRecordWorld : PatientStoreWorld {
    std::shared_ptr<OfflinePatientAlertRepository> alerts = OfflinePatientAlertRepository::create(db, *engine, session);
    std::shared_ptr<OfflinePatientTagRepository> tags = OfflinePatientTagRepository::create(db, *engine, session);
    std::shared_ptr<OfflineCommunicationLogRepository> log =
        OfflineCommunicationLogRepository::create(db, *engine, session);
    std::shared_ptr<OfflinePatientDocumentRepository> documents =
        OfflinePatientDocumentRepository::create(db, *engine, session);

    std::optional<db::TableRow> rowOf(const db::TableDef &table, const QString &id)
    {
        return run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
    // The queued payloads of one table as parsed objects, oldest first.
    std::vector<json::Object> queued(const QString &table)
    {
        std::vector<json::Object> out;
        for (const auto &row :
             run(db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"), {table}, QStringLiteral("id"))))
            out.push_back(json::parse(db::OutboxEntry::fromRow(row).payload.value_or(QString()))->toObject());
        return out;
    }
    // Any local write that bypasses the stores, as an earlier run or pull left the row.
    void exec(const QString &sql, const QVariantList &args, const QString &table)
    {
        run(db->execute(sql, args, {table}));
    }
    // The outbox entries of the table pushed (gone), so nothing is pending for them.
    void forgetQueued(const QString &table)
    {
        exec(QStringLiteral("DELETE FROM outbox_entries WHERE remote_table = ?"), {table},
             QStringLiteral("outbox_entries"));
    }
};

} // namespace orvik::test
