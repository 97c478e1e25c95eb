#include "presentation/features/admin/pages/admin_roles_page.h"

#include "presentation/features/admin/permission_fakes.h"
#include "presentation/features/admin/widgets/permission_controls.h"
#include "presentation/features/admin/widgets/role_matrix_views.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using test::roleRow;

namespace {

struct RolesPageWorld {
    std::shared_ptr<test::FakeRoleStore> store = std::make_shared<test::FakeRoleStore>();
    PermissionHolder viewer{UserRole::owner, true, false, {}};
    Broadcaster<int> revision;
    int backs = 0;

    AdminRolesPage *open(test::PageHost &host, const QList<ClinicRole> &rows)
    {
        AdminRolesActions actions;
        actions.makeHolder = [this] { return std::make_shared<AdminRolesCubit>(store); };
        actions.viewer = [this] { return viewer; };
        actions.sessionRevision = [this] { return revision.stream(); };
        actions.back = [this] { ++backs; };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new AdminRolesPage(actions, &host);
        layout->addWidget(page);
        host.show();
        test::drainEvents();
        store->rows.add(rows);
        test::drainEvents();
        return page;
    }
};

const QList<ClinicRole> kClinicRoles{
    roleRow(QStringLiteral("receptionist"),
            {{QStringLiteral("schedulingWrite"), false}, {QStringLiteral("reportsAll"), true}}),
    roleRow(QStringLiteral("dentist"), {{QStringLiteral("rxSign"), true}})};

template <class T>
T *topPanel(QWidget *host)
{
    return dynamic_cast<T *>(ModalLayer::of(host).top());
}

// Chooses an item of a cell's menu: 0 Default, 1 Allow, 2 Block.
void chooseFromMenu(PermissionMatrixCell *cell, int item)
{
    QMenu *menu = cell->buildMenu();
    menu->actions().at(item)->trigger();
    delete menu;
    test::drainEvents();
}

QString noticeText(QWidget *host)
{
    AppNotice *notice = AppNotice::current(host);
    return notice ? notice->message() : QString();
}

QString png(const char *what, const QString &language, Brightness brightness, QSize size)
{
    return QStringLiteral("admin_roles_%1_%2_%3_%4x%5")
        .arg(QString::fromLatin1(what), language,
             brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
        .arg(size.width())
        .arg(size.height());
}

} // namespace

TEST(AdminRolesPage, TheWideGridAndTheNarrowColumnShowOneState)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
        bool wide;
    };
    const Look looks[] = {{"en", Brightness::light, {1280, 800}, true},
                          {"fa", Brightness::dark, {1280, 800}, true},
                          {"en", Brightness::dark, {420, 860}, false},
                          {"fa", Brightness::light, {420, 860}, false}};
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        SCOPED_TRACE(look.language + std::to_string(look.size.width()));
        RolesPageWorld w;
        w.viewer.role = UserRole::manager; // the owner in the manager's column
        test::PageHost host(language, look.size, look.brightness);
        AdminRolesPage *page = w.open(host, kClinicRoles);
        ASSERT_EQ(page->page(), 2);
        EXPECT_EQ(page->grid()->isVisible(), look.wide);
        EXPECT_EQ(page->column()->isVisible(), !look.wide);
        if (look.wide) {
            PermissionMatrixCell *cell = page->grid()->cell(UserRole::receptionist, Capability::schedulingWrite);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->objectName(), QStringLiteral("cell:receptionist:schedulingWrite"));
            EXPECT_TRUE(cell->interactive());
            EXPECT_EQ(cell->accessibleName(), language == QLatin1String("en")
                                                  ? QStringLiteral("Receptionist · Book & change appointments · Not "
                                                                   "allowed · Changed from the default")
                                                  : QStringLiteral("منشی، رزرو و تغییر نوبت، ممنوع، تغییریافته نسبت به پیش\u200Cفرض"));
            EXPECT_TRUE(page->grid()->resetButton(UserRole::receptionist)->isVisible());
            EXPECT_FALSE(page->grid()->resetButton(UserRole::manager)->isVisible());
        } else {
            w.store->rows.add(kClinicRoles);
            page->cubit().select(UserRole::receptionist);
            test::drainEvents();
            PermissionChoiceBar *bar = page->column()->bar(Capability::schedulingWrite);
            EXPECT_EQ(bar->objectName(), QStringLiteral("rolebar:receptionist:schedulingWrite"));
            EXPECT_EQ(bar->choice(), PermissionChoice::block);
            EXPECT_FALSE(bar->readOnly());
            auto *count = test::findIn<QLabel>(page, QStringLiteral("roles:count"));
            EXPECT_EQ(count->text(), language == QLatin1String("en")
                                         ? QStringLiteral("2 permissions changed from the default")
                                         : QStringLiteral("۲ دسترسی نسبت به پیش\u200Cفرض تغییر کرده است"));
        }
        test::renderToPng(&host, png(look.wide ? "grid" : "column", language, look.brightness, look.size), look.size);
    }
}

TEST(AdminRolesPage, AThousandPixelsGiveTheGridAndTheSelectedRoleSurvivesTheSwitch)
{
    RolesPageWorld w;
    test::PageHost host(QStringLiteral("en"), {1000, 800});
    AdminRolesPage *page = w.open(host, kClinicRoles);
    EXPECT_TRUE(page->grid()->isVisible());
    page->cubit().select(UserRole::assistant);
    host.resize(999, 800);
    test::drainEvents();
    EXPECT_FALSE(page->grid()->isVisible());
    EXPECT_TRUE(page->column()->isVisible());
    EXPECT_TRUE(page->column()->chip(UserRole::assistant)->isChecked());
    EXPECT_EQ(page->column()->bar(Capability::rxSign)->objectName(), QStringLiteral("rolebar:assistant:rxSign"));
    page->column()->chip(UserRole::receptionist)->click();
    test::drainEvents();
    EXPECT_EQ(page->cubit().state().selected, UserRole::receptionist);
}

TEST(AdminRolesPage, WhoLooksDecidesTheNoteTheTagAndTheControls)
{
    struct Row {
        const char *name;
        PermissionHolder viewer;
        QString note; // empty: none
        bool youOnReceptionist;
        bool editable;
    };
    const std::vector<Row> rows{
        {"a receptionist who is not the owner", {UserRole::receptionist, false, false, {}},
         QStringLiteral("Only the clinic owner can change permissions. You are seeing what the clinic has set."), true,
         false},
        {"the owner in the owner's role", {UserRole::owner, true, false, {}}, QString(), false, true},
        {"the owner in the receptionist's column", {UserRole::receptionist, true, false, {}},
         QStringLiteral("Your own role is Receptionist, so a change to its column applies to you too, except for what "
                        "you hold as the owner: no column can take that away."),
         true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RolesPageWorld w;
        w.viewer = row.viewer;
        test::PageHost host(QStringLiteral("en"), {1280, 800});
        AdminRolesPage *page = w.open(host, kClinicRoles);
        auto *note = test::findIn<QWidget>(page, QStringLiteral("roles:note"));
        EXPECT_EQ(note->isVisibleTo(page), !row.note.isEmpty());
        if (!row.note.isEmpty()) {
            EXPECT_EQ(note->findChildren<QLabel *>().last()->text(), row.note);
        }
        int youTags = 0;
        for (QLabel *label : page->grid()->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Includes you") && label->isVisibleTo(page))
                ++youTags;
        EXPECT_EQ(youTags, row.youOnReceptionist ? 1 : 0);
        // the receptionist's changed column: a reset for the owner, the plain word for anyone else
        EXPECT_EQ(page->grid()->resetButton(UserRole::receptionist)->isVisibleTo(page), row.editable);
        int plainChanged = 0;
        for (QLabel *label : page->grid()->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Changed") && label->isVisibleTo(page))
                ++plainChanged;
        EXPECT_EQ(plainChanged, row.editable ? 0 : 2);
        for (UserRole role : AdminRolesState::roles())
            EXPECT_EQ(page->grid()->cell(role, Capability::labWork)->interactive(), row.editable);
        if (!row.editable)
            test::renderToPng(&host, QStringLiteral("admin_roles_read_only_en_light_1280x800"), {1280, 800});
    }
}

TEST(AdminRolesPage, OwnerOnlyRowsAreLockedInEveryColumn)
{
    RolesPageWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    AdminRolesPage *page = w.open(host, {roleRow(QStringLiteral("manager"), {{QStringLiteral("deviceManage"), true}})});
    for (Capability capability : {Capability::transferOwnership, Capability::accountDelete, Capability::deviceManage})
        for (UserRole role : AdminRolesState::roles()) {
            PermissionMatrixCell *cell = page->grid()->cell(role, capability);
            EXPECT_EQ(cell->cell().lock, PermissionLock::ownership);
            EXPECT_FALSE(cell->interactive());
        }
    EXPECT_FALSE(page->grid()->resetButton(UserRole::manager)->isVisible());
}

TEST(AdminRolesPage, ChoosingTheValueACellHasDoesNothing)
{
    RolesPageWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    AdminRolesPage *page = w.open(host, kClinicRoles);
    chooseFromMenu(page->grid()->cell(UserRole::assistant, Capability::labWork), 0); // Default, no override
    chooseFromMenu(page->grid()->cell(UserRole::dentist, Capability::rxSign), 1); // Allow over an own true
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    EXPECT_TRUE(w.store->calls.isEmpty());
    EXPECT_TRUE(noticeText(&host).isEmpty());
}

TEST(AdminRolesPage, BlockingTheDayToDayScreensAsksFirstAndAllowingThemBackDoesNot)
{
    RolesPageWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    AdminRolesPage *page = w.open(host, kClinicRoles);
    PermissionMatrixCell *cell = page->grid()->cell(UserRole::receptionist, Capability::clinicAccess);
    chooseFromMenu(cell, 2);
    auto *ask = topPanel<TeamConfirmDialog>(&host);
    ASSERT_TRUE(ask);
    QStringList texts;
    for (QLabel *label : ask->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Block “Day-to-day clinic screens” for Receptionist?"))) << texts.join('|').toStdString();
    EXPECT_EQ(ask->yesButton()->text(), QStringLiteral("Block"));
    test::renderToPng(&host, QStringLiteral("admin_roles_block_confirm_en_light_1280x800"), {1280, 800});
    ask->yesButton()->click();
    test::drainEvents();
    EXPECT_EQ(w.store->calls, (QStringList{"receptionist|clinicAccess|false"}));
    EXPECT_EQ(noticeText(&host), QStringLiteral("Saved: “Day-to-day clinic screens” is now blocked for Receptionist."));
    // allowing them again goes straight through
    chooseFromMenu(cell, 0);
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    EXPECT_EQ(w.store->calls.last(), QStringLiteral("receptionist|clinicAccess|null"));
    EXPECT_EQ(noticeText(&host),
              QStringLiteral("Saved: “Day-to-day clinic screens” for Receptionist follows the app's default again."));
}

TEST(AdminRolesPage, AChangeThatTakesFromTheOwnersOwnRoleAsksThisIncludesYou)
{
    RolesPageWorld w;
    w.viewer.role = UserRole::manager;
    test::PageHost host(QStringLiteral("fa"), {1280, 800});
    AdminRolesPage *page = w.open(host, {roleRow(QStringLiteral("manager"), {{QStringLiteral("imagingWrite"), true}})});
    chooseFromMenu(page->grid()->cell(UserRole::manager, Capability::imagingRead), 2);
    auto *ask = topPanel<TeamConfirmDialog>(&host);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->yesButton()->text(), QStringLiteral("از من هم گرفته شود"));
    test::renderToPng(&host, QStringLiteral("admin_roles_includes_you_fa_light_1280x800"), {1280, 800});
    ask->cancelButton()->click();
    test::drainEvents();
    EXPECT_TRUE(w.store->calls.isEmpty());

    // a reset that would take "Capture & import radiographs" lists it
    page->grid()->resetButton(UserRole::manager)->click();
    test::drainEvents();
    ask = topPanel<TeamConfirmDialog>(&host);
    ASSERT_TRUE(ask);
    auto *body = test::findIn<QLabel>(ask, QStringLiteral("team:confirmBody"));
    EXPECT_EQ(body->text(), QStringLiteral("همهٔ دسترسی\u200Cهای «مدیر» به پیش\u200Cفرضِ برنامه بازگردد؟\n\n"
                                           "این شامل خود شما هم می\u200Cشود. این دسترسی\u200Cها از شما گرفته "
                                           "می\u200Cشود: گرفتن و وارد کردن رادیوگرافی."));
    EXPECT_EQ(ask->yesButton()->text(), QStringLiteral("از من هم گرفته شود"));
    test::renderToPng(&host, QStringLiteral("admin_roles_reset_confirm_fa_light_1280x800"), {1280, 800});
    ask->yesButton()->click();
    test::drainEvents();
    EXPECT_EQ(w.store->calls, (QStringList{"manager|imagingWrite|null"}));
    EXPECT_EQ(noticeText(&host), QStringLiteral("«مدیر» به پیش\u200Cفرض\u200Cها بازگشت."));
}

TEST(AdminRolesPage, AWriteInFlightShowsItsCellBusyAndDisablesEveryControl)
{
    RolesPageWorld w;
    w.store->hold = true;
    test::PageHost host(QStringLiteral("fa"), {1280, 800});
    AdminRolesPage *page = w.open(host, kClinicRoles);
    chooseFromMenu(page->grid()->cell(UserRole::receptionist, Capability::schedulingWrite), 0);
    EXPECT_TRUE(page->grid()->cell(UserRole::receptionist, Capability::schedulingWrite)->busy());
    EXPECT_FALSE(page->grid()->cell(UserRole::dentist, Capability::labWork)->interactive());
    EXPECT_FALSE(page->grid()->resetButton(UserRole::receptionist)->isEnabled());
    test::renderToPng(&host, QStringLiteral("admin_roles_busy_fa_light_1280x800"), {1280, 800});
    w.store->failAt = 1;
    w.store->gate.release();
    test::drainEvents();
    EXPECT_EQ(noticeText(&host),
              QStringLiteral("این کار به اینترنت نیاز دارد. اتصال را بررسی کنید و دوباره تلاش کنید."));
    EXPECT_TRUE(page->grid()->cell(UserRole::dentist, Capability::labWork)->interactive());
}

TEST(AdminRolesPage, ASuccessfulBlockIsReportedInBothLanguages)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        RolesPageWorld w;
        test::PageHost host(QString::fromLatin1(language), {1280, 800});
        AdminRolesPage *page = w.open(host, {});
        chooseFromMenu(page->grid()->cell(UserRole::receptionist, Capability::schedulingWrite), 2);
        EXPECT_EQ(noticeText(&host), QString::fromLatin1(language) == QLatin1String("en")
                                         ? QStringLiteral("Saved: “Book & change appointments” is now blocked for Receptionist.")
                                         : QStringLiteral("ذخیره شد: «رزرو و تغییر نوبت» برای نقش «منشی» ممنوع شد."));
        EXPECT_EQ(page->cubit().state().matrixFor(UserRole::receptionist),
                  (CapabilityFlags{{QStringLiteral("schedulingWrite"), false}}));
    }
}

TEST(AdminRolesPage, ALoadFailureOffersRetryAndTheSessionRevisionRedraws)
{
    RolesPageWorld w;
    test::PageHost host(QStringLiteral("en"), {1280, 800});
    AdminRolesPage *page = w.open(host, kClinicRoles);
    w.viewer.isOwner = false;
    w.revision.add(1);
    test::drainEvents();
    EXPECT_FALSE(page->grid()->cell(UserRole::dentist, Capability::labWork)->interactive());
    w.store->rows.addError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    test::drainEvents();
    EXPECT_EQ(page->page(), 1);
    auto *failed = test::findIn<QWidget>(page, QStringLiteral("roles:failed"));
    EXPECT_EQ(failed->findChild<QLabel *>()->text(), QStringLiteral("Couldn't load the permissions."));
    failed->findChild<QPushButton *>()->click();
    test::drainEvents();
    EXPECT_EQ(page->page(), 0);
    EXPECT_EQ(w.store->watches, 2);
}
