#pragma once

#include "core/async/stream.h"
#include "domain/entities/clinic_member.h"
#include "domain/entities/member_doctor_link.h"
#include "domain/entities/pending_invitation.h"
#include "domain/entities/user_role.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// The clinic's team as this device mirrors it, and the administration calls that change it on the
// backend. Every administration failure reaches the caller as MemberAdminException.
class ClinicMemberRepository {
public:
    virtual ~ClinicMemberRepository() = default;

    virtual QCoro::Task<QList<ClinicMember>> getMembers() = 0;
    virtual Stream<QList<ClinicMember>> watchMembers() = 0;
    virtual QCoro::Task<QList<MemberDoctorLink>> getLinks() = 0;
    // User id → the newest last-seen time of that user's usable devices.
    virtual Stream<QMap<QString, QDateTime>> watchLastSeenByUser() = 0;

    virtual QCoro::Task<QList<PendingInvitation>> listPendingInvitations() = 0;
    // The code the invited person enters to join; "" when the answer has none.
    virtual QCoro::Task<QString> createInvitation(UserRole role, std::optional<QString> displayName,
                                                  std::optional<QString> contactPhone, bool isProvider,
                                                  std::optional<QString> providerId,
                                                  std::optional<QString> doctorMemberId) = 0;
    // No value removes the member's override, so the role's default applies again.
    virtual QCoro::Task<> setCapability(QString memberId, QString capability, std::optional<bool> value) = 0;
    virtual QCoro::Task<> disableMember(QString memberId) = 0;
    virtual QCoro::Task<> activateMember(QString memberId) = 0;
    // `password` is the signed-in owner's own; it is passed through, never kept.
    virtual QCoro::Task<> transferOwnership(QString memberId, QString password) = 0;
    // A temporary password to show the administrator; never kept.
    virtual QCoro::Task<QString> resetMemberPassword(QString memberId) = 0;
    virtual QCoro::Task<> setAssistantLinks(QString memberId, QStringList doctorMemberIds) = 0;
    // A blank provider id unlinks the member from the schedule provider.
    virtual QCoro::Task<> linkProvider(QString memberId, std::optional<QString> providerId) = 0;
    virtual QCoro::Task<> setRole(QString memberId, UserRole role) = 0;
    virtual QCoro::Task<> setProvider(QString memberId, bool isProvider) = 0;
    virtual QCoro::Task<> revokeInvitation(QString invitationId) = 0;
};

} // namespace orvik
