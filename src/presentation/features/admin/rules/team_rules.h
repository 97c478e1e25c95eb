#pragma once

#include "domain/entities/clinic_member.h"
#include "domain/entities/pending_invitation.h"
#include "domain/entities/provider.h"
#include "domain/entities/user_role.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class ChromeTexts;
class TeamTexts;

// The signed-in user as the team rules see them; the application builds it from the clinic session and the
// permission checks at the moment it is asked.
struct TeamViewer {
    std::optional<QString> userId;
    bool owner = false;
    bool mayTransfer = false;

    bool isSelf(const ClinicMember &member) const
    {
        return userId && !userId->isEmpty() && *userId == member.userId;
    }
    bool operator==(const TeamViewer &) const = default;
};

// The entries of a member's menu, in the order a menu lists them.
enum class TeamAction {
    editRole,
    toggleProvider,
    linkProvider,
    freeProvider,
    linkDoctors,
    permissions,
    myPermissions,
    resetPassword,
    transferOwnership,
    activate,
    disable,
};

// Why a doctor an assistant is linked to cannot serve.
enum class DoctorLinkProblem { gone, disabled, notOnSchedule };

QList<TeamAction> teamActionsFor(const ClinicMember &member, const TeamViewer &viewer);
bool canResetPasswordOf(const ClinicMember &member, const TeamViewer &viewer);
bool canLinkProviderOf(const ClinicMember &member, const TeamViewer &viewer);
bool canFreeProviderOf(const ClinicMember &member, const TeamViewer &viewer);
// The schedule provider id, trimmed, is not empty.
bool hasProviderLink(const ClinicMember &member);

// Owner first, then active members by role, invited, disabled; named before nameless (a nameless member is
// named by its schedule provider); then by id.
QList<ClinicMember> rosterOrder(QList<ClinicMember> members, const QHash<QString, QString> &providerNames);
// Active providers with a schedule link.
bool isLinkableDoctor(const ClinicMember &member);
QList<ClinicMember> linkableDoctors(const QList<ClinicMember> &members,
                                    const std::optional<QString> &exceptMemberId = std::nullopt);
std::optional<DoctorLinkProblem> doctorLinkProblem(const QString &doctorMemberId, const QList<ClinicMember> &members);
// The selected ids that are linkable doctors other than the assistant, in selection order.
QStringList linksToSave(const QStringList &selected, const QList<ClinicMember> &members, const QString &memberId);
// Saving would make an assistant with doctors a general one.
bool linksSaveWidens(const ClinicMember &member, const QStringList &ids);

std::optional<ClinicMember> providerTakenBy(const QList<ClinicMember> &members, const QString &providerId,
                                            const std::optional<QString> &exceptMemberId = std::nullopt,
                                            bool disabledHolds = false);
// The open invitation that holds the provider at `now` (one without an expiry always does).
std::optional<PendingInvitation> providerHeldByInvite(const QList<PendingInvitation> &pending,
                                                      const QString &providerId, const QDateTime &now);
bool inviteExpired(const PendingInvitation &invitation, const QDateTime &now);
// Active first, then by collated display name, then by id.
QList<Provider> providerChoices(QList<Provider> providers);
QList<UserRole> assignableRoles(const TeamViewer &viewer);

// How a member is named on every team and device screen: the display name trimmed; else the name of the
// member's schedule provider in `providerNames` (provider id to text), trimmed; else the label of the role.
QString memberLabel(const ChromeTexts &texts, const ClinicMember &member,
                    const QHash<QString, QString> &providerNames);
QString inviteLabel(const ChromeTexts &texts, const PendingInvitation &invitation);
QString roleHint(const TeamTexts &texts, UserRole role);
std::optional<QString> roleBlockedReason(const TeamTexts &texts, UserRole role, const ClinicMember &member);
// The text of a refusal code of a team administration call; an unknown code gives the generic failure.
QString teamErrorMessage(const TeamTexts &texts, const QString &code);
// As teamErrorMessage, but "not_found" says the invitation was used.
QString inviteErrorMessage(const TeamTexts &texts, const QString &code);

} // namespace orvik
