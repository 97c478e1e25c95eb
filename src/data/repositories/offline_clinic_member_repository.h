#pragma once

#include "core/async/clock.h"
#include "data/local/database/app_database.h"
#include "data/local/database/async_mutex.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/team_function_call.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_table_handler.h"
#include "domain/repositories/clinic_member_repository.h"

#include <functional>
#include <memory>

namespace orvik {

// The doctors a member works for, as far as the local tables know them.
struct DoctorScope {
    bool complete = true; // every linked doctor's member row was found
    bool hasLinks = false; // at least one live link
    QStringList providerIds;
};

// The clinic's members and doctor links mirrored from the backend (never queued). Keeps the signed-in
// member's own membership and doctor scope in the session as rows land; administration goes through
// the team server functions, each followed by a sync.
class OfflineClinicMemberRepository final : public ClinicMemberRepository,
                                            public SyncTableHandler,
                                            public std::enable_shared_from_this<OfflineClinicMemberRepository> {
    struct Token { };

public:
    struct Options {
        TeamFunction call; // empty: the backend client's server functions
        std::function<QCoro::Task<>()> syncNow; // empty: the engine's syncNow
        std::function<bool()> mayTransferOwnership; // empty: the permission check for the session
        Clock *clock = &Clock::system();
    };

    // Builds the store and registers it for "clinic_members" and a handler for "member_doctor_links".
    static std::shared_ptr<OfflineClinicMemberRepository>
    create(std::shared_ptr<db::AppDatabase> db, ClinicSession &session, SyncEngine &engine, Options options);
    static std::shared_ptr<OfflineClinicMemberRepository> create(std::shared_ptr<db::AppDatabase> db,
                                                                 ClinicSession &session, SyncEngine &engine);
    OfflineClinicMemberRepository(Token, std::shared_ptr<db::AppDatabase> db, ClinicSession &session,
                                  SyncEngine &engine, Options options);

    QString remoteTable() const override { return QStringLiteral("clinic_members"); }
    QCoro::Task<> applyRemote(QJsonObject row) override;
    QCoro::Task<> applyLink(QJsonObject row);

    QCoro::Task<QList<ClinicMember>> getMembers() override;
    Stream<QList<ClinicMember>> watchMembers() override;
    QCoro::Task<QList<MemberDoctorLink>> getLinks() override;
    Stream<QMap<QString, QDateTime>> watchLastSeenByUser() override;

    QCoro::Task<QList<PendingInvitation>> listPendingInvitations() override;
    QCoro::Task<QString> createInvitation(UserRole role, std::optional<QString> displayName,
                                          std::optional<QString> contactPhone, bool isProvider,
                                          std::optional<QString> providerId,
                                          std::optional<QString> doctorMemberId) override;
    QCoro::Task<> setCapability(QString memberId, QString capability, std::optional<bool> value) override;
    QCoro::Task<> disableMember(QString memberId) override;
    QCoro::Task<> activateMember(QString memberId) override;
    QCoro::Task<> transferOwnership(QString memberId, QString password) override;
    QCoro::Task<QString> resetMemberPassword(QString memberId) override;
    QCoro::Task<> setAssistantLinks(QString memberId, QStringList doctorMemberIds) override;
    QCoro::Task<> linkProvider(QString memberId, std::optional<QString> providerId) override;
    QCoro::Task<> setRole(QString memberId, UserRole role) override;
    QCoro::Task<> setProvider(QString memberId, bool isProvider) override;
    QCoro::Task<> revokeInvitation(QString invitationId) override;

    static bool isOwnActiveRow(bool deleted, const QString &clinicId, const QString &userId,
                               const ClinicSession &session);
    static bool narrowsDoctorScope(const QStringList &currentIds, bool scoped, bool hasLinks, const QStringList &newIds);
    QCoro::Task<DoctorScope> doctorScopeOf(QString memberId);
    QCoro::Task<> refreshMyScope(bool force);

private:
    QCoro::Task<bool> localIsNewer(const db::TableDef &table, QString id, QJsonObject row);
    QCoro::Task<> readMyScope(bool force);
    QCoro::Task<> dropOwnMembership();
    QCoro::Task<QList<ClinicMember>> withLinks(std::vector<db::TableRow> rows);
    QCoro::Task<QJsonObject> invoke(QString function, json::Object body, bool kick = true);

    std::shared_ptr<db::AppDatabase> db_;
    ClinicSession &session_;
    SyncEngine &engine_;
    Options options_;
    db::AsyncMutex scopeChain_; // scope refreshes run one after another; a failed one never stops the next
    bool scopeIncomplete_ = false;
};

} // namespace orvik
