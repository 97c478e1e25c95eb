#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "data/sync/sync_snapshot.h"
#include "domain/entities/clinic_member.h"
#include "domain/entities/pending_invitation.h"
#include "domain/entities/provider.h"
#include "domain/repositories/clinic_member_repository.h"
#include "domain/repositories/provider_repository.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ChromeTexts;

// Everything the team tab shows about the clinic's people.
struct AdminTeamState {
    bool loading = true; // no roster yet, or a retry started with none shown
    bool rosterFailed = false;
    QList<ClinicMember> members; // rosterOrder
    QList<PendingInvitation> pending; // as last read, in the backend's order
    bool pendingFailed = false; // the last read failed; `pending` is the list read before
    QList<Provider> providers;
    QHash<QString, QString> providerNames; // provider id to "Name, Title"
    QMap<QString, QDateTime> lastSeen; // user id to the newest check-in of their usable devices
    QSet<QString> busyMembers;
    QSet<QString> busyInvites;

    QString labelFor(const ChromeTexts &texts, const ClinicMember &member) const;
    std::optional<ClinicMember> memberById(const QString &id) const;
    // The linkable doctors, in roster order.
    QList<ClinicMember> dentistChoices() const;
    bool operator==(const AdminTeamState &other) const;
};

// What an invitation is created with.
struct InvitationRequest {
    std::optional<QString> contactPhone;
    std::optional<QString> displayName;
    std::optional<QString> doctorMemberId;
    bool isProvider = false;
    std::optional<QString> providerId;
    UserRole role = UserRole::receptionist;
};

// The team tab's holder: the roster read live from the member store, the providers, the last check-ins and
// the open invitations read from the backend (each read limited to 22 s on the clock). Every change is a
// backend call of the member store, followed by a sync that brings the rows back; nothing is written here.
class AdminTeamCubit : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPendingReadLimit{22000};

    AdminTeamCubit(std::shared_ptr<ClinicMemberRepository> members, std::shared_ptr<ProviderRepository> providers,
                   const Observable<SyncSnapshot> &syncStatus, Clock &clock = Clock::system(),
                   QObject *parent = nullptr);
    ~AdminTeamCubit() override;

    const AdminTeamState &state() const { return state_; }
    Clock &clock() const { return clock_; }

    // Completes once the first provider read has finished; a second call does nothing.
    QCoro::Task<> start();
    void retryRoster();
    // Never fails; requests made during a read cause exactly one more read after it.
    QCoro::Task<> refreshPending();
    // Re-reads the providers; a failure keeps the state.
    QCoro::Task<> loadProviders();

    // The invitation code ("" when the answer had none); then the open invitations are read again.
    QCoro::Task<QString> createInvitation(InvitationRequest request);

    // Each marks the member busy while it runs and fails with the call's failure.
    QCoro::Task<> disableMember(QString memberId);
    QCoro::Task<> activateMember(QString memberId);
    QCoro::Task<> setRole(QString memberId, UserRole role);
    QCoro::Task<> setProvider(QString memberId, bool isProvider);
    QCoro::Task<> linkProvider(QString memberId, std::optional<QString> providerId);
    QCoro::Task<> setAssistantLinks(QString memberId, QStringList doctorMemberIds);
    QCoro::Task<> transferOwnership(QString memberId, QString password);
    QCoro::Task<QString> resetMemberPassword(QString memberId);
    // An invitation the backend no longer knows ("not_found") leaves the list too; the failure still reaches
    // the caller.
    QCoro::Task<> revokeInvitation(QString invitationId);

    // Nothing is watched or emitted afterwards.
    void close();
    bool closed() const { return closed_; }

signals:
    void stateChanged();

private:
    void emitState(AdminTeamState next);
    void subscribeRoster();
    void onRoster(const QList<ClinicMember> &list);
    void onRosterError(std::exception_ptr error);
    void onConnection(const SyncSnapshot &snapshot);
    void markMember(const QString &id, bool busy);
    void markInvite(const QString &id, bool busy);
    void mark(QSet<QString> AdminTeamState::*marks, const QString &id, bool busy);
    void dropInvite(const QString &id);
    QCoro::Task<> runMember(QString memberId, std::function<QCoro::Task<>()> action);

    std::shared_ptr<ClinicMemberRepository> membersStore_;
    std::shared_ptr<ProviderRepository> providersStore_;
    const Observable<SyncSnapshot> &syncStatus_;
    Clock &clock_;
    AdminTeamState state_;
    bool started_ = false;
    bool closed_ = false;
    QList<ClinicMember> rawRoster_;
    std::optional<QString> rosterSignature_;
    std::optional<SyncSnapshot> lastSnapshot_;
    bool running_ = false;
    bool again_ = false;
    Subscription roster_;
    Subscription lastSeenWatch_;
    Subscription connection_;
};

} // namespace orvik
