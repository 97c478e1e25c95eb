#include "presentation/features/admin/pages/member_permissions_page.h"

#include "presentation/features/admin/permission_fakes.h"
#include "presentation/features/admin/widgets/member_permission_tile.h"
#include "presentation/features/admin/widgets/permission_controls.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using test::roleRow;
using test::teamMember;

namespace {

const QString kOwnerOnlyBox =
    QStringLiteral("Only the clinic owner can change permissions. You are seeing what the clinic has set.");
const QString kLabReason = QStringLiteral("The lab seat sees the lab queue and nothing else. It cannot be widened.");

struct MemberPageWorld {
    std::shared_ptr<test::FakeTeamStore> members = std::make_shared<test::FakeTeamStore>();
    std::shared_ptr<test::FakeRoleStore> roles = std::make_shared<test::FakeRoleStore>();
    bool viewerIsOwner = true;
    Broadcaster<int> revision;
    QStringList pushed;

    MemberPermissionsPage *open(test::PageHost &host, const QString &memberId, const QList<ClinicMember> &roster,
                                const QList<ClinicRole> &roleRows = {})
    {
        MemberPermissionsActions actions;
        actions.makeHolder = [this](const QString &id) {
            return std::make_shared<MemberPermissionsCubit>(members, roles, id, nullptr);
        };
        actions.viewerIsOwner = [this] { return viewerIsOwner; };
        actions.sessionRevision = [this] { return revision.stream(); };
        actions.push = [this](const QString &location) { pushed << location; };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new MemberPermissionsPage(memberId, actions, &host);
        layout->addWidget(page);
        host.show();
        test::drainEvents();
        roles->rows.add(roleRows);
        members->roster.add(roster);
        test::drainEvents();
        return page;
    }
};

ClinicMember owner()
{
    ClinicMember m = teamMember(QStringLiteral("m1"), UserRole::owner, QStringLiteral("سارا رحیمی"));
    m.isOwner = true;
    return m;
}

ClinicMember receptionist(CapabilityFlags exceptions = {})
{
    ClinicMember m = teamMember(QStringLiteral("m3"), UserRole::receptionist, QStringLiteral("Mina Sadeghi-Farahani"));
    m.grantedCapabilities = std::move(exceptions);
    return m;
}

QString boxText(MemberPermissionsPage *page)
{
    auto *box = test::findIn<QWidget>(page, QStringLiteral("memberperms:box"));
    return box->isVisibleTo(page) ? box->findChildren<QLabel *>().last()->text() : QString();
}

QString countText(MemberPermissionsPage *page)
{
    return test::findIn<StatusChip>(page, QStringLiteral("memberperms:count"))->accessibleName();
}

QString png(const char *what, const QString &language, Brightness brightness, QSize size)
{
    return QStringLiteral("member_permissions_%1_%2_%3_%4x%5")
        .arg(QString::fromLatin1(what), language,
             brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
        .arg(size.width())
        .arg(size.height());
}

} // namespace

TEST(MemberPermissionsPage, LocksAndBoxesFollowTheMemberAndTheViewer)
{
    ClinicMember lab = teamMember(QStringLiteral("m5"), UserRole::lab, QStringLiteral("Reza"));
    lab.grantedCapabilities = {{QStringLiteral("clinicAccess"), true}};
    ClinicMember disabled = receptionist({{QStringLiteral("auditRead"), true}});
    disabled.status = MemberStatus::disabled;
    struct Row {
        const char *name;
        ClinicMember member;
        bool viewerIsOwner;
        QString box; // empty: no box
        bool bars; // the choice bars show
        bool editable;
        bool clearAll;
        bool roleLink;
    };
    const std::vector<Row> rows{
        {"a lab member", lab, true, kLabReason, false, false, false, false},
        {"the owner", owner(), true,
         QStringLiteral("The owner always keeps the team, settings, devices, reports and the day-to-day clinic screens. "
                        "Everything else follows their own role on the Roles & permissions page, so it can't be "
                        "changed for them here."),
         false, false, false, false},
        {"a disabled member", disabled, true, QStringLiteral("Only an active member can be given or refused a permission."),
         false, false, false, true},
        {"an active member", receptionist({{QStringLiteral("auditRead"), true}}), true, QString(), true, true, true, true},
        {"an active member seen by someone else", receptionist({{QStringLiteral("auditRead"), true}}), false,
         kOwnerOnlyBox, true, false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MemberPageWorld w;
        w.viewerIsOwner = row.viewerIsOwner;
        test::PageHost host(QStringLiteral("en"), {1280, 800});
        MemberPermissionsPage *page = w.open(host, row.member.id, {owner(), row.member});
        ASSERT_EQ(page->page(), 3);
        const QString box = boxText(page);
        if (row.member.isOwner) {
            EXPECT_TRUE(box.startsWith(QStringLiteral("The owner always keeps"))) << box.toStdString();
        } else {
            EXPECT_EQ(box, row.box);
        }
        MemberPermissionTile *audit = page->tile(Capability::auditRead);
        EXPECT_EQ(audit->bar()->isVisibleTo(page), row.bars);
        EXPECT_EQ(!audit->bar()->readOnly(), row.editable);
        // the shared reason shows once, in the box, and no row repeats it
        if (!row.box.isEmpty() && !row.member.isOwner) {
            EXPECT_FALSE(audit->notes().contains(row.box));
        }
        // owner-only rows carry their own lock; the lab seat's shows once, in the box
        EXPECT_FALSE(page->tile(Capability::deviceManage)->bar()->isVisibleTo(page));
        const QStringList ownedNotes = page->tile(Capability::deviceManage)->notes();
        if (row.member.role == UserRole::lab) {
            EXPECT_TRUE(ownedNotes.isEmpty());
        } else {
            ASSERT_FALSE(ownedNotes.isEmpty());
            EXPECT_TRUE(ownedNotes.first().startsWith(QStringLiteral("Ownership")));
        }
        EXPECT_EQ(page->clearAllButton()->isVisibleTo(page), row.clearAll);
        EXPECT_EQ(page->roleLink()->isVisibleTo(page), row.roleLink);
        if (row.member.status == MemberStatus::disabled) {
            for (Capability capability : capabilitiesInDisplayOrder())
                EXPECT_FALSE(page->tile(capability)->chip()->allowed());
        }
        if (row.member.isOwner) {
            EXPECT_EQ(audit->notes(), (QStringList{"Comes with ownership"}));
            EXPECT_EQ(page->tile(Capability::clinicalChartWrite)->notes(), (QStringList{"This role does not allow it"}));
        }
        if (!row.viewerIsOwner) {
            EXPECT_EQ(page->roleLink()->text(), QStringLiteral("See what the Receptionist role may do"));
        }
    }
}

TEST(MemberPermissionsPage, LooksOfAnActiveMemberTheOwnerALabMemberAndAReadOnlyViewer)
{
    ClinicMember lab = teamMember(QStringLiteral("m5"), UserRole::lab, QStringLiteral("رضا کریمی"));
    struct Look {
        const char *what;
        const char *language;
        Brightness brightness;
        QSize size;
        ClinicMember member;
        bool viewerIsOwner;
    };
    const Look looks[] = {
        {"active", "en", Brightness::light, {1280, 800}, receptionist({{QStringLiteral("reportsAll"), true}}), true},
        {"active", "fa", Brightness::dark, {1280, 800}, receptionist({{QStringLiteral("reportsAll"), true}}), true},
        {"active", "en", Brightness::dark, {420, 860}, receptionist({{QStringLiteral("reportsAll"), true}}), true},
        {"active", "fa", Brightness::light, {420, 860}, receptionist({{QStringLiteral("reportsAll"), true}}), true},
        {"owner", "fa", Brightness::light, {1280, 800}, owner(), true},
        {"lab", "en", Brightness::light, {1280, 800}, lab, true},
        {"read_only", "fa", Brightness::light, {1280, 800}, receptionist({}), false},
    };
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        SCOPED_TRACE(std::string(look.what) + " " + look.language);
        MemberPageWorld w;
        w.viewerIsOwner = look.viewerIsOwner;
        test::PageHost host(language, look.size, look.brightness);
        MemberPermissionsPage *page = w.open(host, look.member.id, {owner(), look.member},
                                             {roleRow(QStringLiteral("receptionist"), {{QStringLiteral("imagingRead"), false}})});
        ASSERT_EQ(page->page(), 3);
        test::renderToPng(&host, png(look.what, language, look.brightness, look.size), look.size);
    }
}

TEST(MemberPermissionsPage, TheCountPillReadsTheExceptionsThatCanBeChanged)
{
    struct Row {
        CapabilityFlags exceptions;
        QString english;
        QString persian;
    };
    const std::vector<Row> rows{
        {{{QStringLiteral("deviceManage"), true}}, QStringLiteral("No personal exceptions"), QStringLiteral("بدون استثنای شخصی")},
        {{{QStringLiteral("auditRead"), true}}, QStringLiteral("1 personal exception"), QStringLiteral("۱ استثنای شخصی")},
        {{{QStringLiteral("auditRead"), true}, {QStringLiteral("labWork"), false}}, QStringLiteral("2 personal exceptions"),
         QStringLiteral("۲ استثنای شخصی")},
    };
    for (const Row &row : rows) {
        for (const char *language : {"en", "fa"}) {
            SCOPED_TRACE(row.english.toStdString() + language);
            MemberPageWorld w;
            test::PageHost host(QString::fromLatin1(language), {1280, 800});
            MemberPermissionsPage *page = w.open(host, QStringLiteral("m3"), {receptionist(row.exceptions)});
            auto *chip = test::findIn<StatusChip>(page, QStringLiteral("memberperms:count"));
            const bool fa = QString::fromLatin1(language) == QLatin1String("fa");
            const bool any = !row.english.startsWith(QLatin1Char('N'));
            EXPECT_EQ(countText(page), fa ? row.persian : row.english);
            EXPECT_EQ(chip->ink() == Theme::mc(page).brand, any);
            EXPECT_EQ(page->clearAllButton()->isVisibleTo(page), any);
        }
    }
}

TEST(MemberPermissionsPage, TheProviderHintShowsUntilABlock)
{
    MemberPageWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    ClinicMember dentist = teamMember(QStringLiteral("m2"), UserRole::dentist, QStringLiteral("Omid"));
    const QString hint =
        QStringLiteral("Only for providers: choose “Make a provider” in their menu on the Team page, or “Allow” here.");
    struct Step {
        std::optional<PermissionChoice> choice; // none: as loaded
        bool canNow;
        bool hint;
        QString notice;
    };
    const std::vector<Step> steps{
        {std::nullopt, false, true, QString()},
        {PermissionChoice::allow, true, true, QStringLiteral("Saved: “Sign prescriptions” is now allowed for \u2068Omid\u2069.")},
        {PermissionChoice::block, false, false, QStringLiteral("Saved: “Sign prescriptions” is now blocked for \u2068Omid\u2069.")},
        {PermissionChoice::inherit, false, true,
         QStringLiteral("Saved: \u2068Omid\u2069 follows their role for “Sign prescriptions” again.")},
    };
    MemberPermissionsPage *page = w.open(host, QStringLiteral("m2"), {dentist});
    for (const Step &step : steps) {
        if (step.choice) {
            page->tile(Capability::rxSign)->bar()->segments()->segment(
                step.choice == PermissionChoice::allow ? QStringLiteral("allow")
                : step.choice == PermissionChoice::block ? QStringLiteral("block") : QStringLiteral("inherit"))->click();
            test::drainEvents();
            // the roster brings the stored row back
            dentist.grantedCapabilities = page->cubit().state().member->grantedCapabilities;
            w.members->roster.add({dentist});
            test::drainEvents();
            EXPECT_EQ(AppNotice::current(&host)->message(), step.notice);
        }
        MemberPermissionTile *tile = page->tile(Capability::rxSign);
        EXPECT_EQ(tile->chip()->allowed(), step.canNow);
        EXPECT_EQ(tile->notes().contains(hint), step.hint);
    }
}

TEST(MemberPermissionsPage, ClearingEveryExceptionAsksAndReportsAFailurePartWay)
{
    MemberPageWorld w;
    w.members->actionFailure = std::make_exception_ptr(MemberAdminException(QStringLiteral("owner_only")));
    w.members->capabilityFailAt = 2;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    MemberPermissionsPage *page = w.open(
        host, QStringLiteral("m3"),
        {receptionist({{QStringLiteral("auditRead"), true}, {QStringLiteral("labWork"), false}, {QStringLiteral("reportsAll"), true}})});
    page->clearAllButton()->click();
    test::drainEvents();
    auto *ask = dynamic_cast<TeamConfirmDialog *>(ModalLayer::of(&host).top());
    ASSERT_TRUE(ask);
    EXPECT_EQ(test::findIn<QLabel>(ask, QStringLiteral("team:confirmBody"))->text(),
              QStringLiteral("Remove every personal exception for \u2068Mina Sadeghi-Farahani\u2069 and follow the "
                             "Receptionist role again?"));
    test::renderToPng(&host, QStringLiteral("member_permissions_clear_confirm_en_light_1280x800"), {1280, 800});
    ask->yesButton()->click();
    test::drainEvents();
    EXPECT_EQ(w.members->calls.size(), 2);
    EXPECT_EQ(page->cubit().state().member->grantedCapabilities.keys(),
              (QStringList{QStringLiteral("labWork"), QStringLiteral("reportsAll")}));
    EXPECT_EQ(AppNotice::current(&host)->message(), kOwnerOnlyBox);
}

TEST(MemberPermissionsPage, AnUnknownMemberIsGoneOnceTheRosterHasLoadedAndTheRoleLinkOpensTheRoles)
{
    for (const QString &id : {QString(), QStringLiteral("m9")}) {
        MemberPageWorld w;
        test::PageHost host(QStringLiteral("en"), {1280, 800});
        MemberPermissionsPage *page = w.open(host, id, {receptionist()});
        EXPECT_EQ(page->page(), 2);
        EXPECT_EQ(test::findIn<QLabel>(page, QStringLiteral("memberperms:gone"))->text(),
                  QStringLiteral("That team member is no longer in this clinic."));
    }
    MemberPageWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    MemberPermissionsPage *page = w.open(host, QStringLiteral("m3"), {receptionist()});
    EXPECT_EQ(page->roleLink()->text(), QStringLiteral("Change what the Receptionist role may do"));
    page->roleLink()->click();
    EXPECT_EQ(w.pushed, (QStringList{QStringLiteral("/admin/roles")}));
    // the viewer stops being the owner: the page shows it at once
    w.viewerIsOwner = false;
    w.revision.add(1);
    test::drainEvents();
    EXPECT_TRUE(page->tile(Capability::auditRead)->bar()->readOnly());
    EXPECT_EQ(boxText(page), kOwnerOnlyBox);
}
