#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/clinical_note_repository.h"

#include <memory>

namespace orvik {

// SOAP notes behind the chart write gate; created_by stays on the device like the chart's records.
class OfflineClinicalNoteRepository final : public ClinicalNoteRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineClinicalNoteRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                                 ClinicSession &session = ClinicSession::instance());
    OfflineClinicalNoteRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    QString remoteTable() const override { return QStringLiteral("clinical_notes"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<QList<ClinicalNote>> getNotesForPatient(QString patientId) override;
    Stream<QList<ClinicalNote>> watchNotesForPatient(QString patientId) override;
    QCoro::Task<> saveNote(ClinicalNote note) override;
    // Stamps and queues again a note already deleted; an unknown id queues nothing.
    QCoro::Task<> deleteNote(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
