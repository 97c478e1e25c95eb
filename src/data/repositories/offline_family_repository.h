#pragma once

#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/family_repository.h"

#include <memory>

namespace orvik {

// The families table: whole-row saves, the head-of-household write (also the patient store's, without an
// instance), soft deletes, and pulled rows by the default rule with the balance left alone.
class OfflineFamilyRepository final : public FamilyRepository, public SyncTableHandler {
    struct Token { };

public:
    static std::shared_ptr<OfflineFamilyRepository> create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                           ClinicSession &session = ClinicSession::instance());
    OfflineFamilyRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    // The head write: only a live patient of that live family, or no head (none or empty). None when it
    // refuses, and nothing is written; the change is returned also when the head was already that one.
    static QCoro::Task<std::optional<FamilyHeadChange>> writeHead(db::AppDatabase &db, SyncEngine &engine,
                                                                  QString familyId, std::optional<QString> headPatientId);

    QString remoteTable() const override { return QStringLiteral("families"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;

    QCoro::Task<std::optional<Family>> getFamily(QString id) override;
    Stream<std::optional<Family>> watchFamily(QString id) override;
    QCoro::Task<FamilyRowState> familyRowState(QString id) override;
    Stream<FamilyRowState> watchFamilyRowState(QString id) override;
    QCoro::Task<> saveFamily(Family family) override;
    QCoro::Task<std::optional<FamilyHeadChange>> setHead(QString familyId, std::optional<QString> headPatientId) override;
    QCoro::Task<> deleteFamily(QString id) override;

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
};

} // namespace orvik
