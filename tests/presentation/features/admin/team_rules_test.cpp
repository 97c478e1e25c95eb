#include "presentation/features/admin/rules/permission_labels.h"
#include "presentation/features/admin/rules/team_rules.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/chrome/brand_mark.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> texts(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

ClinicMember member(const QString &id, UserRole role, MemberStatus status = MemberStatus::active)
{
    ClinicMember m;
    m.id = id;
    m.userId = QStringLiteral("u-") + id;
    m.role = role;
    m.status = status;
    return m;
}

ClinicMember owner()
{
    ClinicMember m = member(QStringLiteral("own"), UserRole::owner);
    m.isOwner = true;
    return m;
}

const TeamViewer kOwnerViewer{QStringLiteral("u-own"), true, true};
const TeamViewer kManagerViewer{QStringLiteral("u-mgr"), false, false};

using A = TeamAction;

} // namespace

TEST(TeamRules, EachViewerIsOfferedTheActionsItsRightsAllow)
{
    ClinicMember ownerLab = owner();
    ownerLab.role = UserRole::lab;
    ClinicMember ownerProviderLinked = owner();
    ownerProviderLinked.isProvider = true;
    ownerProviderLinked.providerId = QStringLiteral("p1");
    ClinicMember manager = member(QStringLiteral("m2"), UserRole::manager);
    ClinicMember managerOff = member(QStringLiteral("m3"), UserRole::manager, MemberStatus::disabled);
    ClinicMember dentist = member(QStringLiteral("d1"), UserRole::dentist);
    ClinicMember invited = member(QStringLiteral("i1"), UserRole::assistant, MemberStatus::invited);
    ClinicMember offReception = member(QStringLiteral("r1"), UserRole::receptionist, MemberStatus::disabled);
    offReception.providerId = QStringLiteral("p2");
    ClinicMember provider = member(QStringLiteral("pr"), UserRole::dentist);
    provider.isProvider = true;
    ClinicMember reception = member(QStringLiteral("r2"), UserRole::receptionist);
    ClinicMember assistant = member(QStringLiteral("as"), UserRole::assistant);
    ClinicMember self = member(QStringLiteral("mgr"), UserRole::manager);

    struct Row {
        const char *name;
        ClinicMember member;
        TeamViewer viewer;
        QList<TeamAction> expected;
    };
    const std::vector<Row> rows{
        {"the owner on their own card", owner(), kOwnerViewer, {A::toggleProvider, A::myPermissions}},
        {"the owner on their own linked card relinks", ownerProviderLinked, kOwnerViewer,
         {A::toggleProvider, A::linkProvider, A::myPermissions}},
        {"an owner with the lab role has no provider switch", ownerLab, kOwnerViewer, {A::myPermissions}},
        {"a manager on the owner's card gets nothing", owner(), kManagerViewer, {}},
        {"a manager on another manager", manager, kManagerViewer, {A::permissions}},
        {"a manager on a disabled manager", managerOff, kManagerViewer, {}},
        {"the owner on a manager has the whole list", manager, kOwnerViewer,
         {A::editRole, A::toggleProvider, A::permissions, A::resetPassword, A::transferOwnership, A::disable}},
        {"a manager on a dentist: no role change", dentist, kManagerViewer,
         {A::toggleProvider, A::permissions, A::disable}},
        {"the owner on a dentist changes the role", dentist, kOwnerViewer,
         {A::editRole, A::toggleProvider, A::permissions, A::transferOwnership, A::disable}},
        {"an invited member: role and permissions", invited, kOwnerViewer, {A::editRole, A::permissions}},
        {"the owner on a disabled receptionist with a link", offReception, kOwnerViewer,
         {A::editRole, A::freeProvider, A::activate}},
        {"a manager on that receptionist cannot free the link", offReception, kManagerViewer,
         {A::editRole, A::activate}},
        {"a manager cannot unmake a provider", provider, kManagerViewer,
         {A::linkProvider, A::permissions, A::disable}},
        {"a manager can make a provider", reception, kManagerViewer,
         {A::editRole, A::toggleProvider, A::permissions, A::resetPassword, A::disable}},
        {"an active assistant gets the doctor links", assistant, kOwnerViewer,
         {A::editRole, A::toggleProvider, A::linkDoctors, A::permissions, A::resetPassword, A::transferOwnership,
          A::disable}},
        {"oneself, not the owner", self, kManagerViewer, {A::myPermissions}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(teamActionsFor(row.member, row.viewer), row.expected);
    }
}

TEST(TeamRules, PasswordsAreResetOnlyForStaffWhoCannotSign)
{
    ClinicMember provider = member(QStringLiteral("a"), UserRole::assistant);
    provider.isProvider = true;
    ClinicMember linked = member(QStringLiteral("b"), UserRole::assistant);
    linked.providerId = QStringLiteral(" p9 ");
    ClinicMember signer = member(QStringLiteral("c"), UserRole::assistant);
    signer.grantedCapabilities.insert(QStringLiteral("rxSign"), true);
    ClinicMember signerAsProvider = member(QStringLiteral("c2"), UserRole::receptionist);
    signerAsProvider.grantedCapabilities.insert(QStringLiteral("rxSign"), true);
    struct Row {
        const char *name;
        ClinicMember member;
        TeamViewer viewer;
        bool expected;
    };
    const std::vector<Row> rows{
        {"the owner", owner(), kOwnerViewer, false},
        {"a dentist", member(QStringLiteral("d"), UserRole::dentist), kOwnerViewer, false},
        {"a provider", provider, kOwnerViewer, false},
        {"a member with a provider link", linked, kOwnerViewer, false},
        {"an invited member", member(QStringLiteral("e"), UserRole::receptionist, MemberStatus::invited), kOwnerViewer,
         false},
        {"a disabled member", member(QStringLiteral("f"), UserRole::receptionist, MemberStatus::disabled),
         kOwnerViewer, false},
        {"an assistant granted prescription signing", signer, kOwnerViewer, false},
        {"a manager, by another manager", member(QStringLiteral("g"), UserRole::manager), kManagerViewer, false},
        {"a manager, by the owner", member(QStringLiteral("g"), UserRole::manager), kOwnerViewer, true},
        {"a receptionist", member(QStringLiteral("h"), UserRole::receptionist), kManagerViewer, true},
        {"oneself", member(QStringLiteral("mgr"), UserRole::manager), kManagerViewer, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(canResetPasswordOf(row.member, row.viewer), row.expected);
    }
    // a personal grant signs without the provider flag, whatever the role
    EXPECT_FALSE(canResetPasswordOf(signerAsProvider, kOwnerViewer));
}

TEST(TeamRules, TheRosterPutsTheOwnerFirstThenActiveByRoleThenInvitedThenDisabled)
{
    ClinicMember ownerOff = owner();
    ownerOff.status = MemberStatus::disabled;
    ownerOff.displayName = QStringLiteral("Zed");
    auto named = [](ClinicMember m, const QString &name) {
        m.displayName = name;
        return m;
    };
    ClinicMember nameless = member(QStringLiteral("n0"), UserRole::dentist);
    ClinicMember byProvider = member(QStringLiteral("n1"), UserRole::dentist);
    byProvider.providerId = QStringLiteral("p1");
    const QList<ClinicMember> members{
        named(member(QStringLiteral("x9"), UserRole::lab, MemberStatus::disabled), QStringLiteral("Ali")),
        named(member(QStringLiteral("x8"), UserRole::receptionist, MemberStatus::invited), QStringLiteral("Ava")),
        nameless,
        named(member(QStringLiteral("x6"), UserRole::lab), QStringLiteral("Bea")),
        named(member(QStringLiteral("x5"), UserRole::dentist), QStringLiteral("Omid")),
        named(member(QStringLiteral("x4"), UserRole::dentist), QStringLiteral("Omid")),
        byProvider,
        named(member(QStringLiteral("x3"), UserRole::manager), QStringLiteral("Zara")),
        ownerOff,
    };
    const QHash<QString, QString> names{{QStringLiteral("p1"), QStringLiteral("Dr. Kian")}};
    QStringList order;
    for (const ClinicMember &m : rosterOrder(members, names))
        order << m.id;
    EXPECT_EQ(order, (QStringList{QStringLiteral("own"), QStringLiteral("x3"), QStringLiteral("n1"),
                                  QStringLiteral("x4"), QStringLiteral("x5"), QStringLiteral("n0"),
                                  QStringLiteral("x6"), QStringLiteral("x8"), QStringLiteral("x9")}));
}

TEST(TeamRules, ProvidersAreHeldByActiveMembersAndOpenInvitations)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    ClinicMember active = member(QStringLiteral("a"), UserRole::dentist);
    active.providerId = QStringLiteral("p1");
    ClinicMember off = member(QStringLiteral("b"), UserRole::dentist, MemberStatus::disabled);
    off.providerId = QStringLiteral("p2 ");
    const QList<ClinicMember> members{active, off};
    EXPECT_EQ(providerTakenBy(members, QStringLiteral("p1"))->id, QStringLiteral("a"));
    EXPECT_FALSE(providerTakenBy(members, QStringLiteral("p1"), QStringLiteral("a")));
    EXPECT_FALSE(providerTakenBy(members, QStringLiteral("p2")));
    EXPECT_EQ(providerTakenBy(members, QStringLiteral("p2"), std::nullopt, true)->id, QStringLiteral("b"));

    PendingInvitation expired{QStringLiteral("i1"), UserRole::dentist, {}, {}, QStringLiteral("p3"), now.addSecs(-1)};
    PendingInvitation open{QStringLiteral("i2"), UserRole::dentist, {}, {}, QStringLiteral("p4"), now.addDays(3)};
    PendingInvitation noExpiry{QStringLiteral("i3"), UserRole::dentist, {}, {}, QStringLiteral("p5"), std::nullopt};
    const QList<PendingInvitation> pending{expired, open, noExpiry};
    EXPECT_FALSE(providerHeldByInvite(pending, QStringLiteral("p3"), now));
    EXPECT_EQ(providerHeldByInvite(pending, QStringLiteral("p4"), now)->id, QStringLiteral("i2"));
    EXPECT_EQ(providerHeldByInvite(pending, QStringLiteral("p5"), now)->id, QStringLiteral("i3"));
    EXPECT_TRUE(inviteExpired(expired, now));
    EXPECT_FALSE(inviteExpired(noExpiry, now));

    const QList<Provider> providers{{QStringLiteral("z"), QStringLiteral("Zahra"), {}, {}, false},
                                    {QStringLiteral("b"), QStringLiteral("Babak"), {}, {}, true},
                                    {QStringLiteral("a"), QStringLiteral("Babak"), {}, {}, true}};
    QStringList ids;
    for (const Provider &p : providerChoices(providers))
        ids << p.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z")}));
}

TEST(TeamRules, AssistantsKeepOnlyLinksToDoctorsOnTheSchedule)
{
    ClinicMember doctor = member(QStringLiteral("d1"), UserRole::dentist);
    doctor.isProvider = true;
    doctor.providerId = QStringLiteral("p1");
    ClinicMember gone = doctor;
    gone.id = QStringLiteral("d2");
    gone.status = MemberStatus::disabled;
    ClinicMember offSchedule = doctor;
    offSchedule.id = QStringLiteral("d3");
    offSchedule.providerId = QStringLiteral("  ");
    ClinicMember assistant = member(QStringLiteral("as"), UserRole::assistant);
    assistant.isProvider = true;
    assistant.providerId = QStringLiteral("p9");
    const QList<ClinicMember> members{doctor, gone, offSchedule, assistant};
    EXPECT_EQ(doctorLinkProblem(QStringLiteral("d1"), members), std::nullopt);
    EXPECT_EQ(doctorLinkProblem(QStringLiteral("d2"), members), DoctorLinkProblem::disabled);
    EXPECT_EQ(doctorLinkProblem(QStringLiteral("d3"), members), DoctorLinkProblem::notOnSchedule);
    EXPECT_EQ(doctorLinkProblem(QStringLiteral("nobody"), members), DoctorLinkProblem::gone);
    EXPECT_EQ(linksToSave({QStringLiteral("d2"), QStringLiteral("d1"), QStringLiteral("as")}, members,
                          QStringLiteral("as")),
              QStringList{QStringLiteral("d1")});
    ClinicMember linkedAssistant = assistant;
    linkedAssistant.assignedDoctorMemberIds = {QStringLiteral("d1")};
    EXPECT_TRUE(linksSaveWidens(linkedAssistant, {}));
    EXPECT_FALSE(linksSaveWidens(assistant, {}));
    EXPECT_FALSE(linksSaveWidens(linkedAssistant, {QStringLiteral("d1")}));
}

TEST(TeamRules, LabelsHintsAndRolesSpeakBothLanguages)
{
    const auto en = texts("en");
    const auto fa = texts("fa");
    ClinicMember nameless = member(QStringLiteral("a"), UserRole::dentist);
    nameless.providerId = QStringLiteral("p1");
    EXPECT_EQ(memberLabel(*en, nameless, {{QStringLiteral("p1"), QStringLiteral(" Dr. Kian ")}}),
              QStringLiteral("Dr. Kian"));
    EXPECT_EQ(memberLabel(*fa, nameless, {}), QString::fromUtf8("دندان\u200Cپزشک"));
    PendingInvitation invite;
    invite.role = UserRole::lab;
    invite.displayName = QStringLiteral("  ");
    EXPECT_EQ(inviteLabel(*en, invite), QStringLiteral("Lab technician"));
    EXPECT_EQ(assignableRoles(kOwnerViewer), (QList<UserRole>{UserRole::manager, UserRole::dentist,
                                                              UserRole::assistant, UserRole::receptionist,
                                                              UserRole::lab}));
    EXPECT_EQ(assignableRoles(kManagerViewer).first(), UserRole::dentist);
    ClinicMember provider = member(QStringLiteral("p"), UserRole::dentist);
    provider.isProvider = true;
    EXPECT_EQ(roleBlockedReason(*en, UserRole::lab, provider), QStringLiteral("Remove provider status first."));
    EXPECT_EQ(roleBlockedReason(*en, UserRole::assistant, provider), std::nullopt);
    EXPECT_EQ(roleHint(*en, UserRole::lab), QStringLiteral("The lab work queue only."));
    EXPECT_EQ(roleLabel(*fa, UserRole::dentist), QString::fromUtf8("دندان\u200Cپزشک"));
    EXPECT_EQ(roleLabel(*en, UserRole::lab), QStringLiteral("Lab technician"));
}

TEST(TeamRules, EveryRefusalCodeHasItsText)
{
    const auto en = texts("en");
    const auto fa = texts("fa");
    struct Row {
        const char *code;
        const char *english;
    };
    const std::vector<Row> rows{
        {"offline", "This needs an internet connection. Check your connection and try again."},
        {"timeout", "This needs an internet connection. Check your connection and try again."},
        {"reauth_failed", "Re-authentication failed — wrong password."},
        {"too_many_attempts", "Too many wrong passwords. Wait a few minutes and try again."},
        {"not_admin", "You don't have permission to manage the team."},
        {"owner_only", "Only the clinic owner can do this."},
        {"self_target", "You can't change your own membership."},
        {"manager_ceiling", "Only the owner can make someone a manager or change a manager."},
        {"provider_blocks_lab", "A provider can't be a lab technician. Remove provider status first."},
        {"lab_cannot_be_provider", "A lab technician can't be a provider."},
        {"no_member", "That team member is no longer in this clinic."},
        {"not_found", "That team member is no longer in this clinic."},
        {"member_inactive", "This person is disabled. Re-enable them first."},
        {"lab_target", "Ownership can't go to the lab technician."},
        {"provider_taken", "That schedule provider is already linked to someone or held by a pending invitation."},
        {"provider_not_found", "That schedule provider no longer exists."},
        {"doctor_not_linked", "Every chosen provider must first be linked to the schedule."},
        {"provider_protected",
         "A provider's password can't be reset here; they recover it with their own recovery codes."},
        {"Offline", "Couldn't complete that — please try again."},
        {"", "Couldn't complete that — please try again."},
        {"bad_request", "Couldn't complete that — please try again."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(teamErrorMessage(*en, QString::fromUtf8(row.code)), QString::fromUtf8(row.english));
        EXPECT_FALSE(teamErrorMessage(*fa, QString::fromUtf8(row.code)).isEmpty());
    }
    EXPECT_EQ(teamErrorMessage(*fa, QStringLiteral("whatever")),
              QString::fromUtf8("انجام نشد؛ لطفاً دوباره تلاش کنید."));
    EXPECT_EQ(inviteErrorMessage(*en, QStringLiteral("not_found")),
              QStringLiteral("This invitation has already been used. The list is refreshing."));
    EXPECT_EQ(inviteErrorMessage(*en, QStringLiteral("offline")), teamErrorMessage(*en, QStringLiteral("offline")));
}

TEST(PermissionLabels, ChoicesLocksAndWordsReadInBothLanguages)
{
    const auto en = texts("en");
    const auto fa = texts("fa");
    EXPECT_EQ(permissionChoiceOf(std::nullopt), PermissionChoice::inherit);
    EXPECT_EQ(permissionChoiceOf(true), PermissionChoice::allow);
    EXPECT_EQ(permissionChoiceOf(false), PermissionChoice::block);
    EXPECT_EQ(permissionOverrideOf(PermissionChoice::inherit), std::nullopt);
    EXPECT_EQ(permissionOverrideOf(PermissionChoice::block), std::optional<bool>(false));
    EXPECT_EQ(permissionLockReason(*en, std::nullopt), std::nullopt);
    EXPECT_EQ(permissionLockReason(*en, PermissionLock::inactive),
              QStringLiteral("Only an active member can be given or refused a permission."));
    for (PermissionLock lock :
         {PermissionLock::ownership, PermissionLock::labSeat, PermissionLock::ownerFlag, PermissionLock::inactive}) {
        EXPECT_FALSE(permissionLockReason(*en, lock)->isEmpty());
        EXPECT_FALSE(permissionLockReason(*fa, lock)->isEmpty());
    }
    EXPECT_EQ(capabilityLabel(*en, Capability::rxSign), QStringLiteral("Sign prescriptions"));
    EXPECT_EQ(capabilityDescription(*fa, Capability::labWork),
              QString::fromUtf8("دیدن و به\u200Cروزرسانی کارهای لابراتوار مطب."));
    EXPECT_EQ(permissionGroupLabel(*en, PermissionGroup::people), QStringLiteral("People & settings"));
    EXPECT_EQ(permissionGroupLabel(*fa, PermissionGroup::scheduling), QString::fromUtf8("نوبت\u200Cدهی"));
    EXPECT_EQ(permissionAllowedLabel(*en, false), QStringLiteral("Not allowed"));
    EXPECT_EQ(permissionAllowedLabel(*fa, true), QString::fromUtf8("مجاز"));
    // every capability and group has words of its own in both languages
    QSet<QString> labels;
    for (Capability c : allCapabilities()) {
        labels.insert(capabilityLabel(*en, c));
        EXPECT_FALSE(capabilityDescription(*fa, c).isEmpty());
    }
    EXPECT_EQ(labels.size(), allCapabilities().size());
}

TEST(Initials, LeadingTitlesAreDroppedAndOneWordGivesOneLetter)
{
    struct Row {
        const char *name;
        const char *expected;
    };
    const std::vector<Row> rows{
        {"Sara Ahmadi", "SA"},
        {"Dr. Sara Rahimi", "SR"},
        {"dr sara mohammad rahimi", "SR"},
        {"Prof. Dr. Kian", "K"},
        {"Mina", "M"},
        {"Dr.", "D"},
        {"دکتر سارا رحیمی", "س\u200Cر"}, // two Arabic-script letters kept apart
        {"  ", ""},
        {"123 --", ""},
        {"(Ali) Moradi", "AM"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rudodazaInitials(QString::fromUtf8(row.name)), QString::fromUtf8(row.expected));
    }
}
