#include "presentation/features/admin/rules/team_rules.h"

#include "core/text/text_search.h"
#include "domain/access/permission_rule.h"
#include "l10n/areas/team_texts.h"
#include "presentation/shared/chrome/brand_mark.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace orvik {

namespace {

bool isActive(const ClinicMember &m)
{
    return m.status == MemberStatus::active;
}

bool isDisabled(const ClinicMember &m)
{
    return m.status == MemberStatus::disabled;
}

QString trimmedLink(const std::optional<QString> &id)
{
    return id.value_or(QString()).trimmed();
}

// An assistant-like member whose role and own grants already sign prescriptions without the provider flag.
bool signsWithoutFlag(const ClinicMember &m)
{
    return resolvePermission(Capability::rxSign, m.isOwner, m.isProvider, m.grantedCapabilities, m.role, true);
}

int rosterGroup(const ClinicMember &m)
{
    if (m.isOwner)
        return 0;
    if (isDisabled(m))
        return 20;
    if (!isActive(m))
        return 10;
    switch (m.role) {
    case UserRole::owner:
    case UserRole::manager: return 1;
    case UserRole::dentist: return 2;
    case UserRole::assistant: return 3;
    case UserRole::receptionist: return 4;
    case UserRole::lab: break;
    }
    return 5;
}

QString nameOf(const ClinicMember &m, const QHash<QString, QString> &providerNames)
{
    const QString name = m.displayName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    if (m.providerId && !m.providerId->isEmpty())
        return providerNames.value(*m.providerId).trimmed();
    return {};
}

} // namespace

bool hasProviderLink(const ClinicMember &member)
{
    return !trimmedLink(member.providerId).isEmpty();
}

bool canLinkProviderOf(const ClinicMember &member, const TeamViewer &viewer)
{
    if (!isActive(member))
        return false;
    if (member.isProvider || hasProviderLink(member))
        return viewer.owner || !hasProviderLink(member);
    return false;
}

bool canFreeProviderOf(const ClinicMember &member, const TeamViewer &viewer)
{
    return viewer.owner && isDisabled(member) && hasProviderLink(member);
}

bool canResetPasswordOf(const ClinicMember &member, const TeamViewer &viewer)
{
    if (viewer.isSelf(member) || member.isOwner)
        return false;
    if (member.role == UserRole::manager && !viewer.owner)
        return false;
    if (!isActive(member))
        return false;
    if (member.role == UserRole::dentist || member.isProvider || hasProviderLink(member))
        return false;
    return !signsWithoutFlag(member);
}

QList<TeamAction> teamActionsFor(const ClinicMember &member, const TeamViewer &viewer)
{
    const bool self = viewer.isSelf(member);
    QList<TeamAction> actions;
    if (member.isOwner) {
        if (!(self && viewer.owner))
            return {};
        if (member.role != UserRole::lab)
            actions << TeamAction::toggleProvider;
        if (canLinkProviderOf(member, viewer))
            actions << TeamAction::linkProvider;
        actions << TeamAction::myPermissions;
        return actions;
    }
    if (self)
        return {TeamAction::myPermissions};
    if (member.role == UserRole::manager && !viewer.owner) {
        if (isDisabled(member))
            return {};
        return {TeamAction::permissions};
    }
    const bool active = isActive(member);
    if (viewer.owner || member.role != UserRole::dentist)
        actions << TeamAction::editRole;
    if (active && member.role != UserRole::lab && (viewer.owner || !member.isProvider))
        actions << TeamAction::toggleProvider;
    if (canLinkProviderOf(member, viewer))
        actions << TeamAction::linkProvider;
    if (canFreeProviderOf(member, viewer))
        actions << TeamAction::freeProvider;
    if (active && member.role == UserRole::assistant)
        actions << TeamAction::linkDoctors;
    if (!isDisabled(member))
        actions << TeamAction::permissions;
    if (canResetPasswordOf(member, viewer))
        actions << TeamAction::resetPassword;
    if (viewer.mayTransfer && active && member.role != UserRole::lab)
        actions << TeamAction::transferOwnership;
    if (isDisabled(member))
        actions << TeamAction::activate;
    if (active)
        actions << TeamAction::disable;
    return actions;
}

QList<ClinicMember> rosterOrder(QList<ClinicMember> members, const QHash<QString, QString> &providerNames)
{
    // the positions are sorted rather than the members themselves: cheaper, and no member is moved twice
    std::vector<qsizetype> order(members.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&members, &providerNames](qsizetype ia, qsizetype ib) {
        const ClinicMember &a = members.at(ia);
        const ClinicMember &b = members.at(ib);
        const int ga = rosterGroup(a);
        const int gb = rosterGroup(b);
        if (ga != gb)
            return ga < gb;
        const QString na = nameOf(a, providerNames);
        const QString nb = nameOf(b, providerNames);
        if (na.isEmpty() != nb.isEmpty())
            return !na.isEmpty();
        if (const int c = compareCollated(na, nb); c != 0)
            return c < 0;
        return a.id < b.id;
    });
    QList<ClinicMember> sorted;
    sorted.reserve(members.size());
    for (qsizetype i : order)
        sorted << members.at(i);
    return sorted;
}

bool isLinkableDoctor(const ClinicMember &member)
{
    return isActive(member) && member.isProvider && hasProviderLink(member);
}

QList<ClinicMember> linkableDoctors(const QList<ClinicMember> &members, const std::optional<QString> &exceptMemberId)
{
    QList<ClinicMember> out;
    for (const ClinicMember &m : members)
        if (isLinkableDoctor(m) && (!exceptMemberId || m.id != *exceptMemberId))
            out << m;
    return out;
}

std::optional<DoctorLinkProblem> doctorLinkProblem(const QString &doctorMemberId, const QList<ClinicMember> &members)
{
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&doctorMemberId](const ClinicMember &m) { return m.id == doctorMemberId; });
    if (it == members.end())
        return DoctorLinkProblem::gone;
    if (!isActive(*it))
        return DoctorLinkProblem::disabled;
    if (!isLinkableDoctor(*it))
        return DoctorLinkProblem::notOnSchedule;
    return std::nullopt;
}

QStringList linksToSave(const QStringList &selected, const QList<ClinicMember> &members, const QString &memberId)
{
    QStringList linkable;
    for (const ClinicMember &m : linkableDoctors(members, memberId))
        linkable << m.id;
    QStringList out;
    for (const QString &id : selected)
        if (linkable.contains(id) && !out.contains(id))
            out << id;
    return out;
}

bool linksSaveWidens(const ClinicMember &member, const QStringList &ids)
{
    return !member.assignedDoctorMemberIds.isEmpty() && ids.isEmpty();
}

std::optional<ClinicMember> providerTakenBy(const QList<ClinicMember> &members, const QString &providerId,
                                            const std::optional<QString> &exceptMemberId, bool disabledHolds)
{
    for (const ClinicMember &m : members) {
        if (exceptMemberId && m.id == *exceptMemberId)
            continue;
        if (!isActive(m) && !(disabledHolds && isDisabled(m)))
            continue;
        if (trimmedLink(m.providerId) == providerId)
            return m;
    }
    return std::nullopt;
}

bool inviteExpired(const PendingInvitation &invitation, const QDateTime &now)
{
    return invitation.expiresAt && *invitation.expiresAt < now;
}

std::optional<PendingInvitation> providerHeldByInvite(const QList<PendingInvitation> &pending,
                                                      const QString &providerId, const QDateTime &now)
{
    for (const PendingInvitation &p : pending) {
        const QString held = trimmedLink(p.providerId);
        if (!held.isEmpty() && held == providerId && !inviteExpired(p, now))
            return p;
    }
    return std::nullopt;
}

QList<Provider> providerChoices(QList<Provider> providers)
{
    std::stable_sort(providers.begin(), providers.end(), [](const Provider &a, const Provider &b) {
        if (a.active != b.active)
            return a.active;
        if (const int c = compareCollated(a.displayName(), b.displayName()); c != 0)
            return c < 0;
        return a.id < b.id;
    });
    return providers;
}

QList<UserRole> assignableRoles(const TeamViewer &viewer)
{
    QList<UserRole> roles;
    if (viewer.owner)
        roles << UserRole::manager;
    roles << UserRole::dentist << UserRole::assistant << UserRole::receptionist << UserRole::lab;
    return roles;
}

QString memberLabel(const ChromeTexts &texts, const ClinicMember &member,
                    const QHash<QString, QString> &providerNames)
{
    const QString name = member.displayName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    if (member.providerId && !member.providerId->isEmpty()) {
        const QString provider = providerNames.value(*member.providerId).trimmed();
        if (!provider.isEmpty())
            return provider;
    }
    return roleLabel(texts, member.role);
}

QString inviteLabel(const ChromeTexts &texts, const PendingInvitation &invitation)
{
    const QString name = invitation.displayName.value_or(QString()).trimmed();
    return name.isEmpty() ? roleLabel(texts, invitation.role) : name;
}

QString roleHint(const TeamTexts &t, UserRole role)
{
    switch (role) {
    case UserRole::owner:
    case UserRole::manager: return t.teamRoleHintAdmin();
    case UserRole::dentist: return t.teamRoleHintDentist();
    case UserRole::assistant: return t.teamRoleHintAssistant();
    case UserRole::receptionist: return t.teamRoleHintReceptionist();
    case UserRole::lab: break;
    }
    return t.teamRoleHintLab();
}

std::optional<QString> roleBlockedReason(const TeamTexts &t, UserRole role, const ClinicMember &member)
{
    if (role == UserRole::lab && member.isProvider)
        return t.teamRoleBlockedLab();
    return std::nullopt;
}

QString teamErrorMessage(const TeamTexts &t, const QString &code)
{
    using Text = QString (TeamTexts::*)() const;
    static const QHash<QString, Text> texts{
        {QStringLiteral("offline"), &TeamTexts::teamErrorOffline},
        {QStringLiteral("timeout"), &TeamTexts::teamErrorOffline},
        {QStringLiteral("reauth_failed"), &TeamTexts::teamErrorReauthFailed},
        {QStringLiteral("too_many_attempts"), &TeamTexts::teamErrorTooManyAttempts},
        {QStringLiteral("not_admin"), &TeamTexts::teamErrorNotAdmin},
        {QStringLiteral("owner_only"), &TeamTexts::teamErrorOwnerOnly},
        {QStringLiteral("self_target"), &TeamTexts::teamErrorSelfTarget},
        {QStringLiteral("manager_ceiling"), &TeamTexts::teamErrorManagerCeiling},
        {QStringLiteral("provider_blocks_lab"), &TeamTexts::teamErrorProviderBlocksLab},
        {QStringLiteral("lab_cannot_be_provider"), &TeamTexts::teamErrorLabCannotBeProvider},
        {QStringLiteral("no_member"), &TeamTexts::teamErrorNoMember},
        {QStringLiteral("not_found"), &TeamTexts::teamErrorNoMember},
        {QStringLiteral("member_inactive"), &TeamTexts::teamErrorMemberInactive},
        {QStringLiteral("lab_target"), &TeamTexts::teamErrorLabTarget},
        {QStringLiteral("provider_taken"), &TeamTexts::teamErrorProviderTaken},
        {QStringLiteral("provider_not_found"), &TeamTexts::teamErrorProviderNotFound},
        {QStringLiteral("doctor_not_linked"), &TeamTexts::teamErrorDoctorNotLinked},
        {QStringLiteral("provider_protected"), &TeamTexts::teamErrorProviderProtected},
    };
    const Text text = texts.value(code, &TeamTexts::teamErrorGeneric);
    return (t.*text)();
}

QString inviteErrorMessage(const TeamTexts &t, const QString &code)
{
    if (code == QStringLiteral("not_found"))
        return t.teamInviteUsed();
    return teamErrorMessage(t, code);
}

} // namespace orvik
