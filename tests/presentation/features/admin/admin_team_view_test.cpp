#include "presentation/features/admin/pages/admin_team_view.h"

#include "core/async/fire_and_forget.h"
#include "l10n/areas/team_texts.h"
#include "platform/share/share_sheet.h"
#include "presentation/features/admin/team_fakes.h"
#include "presentation/features/admin/widgets/invite_dialogs.h"
#include "presentation/features/admin/widgets/link_dialogs.h"
#include "presentation/features/admin/widgets/team_cards.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using test::teamMember;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

class RecordingShare final : public ShareSheet {
public:
    QStringList texts;
    QList<QRect> anchors;
    void shareText(const QString &text, const QRect &anchor) override
    {
        texts << text;
        anchors << anchor;
    }
    void shareFile(const QString &, const QByteArray &, const QRect &) override { }
};

// The demo clinic's team: the owner, a Persian-named provider on the schedule, a provider not on it, an
// assistant of a doctor and of someone who left, a disabled receptionist with a link, a long name, an
// invited member; invitations open, expired and for a manager.
struct TeamClinic {
    QList<ClinicMember> members;
    QList<PendingInvitation> pending;
    QList<Provider> providers;

    static TeamClinic full()
    {
        TeamClinic c;
        ClinicMember owner = teamMember(QStringLiteral("m1"), UserRole::owner, QStringLiteral("Dr. Sara Rahimi"));
        owner.isOwner = true;
        ClinicMember omid = teamMember(QStringLiteral("m2"), UserRole::dentist, QString::fromUtf8("دکتر امید کریمی"));
        omid.isProvider = true;
        omid.providerId = QStringLiteral("p1");
        ClinicMember unlinked = teamMember(QStringLiteral("m3"), UserRole::dentist, QStringLiteral("Kian Moradi"));
        unlinked.isProvider = true;
        ClinicMember assistant = teamMember(QStringLiteral("m4"), UserRole::assistant, QStringLiteral("Nika Ahmadi"));
        assistant.assignedDoctorMemberIds = {QStringLiteral("m2"), QStringLiteral("gone")};
        ClinicMember reception =
            teamMember(QStringLiteral("m5"), UserRole::receptionist, QStringLiteral("Mina"), MemberStatus::disabled);
        reception.providerId = QStringLiteral("p2");
        ClinicMember longName = teamMember(QStringLiteral("m6"), UserRole::manager,
                                           QStringLiteral("Alexandria Montgomery-Fitzwilliam Hosseinzadeh"));
        ClinicMember invited =
            teamMember(QStringLiteral("m7"), UserRole::lab, QString::fromUtf8("رضا"), MemberStatus::invited);
        ClinicMember general = teamMember(QStringLiteral("m8"), UserRole::assistant, QStringLiteral("Leila"));
        c.members = {owner, omid, unlinked, assistant, reception, longName, invited, general};
        c.providers = {{QStringLiteral("p1"), QString::fromUtf8("امید کریمی"), QStringLiteral("DDS"), {}, true},
                       {QStringLiteral("p2"), QStringLiteral("Front Chair"), {}, {}, true},
                       {QStringLiteral("p3"), QStringLiteral("Hygiene"), {}, {}, true},
                       {QStringLiteral("p4"), QStringLiteral("Old Room"), {}, {}, false},
                       {QStringLiteral("p5"), QStringLiteral("Held"), {}, {}, true}};
        PendingInvitation open{QStringLiteral("i1"), UserRole::dentist, QStringLiteral("Parsa"),
                               QStringLiteral("09121234567"), QStringLiteral("p5"), kNow.addDays(6)};
        PendingInvitation expired{QStringLiteral("i2"), UserRole::assistant, QString(), {}, {}, kNow.addDays(-1)};
        PendingInvitation manager{QStringLiteral("i3"), UserRole::manager, QString::fromUtf8("بهار"), {}, {}, std::nullopt};
        c.pending = {open, expired, manager};
        return c;
    }
};

struct ViewWorld {
    std::shared_ptr<test::FakeTeamStore> store = std::make_shared<test::FakeTeamStore>();
    std::shared_ptr<test::TeamProviders> providers = std::make_shared<test::TeamProviders>();
    std::shared_ptr<RecordingShare> share = std::make_shared<RecordingShare>();
    Observable<SyncSnapshot> sync;
    FakeClock clock{kNow};
    TeamViewer viewer{QStringLiteral("u-m1"), true, true};
    bool rolesVisible = true;
    bool teamVisible = true;
    QStringList pushed;
    QStringList went;
    int adopted = 0;
    AdminTeamView *view = nullptr;

    AdminTeamViewActions actions()
    {
        AdminTeamViewActions a;
        a.makeHolder = [this] { return std::make_shared<AdminTeamCubit>(store, providers, sync, clock); };
        a.viewer = [this] { return viewer; };
        a.canSee = [this](const QString &surface) {
            return surface == QStringLiteral("admin.roles") ? rolesVisible : teamVisible;
        };
        a.clinicName = [] { return QStringLiteral("Lotus Dental"); };
        a.isolatedPhone = [](const QString &phone) { return QChar(0x2066) + phone + QChar(0x2069); };
        a.adoptTransfer = [this]() -> QCoro::Task<> {
            ++adopted;
            co_return;
        };
        a.push = [this](const QString &l) { pushed << l; };
        a.go = [this](const QString &l) { went << l; };
        a.share = share;
        a.clock = &clock;
        return a;
    }
    AdminTeamView *open(QWidget &host, const TeamClinic &clinic)
    {
        store->pending = clinic.pending;
        providers->providers = clinic.providers;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new AdminTeamView(actions(), &host);
        layout->addWidget(view);
        host.show();
        test::drainEvents();
        store->roster.add(clinic.members);
        test::drainEvents();
        return view;
    }
};

QString pngName(const QString &what, const QString &language, Brightness brightness, QSize size)
{
    return QStringLiteral("admin_team_%1_%2_%3_%4x%5")
        .arg(what, language, brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
        .arg(size.width())
        .arg(size.height());
}

template <class T>
T *topPanel(QWidget *host)
{
    return dynamic_cast<T *>(ModalLayer::of(host).top());
}

void pressEscape(QWidget *host)
{
    QWidget *panel = ModalLayer::of(host).top();
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : panel;
    QTest::keyClick(target, Qt::Key_Escape);
    test::drainEvents();
}

} // namespace

TEST(AdminTeamView, TheRosterShowsEveryMemberWithItsTagsInBothLanguages)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
    };
    const Look looks[] = {{"en", Brightness::light, {1280, 800}},
                          {"fa", Brightness::dark, {1280, 800}},
                          {"en", Brightness::dark, {420, 860}},
                          {"fa", Brightness::light, {420, 860}}};
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const bool fa = language == QStringLiteral("fa");
        SCOPED_TRACE(look.language);
        ViewWorld w;
        test::PageHost host(language, look.size, look.brightness);
        AdminTeamView *view = w.open(host, TeamClinic::full());
        ASSERT_EQ(view->page(), 2);
        EXPECT_EQ(view->memberOrder(),
                  (QStringList{QStringLiteral("m1"), QStringLiteral("m6"), QStringLiteral("m3"), QStringLiteral("m2"),
                               QStringLiteral("m8"), QStringLiteral("m4"), QStringLiteral("m7"), QStringLiteral("m5")}));
        TeamMemberCard *owner = view->cardOf(QStringLiteral("m1"));
        EXPECT_EQ(owner->badges(), fa ? (QStringList{QString::fromUtf8("مالک"), QString::fromUtf8("مالک"), QString::fromUtf8("شما")})
                                      : (QStringList{QStringLiteral("Owner"), QStringLiteral("Owner"), QStringLiteral("You")}));
        EXPECT_FALSE(owner->shieldShown());
        if (!fa) {
            EXPECT_EQ(view->cardOf(QStringLiteral("m2"))->tags(),
                      (QStringList{QStringLiteral("Provider"),
                                   QStringLiteral("Schedule: ") + QChar(0x2068) + QString::fromUtf8("امید کریمی, DDS") + QChar(0x2069)}));
            EXPECT_EQ(view->cardOf(QStringLiteral("m3"))->tags(),
                      (QStringList{QStringLiteral("Provider"), QStringLiteral("Not linked to the schedule")}));
            EXPECT_EQ(view->cardOf(QStringLiteral("m4"))->tags(),
                      (QStringList{QStringLiteral("Assists ") + QChar(0x2068) + QString::fromUtf8("دکتر امید کریمی")
                                       + QChar(0x2069) + QStringLiteral(", ") + QChar(0x2068)
                                       + QStringLiteral("No longer on the team") + QChar(0x2069),
                                   QStringLiteral("A linked provider has left or isn't on the schedule")}));
            EXPECT_EQ(view->cardOf(QStringLiteral("m8"))->tags(), QStringList{QStringLiteral("All providers")});
            EXPECT_EQ(view->cardOf(QStringLiteral("m5"))->tags(),
                      (QStringList{QStringLiteral("Schedule: ") + QChar(0x2068) + QStringLiteral("Front Chair") + QChar(0x2069),
                                   QStringLiteral("Disabled")}));
            EXPECT_EQ(view->inviteCardOf(QStringLiteral("i2"))->subtitle(),
                      QStringLiteral("Assistant · Expired Mar 9, 2026"));
            EXPECT_EQ(view->inviteCardOf(QStringLiteral("i1"))->subtitle(),
                      QStringLiteral("Dentist · ") + QChar(0x2066) + QStringLiteral("09121234567") + QChar(0x2069)
                          + QStringLiteral(" · Expires Mar 16, 2026"));
            EXPECT_EQ(view->inviteCardOf(QStringLiteral("i3"))->subtitle(), QStringLiteral("Manager"));
            EXPECT_EQ(view->inviteButton()->text(), QStringLiteral("Invite a person"));
        } else {
            EXPECT_EQ(view->inviteButton()->text(), QString::fromUtf8("دعوت همکار"));
            EXPECT_EQ(view->rolesButton()->text(), QString::fromUtf8("نقش\u200Cها و دسترسی\u200Cها"));
            EXPECT_TRUE(view->cardOf(QStringLiteral("m5"))->tags().contains(QString::fromUtf8("غیرفعال")));
        }
        EXPECT_TRUE(view->cardOf(QStringLiteral("m5"))->struckThrough());
        EXPECT_TRUE(view->inviteCardOf(QStringLiteral("i2"))->expiredShown());
        EXPECT_TRUE(view->rolesButton()->isVisible());
        test::renderToPng(&host, pngName(QStringLiteral("roster"), language, look.brightness, look.size), look.size);
    }
}

TEST(AdminTeamView, AManagerSeesShieldsAndNoRevokeOfAManagersInvitation)
{
    ViewWorld w;
    w.viewer = TeamViewer{QStringLiteral("u-m6"), false, false};
    w.rolesVisible = false;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    AdminTeamView *view = w.open(host, TeamClinic::full());
    TeamMemberCard *owner = view->cardOf(QStringLiteral("m1"));
    EXPECT_TRUE(owner->shieldShown());
    EXPECT_EQ(owner->shieldTooltip(), QStringLiteral("The owner's role and permissions can't be changed here."));
    EXPECT_EQ(view->cardOf(QStringLiteral("m6"))->actions(), QList<TeamAction>{TeamAction::myPermissions});
    EXPECT_TRUE(view->cardOf(QStringLiteral("m6"))->badges().contains(QStringLiteral("You")));
    EXPECT_FALSE(view->rolesButton()->isVisible());
    EXPECT_TRUE(view->inviteCardOf(QStringLiteral("i1"))->revokeButton()->isVisible());
    EXPECT_FALSE(view->inviteCardOf(QStringLiteral("i3"))->revokeButton()->isVisible());
    test::renderToPng(&host, QStringLiteral("admin_team_manager_en"), {1280, 800});
}

TEST(AdminTeamView, FailuresShowAsAFullViewOrAnInlineNoteAndABusyMemberShowsASpinner)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        ViewWorld w;
        test::PageHost host(QString::fromLatin1(language), {1280, 800});
        auto *layout = new QVBoxLayout(&host);
        auto *view = new AdminTeamView(w.actions(), &host);
        layout->addWidget(view);
        host.show();
        test::drainEvents();
        EXPECT_EQ(view->page(), 0);
        w.store->roster.addError(std::make_exception_ptr(std::runtime_error("disk")));
        test::drainEvents();
        EXPECT_EQ(view->page(), 1);
        test::renderToPng(&host, QStringLiteral("admin_team_failed_full_%1").arg(QString::fromLatin1(language)), {1280, 800});

        w.store->pendingFailure = std::make_exception_ptr(test::refusal(QStringLiteral("offline")));
        view->holder()->retryRoster();
        w.store->roster.add(TeamClinic::full().members);
        test::drainEvents();
        test::run(view->holder()->refreshPending());
        w.store->roster.addError(std::make_exception_ptr(std::runtime_error("disk")));
        test::drainEvents();
        EXPECT_EQ(view->page(), 2);
        EXPECT_TRUE(test::findIn(view, QStringLiteral("team:rosterNote"))->isVisible());
        EXPECT_TRUE(test::findIn(view, QStringLiteral("team:pendingStale"))->isVisible());
        // an action under way: a spinner instead of the menu
        w.store->holdActions = true;
        fireAndForget(view->holder()->disableMember(QStringLiteral("m3")), QStringLiteral("test"), QStringLiteral("x"));
        test::drainEvents();
        EXPECT_TRUE(view->cardOf(QStringLiteral("m3"))->busyShown());
        test::renderToPng(&host, QStringLiteral("admin_team_failed_inline_busy_%1").arg(QString::fromLatin1(language)),
                          {1280, 800});
        w.store->actionGate.release();
        test::drainEvents();
        EXPECT_FALSE(view->cardOf(QStringLiteral("m3"))->busyShown());
    }
}

TEST(AdminTeamView, TheMenuListsTheRulesActionsAndADisableAsksFirst)
{
    ViewWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    AdminTeamView *view = w.open(host, TeamClinic::full());
    QMenu *menu = view->cardOf(QStringLiteral("m4"))->openMenu();
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Change role"), QStringLiteral("Make a provider"),
                                    QStringLiteral("Assign to providers"), QStringLiteral("Permissions"),
                                    QStringLiteral("Reset password"), QStringLiteral("Transfer ownership"),
                                    QStringLiteral("—"), QStringLiteral("Disable")}));
    menu->popup(QPoint(0, 0));
    test::drainEvents();
    test::renderToPng(menu, QStringLiteral("admin_team_menu_en"), menu->sizeHint());
    menu->close();

    fireAndForget(view->runAction(QStringLiteral("m4"), TeamAction::disable), QStringLiteral("test"), QStringLiteral("x"));
    test::drainEvents();
    auto *confirm = topPanel<TeamConfirmDialog>(&host);
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(test::findIn(confirm, QStringLiteral("team:confirmNote"))); // an assistant's drafts
    test::renderToPng(&host, QStringLiteral("admin_team_disable_confirm_en"), {1280, 800});
    confirm->yesButton()->click();
    test::drainEvents();
    EXPECT_EQ(w.store->calls, QStringList{QStringLiteral("disable|m4")});

    // permissions open the member's page; choosing the current role sends nothing
    test::run(view->runAction(QStringLiteral("m3"), TeamAction::permissions));
    EXPECT_EQ(w.pushed, QStringList{QStringLiteral("/admin/team/m3/permissions")});
    fireAndForget(view->runAction(QStringLiteral("m3"), TeamAction::editRole), QStringLiteral("test"), QStringLiteral("x"));
    test::drainEvents();
    auto *roles = topPanel<RoleDialog>(&host);
    ASSERT_TRUE(roles);
    EXPECT_FALSE(roles->row(UserRole::lab)->isEnabled());
    EXPECT_EQ(roles->row(UserRole::lab)->subtitle(), QStringLiteral("Remove provider status first."));
    test::renderToPng(&host, QStringLiteral("admin_team_role_dialog_en"), {1280, 800});
    roles->row(UserRole::dentist)->click();
    test::drainEvents();
    EXPECT_EQ(w.store->calls.size(), 1);
}

TEST(AdminTeamView, TheInvitationSendsWhatThePresetSaysAndShowsTheCodeOnce)
{
    ViewWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 860});
    AdminTeamView *view = w.open(host, TeamClinic::full());
    fireAndForget(view->invite(), QStringLiteral("test"), QStringLiteral("invite"));
    test::drainEvents();
    auto *wizard = topPanel<InviteWizard>(&host);
    ASSERT_TRUE(wizard);
    // providers linked to an active member (p1) or held by an open invitation (p5) are not offered; one linked
    // to a disabled member (p2) is
    QStringList offered;
    for (int i = 0; i < wizard->scheduleBox()->count(); ++i)
        offered << wizard->scheduleBox()->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Not linked"), QStringLiteral("Front Chair"), QStringLiteral("Hygiene"),
                                    QStringLiteral("Old Room (inactive)")}));
    // a name of spaces sends nothing
    test::typeKeys(wizard->nameField()->lineEdit(), QStringLiteral("   "));
    test::run(wizard->submit());
    EXPECT_EQ(wizard->nameField()->error(), QStringLiteral("Enter the person's name."));
    EXPECT_TRUE(w.store->calls.isEmpty());
    test::renderToPng(&host, QStringLiteral("admin_team_invite_refused_en"), {1280, 860});
    test::typeOver(wizard->nameField()->lineEdit(), QStringLiteral(" Parisa Jafari "));
    test::typeKeys(wizard->phoneField()->lineEdit(), QString::fromUtf8("۰۹۱۲ ۳۴۵"));
    wizard->scheduleBox()->setCurrentIndex(2);
    emit wizard->scheduleBox()->activated(2);
    w.store->holdActions = true;
    fireAndForget(wizard->submit(), QStringLiteral("test"), QStringLiteral("submit"));
    test::drainEvents();
    EXPECT_TRUE(wizard->createButton()->busy());
    test::renderToPng(&host, QStringLiteral("admin_team_invite_busy_en"), {1280, 860});
    pressEscape(&host);
    EXPECT_EQ(topPanel<InviteWizard>(&host), wizard); // busy: Escape is refused
    w.store->actionGate.release();
    test::drainEvents();
    EXPECT_EQ(w.store->calls, QStringList{QStringLiteral("create|dentist|Parisa Jafari|0912 345|provider|p3|-")});

    auto *share = topPanel<ShareCodeDialog>(&host);
    ASSERT_TRUE(share);
    EXPECT_EQ(share->codeView()->text(), QStringLiteral("K7Q2M9XA"));
    EXPECT_EQ(share->qrView()->text(), QStringLiteral("K7Q2M9XA"));
    EXPECT_EQ(share->qrView()->size(), QSize(180, 180));
    EXPECT_EQ(share->codeView()->layoutDirection(), Qt::LeftToRight);
    test::renderToPng(&host, QStringLiteral("admin_team_share_code_en"), {1280, 860});
    share->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("K7Q2M9XA"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
              QByteArrayLiteral("secret"));
    share->shareButton()->click();
    ASSERT_EQ(w.share->texts.size(), 1);
    EXPECT_EQ(w.share->texts.first(),
              QStringLiteral("Join ") + QChar(0x2068) + QStringLiteral("Lotus Dental") + QChar(0x2069)
                  + QStringLiteral(" on Orvik: install the app, sign in with your own account, then enter the code ")
                  + QChar(0x2066) + QStringLiteral("K7Q2M9XA") + QChar(0x2069)
                  + QStringLiteral(". It works until Mar 17, 2026."));
    pressEscape(&host);
    EXPECT_EQ(topPanel<ShareCodeDialog>(&host), share); // only Done closes it
    QTest::mouseClick(&ModalLayer::of(&host), Qt::LeftButton, {}, QPoint(2, 2));
    test::drainEvents();
    EXPECT_EQ(topPanel<ShareCodeDialog>(&host), share);
    share->doneButton()->click();
    test::drainEvents();
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
}

TEST(AdminTeamView, PresetsDecideTheRoleAndTheProviderFlag)
{
    ViewWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 860});
    AdminTeamView *view = w.open(host, TeamClinic::full());
    auto state = view->holder()->state();
    InviteWizard wizard(view->holder(), state, w.viewer, &host);
    struct Row {
        const char *name;
        std::function<void(InviteWizard &)> step;
        UserRole role;
        bool provider;
    };
    const std::vector<Row> rows{
        {"the dentist preset", [](InviteWizard &x) { x.choosePreset(InvitePreset::dentist); }, UserRole::dentist, true},
        {"the assistant preset", [](InviteWizard &x) { x.choosePreset(InvitePreset::assistant); }, UserRole::assistant, false},
        {"the receptionist preset", [](InviteWizard &x) { x.choosePreset(InvitePreset::frontDesk); }, UserRole::receptionist, false},
        {"advanced starts as a receptionist", [](InviteWizard &x) { x.choosePreset(InvitePreset::advanced); }, UserRole::receptionist, false},
        {"advanced dentist turns the switch on", [](InviteWizard &x) { x.chooseAdvancedRole(UserRole::dentist); }, UserRole::dentist, true},
        {"advanced lab turns it off and locks it", [](InviteWizard &x) {
             x.chooseAdvancedRole(UserRole::lab);
             x.providerSwitch()->toggle()->click();
         }, UserRole::lab, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.step(wizard);
        EXPECT_EQ(wizard.effective().role, row.role);
        EXPECT_EQ(wizard.effective().isProvider, row.provider);
    }
    EXPECT_FALSE(wizard.providerSwitch()->isEnabled());
    EXPECT_FALSE(wizard.providerSwitch()->toggle()->isChecked());

    // the assistant sends the chosen doctor and never a provider
    wizard.choosePreset(InvitePreset::assistant);
    ASSERT_EQ(wizard.doctorBox()->count(), 2); // general, and the one doctor on the schedule
    wizard.doctorBox()->setCurrentIndex(1);
    emit wizard.doctorBox()->activated(1);
    test::typeKeys(wizard.nameField()->lineEdit(), QStringLiteral("Sam"));
    test::typeKeys(wizard.phoneField()->lineEdit(), QStringLiteral("   "));
    test::run(wizard.submit());
    EXPECT_EQ(w.store->calls.last(), QStringLiteral("create|assistant|Sam|-|-|-|m2"));
}

TEST(AdminTeamView, TheDialogsLookRightInBothLanguagesWideAndNarrow)
{
    // the narrow one is the main window's least width
    const QSize sizes[] = {{1280, 860}, {480, 860}};
    for (const char *language : {"en", "fa"}) {
        for (const QSize size : sizes) {
            const QString lang = QString::fromLatin1(language);
            SCOPED_TRACE(lang.toStdString() + " " + std::to_string(size.width()));
            const QString suffix = QStringLiteral("%1_%2x%3").arg(lang).arg(size.width()).arg(size.height());
            ViewWorld w;
            test::PageHost host(lang, size);
            AdminTeamView *view = w.open(host, TeamClinic::full());

            fireAndForget(view->invite(), QStringLiteral("test"), QStringLiteral("invite"));
            test::drainEvents();
            auto *wizard = topPanel<InviteWizard>(&host);
            ASSERT_TRUE(wizard);
            wizard->choosePreset(InvitePreset::advanced);
            wizard->chooseAdvancedRole(UserRole::assistant);
            test::drainEvents();
            EXPECT_LE(wizard->width(), size.width());
            EXPECT_EQ(wizard->x(), (size.width() - wizard->width()) / 2);
            test::renderToPng(&host, QStringLiteral("admin_team_wizard_") + suffix, size);
            pressEscape(&host);
            EXPECT_FALSE(topPanel<InviteWizard>(&host));

            fireAndForget(ShareCodeDialog::show(&host, QStringLiteral("K7Q2M9XA"), kNow.addDays(7),
                                                QStringLiteral("Lotus Dental"), w.share.get()),
                          QStringLiteral("test"), QStringLiteral("share"));
            test::drainEvents();
            auto *share = topPanel<ShareCodeDialog>(&host);
            ASSERT_TRUE(share);
            EXPECT_LE(share->width(), size.width());
            test::renderToPng(&host, QStringLiteral("admin_team_share_") + suffix, size);
            share->doneButton()->click();
            test::drainEvents();
            EXPECT_FALSE(topPanel<ShareCodeDialog>(&host));

            fireAndForget(view->runAction(QStringLiteral("m3"), TeamAction::editRole), QStringLiteral("test"),
                          QStringLiteral("role"));
            test::drainEvents();
            ASSERT_TRUE(topPanel<RoleDialog>(&host));
            // a long hint wraps rather than being cut
            TeamChoiceRow *dentist = topPanel<RoleDialog>(&host)->row(UserRole::dentist);
            EXPECT_GE(dentist->height(), dentist->heightForWidth(dentist->width()));
            test::renderToPng(&host, QStringLiteral("admin_team_role_") + suffix, size);
            pressEscape(&host);
        }
    }
}

TEST(AdminTeamView, ShareTextsNameTheClinicAndTheExpiryInBothLanguages)
{
    test::PageHost english(QStringLiteral("en"));
    test::PageHost persian(QStringLiteral("fa"));
    const QString code = QChar(0x2066) + QStringLiteral("AB12") + QChar(0x2069);
    EXPECT_EQ(ShareCodeDialog::shareText(*TeamTexts::of(&english), QStringLiteral("  "), QStringLiteral("AB12"),
                                         QStringLiteral("Mar 17, 2026")),
              QStringLiteral("Join our clinic on Orvik: install the app, sign in with your own account, then enter the code ")
                  + code + QStringLiteral(". It works until Mar 17, 2026."));
    EXPECT_EQ(ShareCodeDialog::shareText(*TeamTexts::of(&persian), QString::fromUtf8("مطب نیلوفر"), QStringLiteral("AB12"),
                                         QString::fromUtf8("۲۶ اسفند ۱۴۰۴")),
              QString::fromUtf8("برای پیوستن به ") + QChar(0x2068) + QString::fromUtf8("مطب نیلوفر") + QChar(0x2069)
                  + QString::fromUtf8(" در Orvik، برنامه را نصب کنید، با حساب خودتان وارد شوید و کد ") + code
                  + QString::fromUtf8(" را وارد کنید. این کد تا ۲۶ اسفند ۱۴۰۴ معتبر است."));
    EXPECT_EQ(ShareCodeDialog::shareText(*TeamTexts::of(&persian), QString(), QStringLiteral("AB12"), QStringLiteral("x")),
              QString::fromUtf8("برای پیوستن به مطب ما در Orvik، برنامه را نصب کنید، با حساب خودتان وارد شوید و کد ")
                  + code + QString::fromUtf8(" را وارد کنید. این کد تا x معتبر است."));
}

TEST(AdminTeamView, TransferAndResetRunInTheirDialogsAndShowRefusalsThere)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const QString lang = QString::fromLatin1(language);
        ViewWorld w;
        test::PageHost host(lang, {1280, 800});
        AdminTeamView *view = w.open(host, TeamClinic::full());
        fireAndForget(view->runAction(QStringLiteral("m4"), TeamAction::transferOwnership), QStringLiteral("test"),
                      QStringLiteral("x"));
        test::drainEvents();
        auto *transfer = topPanel<TransferDialog>(&host);
        ASSERT_TRUE(transfer);
        EXPECT_FALSE(transfer->transferButton()->isEnabled());
        test::renderToPng(&host, QStringLiteral("admin_team_transfer_idle_%1").arg(lang), {1280, 800});
        test::typeKeys(transfer->passwordField()->lineEdit(), QStringLiteral("  "));
        EXPECT_TRUE(transfer->transferButton()->isEnabled());
        w.store->holdActions = true;
        w.store->actionFailure = std::make_exception_ptr(test::refusal(QStringLiteral("reauth_failed")));
        transfer->transferButton()->click();
        test::drainEvents();
        test::renderToPng(&host, QStringLiteral("admin_team_transfer_busy_%1").arg(lang), {1280, 800});
        pressEscape(&host);
        EXPECT_EQ(topPanel<TransferDialog>(&host), transfer);
        w.store->actionGate.release();
        test::drainEvents();
        EXPECT_EQ(w.store->calls.last(), QStringLiteral("transfer|m4|  "));
        if (lang == QStringLiteral("en")) {
            EXPECT_EQ(transfer->passwordField()->error(), QStringLiteral("Re-authentication failed — wrong password."));
        }
        EXPECT_EQ(transfer->passwordField()->text(), QStringLiteral("  "));
        test::renderToPng(&host, QStringLiteral("admin_team_transfer_refused_%1").arg(lang), {1280, 800});
        w.store->holdActions = false;
        w.store->actionFailure = nullptr;
        w.teamVisible = false;
        transfer->transferButton()->click();
        test::drainEvents();
        EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
        EXPECT_EQ(w.adopted, 1);
        EXPECT_EQ(w.went, QStringList{QStringLiteral("/home")});

        fireAndForget(view->runAction(QStringLiteral("m8"), TeamAction::resetPassword), QStringLiteral("test"),
                      QStringLiteral("x"));
        test::drainEvents();
        auto *reset = topPanel<ResetPasswordDialog>(&host);
        ASSERT_TRUE(reset);
        test::renderToPng(&host, QStringLiteral("admin_team_reset_idle_%1").arg(lang), {1280, 800});
        w.store->actionFailure = std::make_exception_ptr(test::refusal(QStringLiteral("provider_protected")));
        reset->resetButton()->click();
        test::drainEvents();
        EXPECT_TRUE(reset->errorLine()->isVisible());
        test::renderToPng(&host, QStringLiteral("admin_team_reset_refused_%1").arg(lang), {1280, 800});
        w.store->actionFailure = nullptr;
        reset->resetButton()->click();
        test::drainEvents();
        auto *temp = topPanel<TempPasswordDialog>(&host);
        ASSERT_TRUE(temp);
        EXPECT_EQ(temp->passwordView()->text(), QStringLiteral("tmp-4821"));
        test::renderToPng(&host, QStringLiteral("admin_team_temp_password_%1").arg(lang), {1280, 800});
        pressEscape(&host);
        EXPECT_EQ(topPanel<TempPasswordDialog>(&host), temp);
        temp->copyButton()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("tmp-4821"));
        temp->doneButton()->click();
        test::drainEvents();
        EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    }
}

TEST(AdminTeamView, LinkDialogsGreyWhatCannotStayAndAskBeforeWidening)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        const QString lang = QString::fromLatin1(language);
        ViewWorld w;
        test::PageHost host(lang, {1280, 860});
        AdminTeamView *view = w.open(host, TeamClinic::full());
        TeamClinic clinic = TeamClinic::full();
        // the assistant's doctor was disabled since
        AdminTeamState state = view->holder()->state();
        for (ClinicMember &m : state.members)
            if (m.id == QStringLiteral("m2"))
                m.status = MemberStatus::disabled;
        const ClinicMember assistant = *state.memberById(QStringLiteral("m4"));
        LinksDialog links(state, assistant, &host);
        TeamChoiceRow *stale = links.rowFor(QStringLiteral("m2"));
        ASSERT_TRUE(stale);
        EXPECT_TRUE(stale->isChecked());
        if (lang == QStringLiteral("en")) {
            EXPECT_EQ(stale->subtitle(), QStringLiteral("Disabled"));
            EXPECT_EQ(links.rowFor(QStringLiteral("gone"))->title(), QStringLiteral("No longer on the team"));
        }
        EXPECT_FALSE(links.staleWarning()->isHidden());
        stale->click();
        EXPECT_FALSE(stale->isEnabled());
        // the link to a member no longer on the team still stands
        EXPECT_FALSE(links.staleWarning()->isHidden());
        links.rowFor(QStringLiteral("gone"))->click();
        EXPECT_TRUE(links.staleWarning()->isHidden());

        fireAndForget(view->runAction(QStringLiteral("m4"), TeamAction::linkDoctors), QStringLiteral("test"),
                      QStringLiteral("x"));
        test::drainEvents();
        auto *dialog = topPanel<LinksDialog>(&host);
        ASSERT_TRUE(dialog);
        test::renderToPng(&host, QStringLiteral("admin_team_links_%1").arg(lang), {1280, 860});
        dialog->rowFor(QStringLiteral("m2"))->click();
        dialog->rowFor(QStringLiteral("gone"))->click();
        dialog->saveButton()->click();
        test::drainEvents();
        auto *widen = topPanel<TeamConfirmDialog>(&host);
        ASSERT_TRUE(widen);
        test::renderToPng(&host, QStringLiteral("admin_team_links_widen_%1").arg(lang), {1280, 860});
        widen->cancelButton()->click();
        test::drainEvents();
        EXPECT_EQ(topPanel<LinksDialog>(&host), dialog);
        dialog->saveButton()->click();
        test::drainEvents();
        topPanel<TeamConfirmDialog>(&host)->yesButton()->click();
        test::drainEvents();
        EXPECT_EQ(w.store->calls.last(), QStringLiteral("links|m4|"));

        fireAndForget(view->runAction(QStringLiteral("m3"), TeamAction::linkProvider), QStringLiteral("test"),
                      QStringLiteral("x"));
        test::drainEvents();
        auto *provider = topPanel<ProviderLinkDialog>(&host);
        ASSERT_TRUE(provider);
        EXPECT_FALSE(provider->rowFor(QStringLiteral("p1"))->isEnabled());
        EXPECT_FALSE(provider->rowFor(QStringLiteral("p2"))->isEnabled()); // a disabled member holds it here
        EXPECT_FALSE(provider->rowFor(QStringLiteral("p5"))->isEnabled());
        if (lang == QStringLiteral("en")) {
            EXPECT_EQ(provider->rowFor(QStringLiteral("p2"))->subtitle(),
                      QStringLiteral("Linked to ") + QChar(0x2068) + QStringLiteral("Mina") + QChar(0x2069));
            EXPECT_EQ(provider->rowFor(QStringLiteral("p5"))->subtitle(),
                      QStringLiteral("Held for ") + QChar(0x2068) + QStringLiteral("Parsa") + QChar(0x2069)
                          + QStringLiteral("'s invitation"));
        }
        EXPECT_FALSE(provider->saveButton()->isEnabled()); // unlinked: "Not linked" changes nothing
        test::renderToPng(&host, QStringLiteral("admin_team_provider_link_%1").arg(lang), {1280, 860});
        provider->rowFor(QStringLiteral("p3"))->click();
        provider->saveButton()->click();
        test::drainEvents();
        EXPECT_EQ(w.store->calls.last(), QStringLiteral("link|m3|p3"));
        Q_UNUSED(clinic);
    }
}

TEST(ModalPanel, AHeldPanelRefusesEscapeTheBackKeyAndBarrierTapsUntilItLetsGo)
{
    test::PageHost host(QStringLiteral("en"), {800, 600});
    host.show();
    auto *panel = new ModalPanel(&host);
    panel->resize(200, 100);
    std::optional<std::optional<QVariant>> answer;
    ModalLayer::of(&host).open(panel, ModalLayer::Placement::centre,
                               [&answer](const std::optional<QVariant> &a) { answer = a; });
    panel->setHoldsDismissal(true);
    QTest::keyClick(panel, Qt::Key_Escape);
    QTest::keyClick(panel, Qt::Key_Left, Qt::AltModifier);
    QTest::mouseClick(&ModalLayer::of(&host), Qt::LeftButton, {}, QPoint(2, 2));
    test::drainEvents();
    EXPECT_FALSE(answer);
    EXPECT_EQ(ModalLayer::of(&host).top(), panel);
    panel->setHoldsDismissal(false);
    QTest::keyClick(panel, Qt::Key_Left, Qt::AltModifier);
    test::drainEvents();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);

    auto *second = new ModalPanel(&host);
    second->resize(200, 100);
    answer.reset();
    ModalLayer::of(&host).open(second, ModalLayer::Placement::centre,
                               [&answer](const std::optional<QVariant> &a) { answer = a; });
    second->setHoldsDismissal(true);
    second->closeWith(QVariant(QStringLiteral("done")));
    test::drainEvents();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->toString(), QStringLiteral("done"));
}
