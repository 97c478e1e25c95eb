#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "domain/access/access_fixture.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/chrome/account_menu.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/chrome/shell_rules.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using orvik::RudodazaNavDestination;
using orvik::RudodazaScaffold;
using orvik::test::PageHost;

std::shared_ptr<const orvik::AppLocalizations> shellTestTexts(const char *language)
{
    return orvik::lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

orvik::TabRouteTest allowing(const QStringList &routes)
{
    return [routes](const QString &route) { return routes.contains(route); };
}

// A signed-in member of a real clinic, as the chrome reads them.
struct ShellWorld {
    orvik::test::SignedInFixture signedIn;

    explicit ShellWorld(orvik::UserRole role = orvik::UserRole::owner)
    {
        setRole(role);
        auto &session = orvik::ClinicSession::instance();
        session.clinicId = QStringLiteral("clinic-1");
        session.clinicName = QStringLiteral("Pelusan Dental");
        orvik::SyncEngine::globalStatus().set(orvik::SyncSnapshot{});
    }
    ~ShellWorld()
    {
        auto &session = orvik::ClinicSession::instance();
        session.clinicId.clear();
        session.clinicName.clear();
        orvik::SyncEngine::globalStatus().set(orvik::SyncSnapshot{});
    }
    void setRole(orvik::UserRole role)
    {
        *signedIn.member = orvik::test::memberOf(role, role == orvik::UserRole::owner);
        orvik::ClinicSession::instance().role = role;
        signedIn.source->sessionRevision.set(signedIn.source->sessionRevision.value() + 1);
        orvik::test::drainEvents();
    }
};

RudodazaScaffold *shellIn(PageHost &host, const QString &location, QWidget *body = nullptr)
{
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    RudodazaScaffold::Args args;
    args.body = body ? body : new QLabel(QStringLiteral("body"));
    args.title = QStringLiteral("Patients");
    args.location = location;
    auto *shell = new RudodazaScaffold(std::move(args), &host);
    layout->addWidget(shell);
    host.show();
    orvik::test::drainEvents();
    return shell;
}

QAccessibleInterface *accessibleOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

TEST(ShellRules, SelectsTheRailEntryAndTheTabOfALocation)
{
    const QStringList routes{"/home", "/today", "/schedule", "/patients", "/lab-cases", "/inventory", "/reports", "/ai"};
    QList<RudodazaNavDestination> rail;
    for (const QString &route : routes)
        rail.append({orvik::CatalogueIcon{"home"}, &orvik::AppLocalizations::screenHome, route});
    const struct {
        const char *location;
        int railIndex;
        int tab;
    } rows[] = {
        {"/home", 0, 0},
        {"/homework", -1, -1},
        {"/home/x", 0, -1},
        {"/schedule/new", 2, 1},
        {"/patients/p1/chart", 3, 3},
        {"/lab-cases-due", -1, 5},
        {"/lab-cases/c1", 4, 5},
        {"/ai/pick/radiograph", 7, 4},
        {"/admin/clinic", -1, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.location);
        EXPECT_EQ(orvik::rudodazaRailSelectedIndex(rail, QString::fromLatin1(row.location)), row.railIndex);
        EXPECT_EQ(orvik::rudodazaTabSelectedIndex(QString::fromLatin1(row.location)), row.tab);
    }
    // the longest route wins, the earlier one on equal lengths
    QList<RudodazaNavDestination> nested = rail;
    nested.append({orvik::CatalogueIcon{"home"}, &orvik::AppLocalizations::screenHome, QStringLiteral("/patients/p1")});
    nested.append({orvik::CatalogueIcon{"home"}, &orvik::AppLocalizations::screenHome, QStringLiteral("/patients")});
    EXPECT_EQ(orvik::rudodazaRailSelectedIndex(nested, QStringLiteral("/patients/p1/chart")), 8);
    EXPECT_EQ(orvik::rudodazaRailSelectedIndex(nested, QStringLiteral("/patients")), 3);
}

TEST(ShellRules, TabSlotsFollowTheAllowedRoutes)
{
    const struct {
        const char *name;
        QStringList allowed;
        QList<int> tabSlots;
        QList<int> order;
    } rows[] = {
        {"all five", {"/home", "/schedule", "/patients", "/ai", "/lab-cases"}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}},
        {"home and lab cases", {"/home", "/lab-cases"}, {0, 5}, {0, 5}},
        {"three", {"/home", "/schedule", "/patients"}, {0, 1, 3}, {0, 1, 2, 3}},
        {"none", {}, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto test = allowing(row.allowed);
        EXPECT_EQ(orvik::rudodazaTabSlots(test), row.tabSlots);
        EXPECT_EQ(orvik::rudodazaTabBarOrder(orvik::rudodazaTabSlots(test), orvik::rudodazaTabShowsBook(test)),
                  row.order);
    }
    const auto en = shellTestTexts("en");
    QStringList labels;
    for (const int slot : {0, 1, 2, 3, 4, 5})
        labels << orvik::tabSlotLabel(*en, slot);
    EXPECT_EQ(labels, (QStringList{"Home", "Schedule", "Book", "Patients", "AI", "Lab"}));
    EXPECT_EQ(orvik::tabSlotLabel(*shellTestTexts("fa"), 5), QStringLiteral("لابراتوار"));
}

TEST(ShellRules, BeforeARealClinicEveryTabRouteCountsAsAllowed)
{
    ShellWorld world(orvik::UserRole::lab);
    orvik::ClinicSession::instance().clinicId = QStringLiteral("pending:abc");
    EXPECT_TRUE(orvik::rudodazaTabRouteAllowed(QStringLiteral("/schedule")));
    EXPECT_EQ(orvik::rudodazaTabSlots(), (QList<int>{0, 1, 3, 4}));
    orvik::ClinicSession::instance().clinicId = QStringLiteral("clinic-1");
    EXPECT_FALSE(orvik::rudodazaTabRouteAllowed(QStringLiteral("/schedule")));
    EXPECT_FALSE(orvik::rudodazaTabShowsBook());
}

TEST(ShellRules, BellTextsAndTheUserNameFallback)
{
    const auto en = shellTestTexts("en");
    const auto fa = shellTestTexts("fa");
    const struct {
        int count;
        const char *badge;
        QString badgeFa;
        QString value;
        QString valueFa;
        QString tooltip;
    } rows[] = {
        {0, "0", QStringLiteral("۰"), QString(), QString(), QStringLiteral("No new alerts")},
        {1, "1", QStringLiteral("۱"), QStringLiteral("1 new alert"), QStringLiteral("۱ هشدار جدید"),
         QStringLiteral("1 new alert")},
        {7, "7", QStringLiteral("۷"), QStringLiteral("7 new alerts"), QStringLiteral("۷ هشدار جدید"),
         QStringLiteral("7 new alerts")},
        {99, "99", QStringLiteral("۹۹"), QStringLiteral("99 new alerts"), QStringLiteral("۹۹ هشدار جدید"),
         QStringLiteral("99 new alerts")},
        {100, "99+", QStringLiteral("۹۹+"), QStringLiteral("100 new alerts"), QStringLiteral("۱۰۰ هشدار جدید"),
         QStringLiteral("100 new alerts")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(orvik::bellBadgeCount(row.count), QString::fromLatin1(row.badge));
        EXPECT_EQ(orvik::bellBadgeText(false, row.count), QString::fromLatin1(row.badge));
        EXPECT_EQ(orvik::bellBadgeText(true, row.count), row.badgeFa);
        EXPECT_EQ(orvik::bellSemanticsValue(*en, row.count), row.value);
        EXPECT_EQ(orvik::bellSemanticsValue(*fa, row.count), row.valueFa);
        EXPECT_EQ(orvik::railBellTooltip(*en, row.count), row.tooltip);
    }
    EXPECT_EQ(orvik::railBellTooltip(*fa, 0), QStringLiteral("هشدار جدیدی نیست"));

    EXPECT_EQ(orvik::shellUserName(*en, QStringLiteral("Dr Sara"), QStringLiteral("Pelusan")), QStringLiteral("Dr Sara"));
    EXPECT_EQ(orvik::shellUserName(*en, QStringLiteral("  "), QStringLiteral("Pelusan")), QStringLiteral("Pelusan"));
    EXPECT_EQ(orvik::shellUserName(*en, QString(), QString()), QStringLiteral("Doctor"));
    EXPECT_EQ(orvik::shellUserName(*fa, QString(), QString()), QStringLiteral("دکتر"));
}

TEST(ShellRules, TheBannerShowsForAFailedOrSkewedSync)
{
    orvik::SyncSnapshot idle;
    EXPECT_FALSE(orvik::syncBannerShowing(idle));
    orvik::SyncSnapshot refused;
    refused.errorKind = orvik::SyncErrorKind::auth;
    EXPECT_TRUE(orvik::syncBannerShowing(refused));
    orvik::SyncSnapshot skewed;
    skewed.clockSkew = std::chrono::minutes(3);
    EXPECT_TRUE(orvik::syncBannerShowing(skewed));
}

TEST(RudodazaScaffold, NarrowBelowAWindowOfAThousandPixelsAndKeepsItsBody)
{
    ShellWorld world;
    PageHost host(QStringLiteral("en"), QSize(999, 700));
    auto *body = new QLabel(QStringLiteral("the page"));
    RudodazaScaffold *shell = shellIn(host, QStringLiteral("/patients/p1/chart"), body);
    EXPECT_FALSE(shell->wide());
    ASSERT_NE(shell->tabBar(), nullptr);
    EXPECT_EQ(shell->rail(), nullptr);
    EXPECT_TRUE(shell->isAncestorOf(body));
    // the frame takes the focus, so that Ctrl+K works at once
    EXPECT_TRUE(shell->hasFocus() || shell->isAncestorOf(QApplication::focusWidget()));

    host.resize(1000, 700);
    orvik::test::drainEvents();
    EXPECT_TRUE(shell->wide());
    ASSERT_NE(shell->rail(), nullptr);
    EXPECT_EQ(shell->tabBar(), nullptr);
    EXPECT_TRUE(shell->isAncestorOf(body));
    // Patients is selected on the rail for a chart below it; the wide user chip offers no log-out
    const QList<QAbstractButton *> items = shell->rail()->items();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items.at(3)->objectName(), QStringLiteral("railItem:/patients"));
    EXPECT_FALSE(shell->rail()->accountButton()->offersLogOut());
    EXPECT_EQ(shell->rail()->accountButton()->toolTip(), QStringLiteral("Settings"));
}

TEST(RudodazaScaffold, TheRaisedBookButtonIsAChildOfTheFrameAndARefusalStillReachesTheGate)
{
    ShellWorld world;
    PageHost host(QStringLiteral("en"), QSize(420, 860));
    RudodazaScaffold *shell = shellIn(host, QStringLiteral("/patients"));
    orvik::RudodazaTabBar *bar = shell->tabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->shownSlots(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(bar->tab(3) != nullptr);
    orvik::ShellBookTab *book = bar->bookTab();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->parentWidget(), shell);
    // raised 26 px above the bar
    EXPECT_EQ(bar->mapTo(shell, QPoint(0, 0)).y() - book->y(), 26);
    QAccessibleInterface *node = accessibleOf(book);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Book"));
    EXPECT_FALSE(node->state().disabled);

    // a receptionist without the booking right: the tab is greyed and says why, and a tap reaches the gate
    orvik::MemberFacts refused = orvik::test::memberOf(orvik::UserRole::receptionist);
    refused.overrides.insert(orvik::capabilityName(orvik::Capability::schedulingWrite), false);
    *world.signedIn.member = refused;
    world.signedIn.source->sessionRevision.set(world.signedIn.source->sessionRevision.value() + 1);
    orvik::test::drainEvents();
    book = shell->tabBar()->bookTab();
    ASSERT_NE(book, nullptr);
    ASSERT_FALSE(book->allowed());
    node = accessibleOf(book);
    EXPECT_TRUE(node->state().disabled);
    const auto en = shellTestTexts("en");
    EXPECT_EQ(node->text(QAccessible::Description), orvik::BookGate::message(*en, orvik::BookRefusal::notAllowed));
    book->click();
    EXPECT_TRUE(orvik::test::waitUntil([&] { return host.window()->findChild<orvik::AppNotice *>() != nullptr; }));
}

TEST(RudodazaScaffold, ARoleChangeRedrawsRailAndTabsOnTheOpenPage)
{
    ShellWorld world;
    PageHost host(QStringLiteral("en"), QSize(1280, 800));
    RudodazaScaffold *shell = shellIn(host, QStringLiteral("/home"));
    const qsizetype ownerItems = shell->rail()->items().size();
    world.setRole(orvik::UserRole::lab);
    ASSERT_NE(shell->rail(), nullptr);
    EXPECT_LT(shell->rail()->items().size(), ownerItems);
    host.resize(800, 800);
    orvik::test::drainEvents();
    ASSERT_NE(shell->tabBar(), nullptr);
    EXPECT_EQ(shell->tabBar()->bookTab(), nullptr);
}

TEST(AlertBellSemantics, IsOneNodeNamedAlertsWithTheCountAsValue)
{
    for (const char *language : {"en", "fa"}) {
        PageHost host(QString::fromLatin1(language));
        int taps = 0;
        auto *face = new QLabel(QStringLiteral("bell"));
        auto *bell = new orvik::AlertBellSemantics(0, [&] { ++taps; }, face, &host);
        host.show();
        QAccessibleInterface *node = accessibleOf(bell);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::Button);
        EXPECT_EQ(node->childCount(), 0);
        const bool fa = QByteArray(language) == "fa";
        EXPECT_EQ(node->text(QAccessible::Name), fa ? QStringLiteral("هشدارها") : QStringLiteral("Alerts"));
        EXPECT_EQ(node->text(QAccessible::Value), QString());
        bell->setCount(1);
        EXPECT_EQ(node->text(QAccessible::Value), fa ? QStringLiteral("۱ هشدار جدید") : QStringLiteral("1 new alert"));
        bell->setCount(7);
        EXPECT_EQ(node->text(QAccessible::Value), fa ? QStringLiteral("۷ هشدار جدید") : QStringLiteral("7 new alerts"));
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(taps, 1);
    }
}

TEST(RudodazaTopBar, TheBadgeStandsTwentyOnePixelsFromTheStartEdge)
{
    ShellWorld world;
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        PageHost host(QString::fromLatin1(language), QSize(420, 860));
        auto *layout = new QVBoxLayout(&host);
        orvik::RudodazaTopBar::Args args;
        args.title = QStringLiteral("Pelusan Dental");
        args.onSearch = [] {};
        args.onAlerts = [] {};
        args.alertCount = 120;
        args.onSettings = [] {};
        args.onLogOut = [] {};
        auto *bar = new orvik::RudodazaTopBar(std::move(args), &host);
        layout->addWidget(bar);
        layout->addStretch();
        host.show();
        orvik::test::drainEvents();
        orvik::ShellRoundButton *button = bar->bellButton();
        const QRect badge = button->badgeRect();
        ASSERT_FALSE(badge.isNull());
        if (QByteArray(language) == "fa")
            EXPECT_EQ(button->width() - badge.right() - 1, 21);
        else
            EXPECT_EQ(badge.x(), 21);
        EXPECT_TRUE(bar->accountButton()->offersLogOut());
        orvik::test::renderToPng(&host, QStringLiteral("shell_top_bar_%1").arg(QString::fromLatin1(language)),
                                 QSize(420, 200));
    }
}

TEST(RudodazaScaffold, ThePillAndTheSyncButtonTakeNoSpaceWhileTheBannerShows)
{
    ShellWorld world;
    PageHost host(QStringLiteral("en"), QSize(1280, 800));
    RudodazaScaffold *shell = shellIn(host, QStringLiteral("/home"));
    auto *layout = host.layout();
    orvik::RudodazaTopBar::Args args;
    args.onSettings = [] {};
    auto *top = new orvik::RudodazaTopBar(std::move(args), &host);
    layout->addWidget(top);
    orvik::test::drainEvents();
    EXPECT_TRUE(shell->rail()->syncPill()->isVisible());
    EXPECT_TRUE(top->syncButton()->isVisible());
    orvik::SyncSnapshot failing;
    failing.errorKind = orvik::SyncErrorKind::auth;
    orvik::SyncEngine::globalStatus().set(failing);
    orvik::test::drainEvents();
    EXPECT_FALSE(shell->rail()->syncPill()->isVisible());
    EXPECT_FALSE(top->syncButton()->isVisible());

    // hidden, the pill still follows: a cycle that ends offline leaves no "Syncing…" behind
    orvik::SyncSnapshot syncing;
    syncing.phase = orvik::SyncPhase::syncing;
    syncing.lastSyncedAt = QDateTime::currentDateTimeUtc();
    orvik::SyncEngine::globalStatus().set(syncing);
    EXPECT_EQ(shell->rail()->syncPill()->label(), QStringLiteral("Syncing…"));
    orvik::SyncSnapshot offline = syncing;
    offline.phase = orvik::SyncPhase::offline;
    offline.errorKind = orvik::SyncErrorKind::network;
    orvik::SyncEngine::globalStatus().set(offline);
    orvik::test::drainEvents();
    EXPECT_FALSE(shell->rail()->syncPill()->isVisible());
    EXPECT_EQ(shell->rail()->syncPill()->label(), QStringLiteral("Offline"));
    EXPECT_EQ(top->syncButton()->accessibleLabel(), QStringLiteral("Offline"));
}

TEST(RudodazaScaffold, RendersWideAndNarrowInBothLanguagesAndThemes)
{
    ShellWorld world;
    const struct {
        const char *name;
        QSize size;
    } sizes[] = {{"wide_1280", {1280, 800}}, {"wide_1000", {1000, 800}}, {"narrow_999", {999, 800}},
                 {"narrow_420", {420, 860}}};
    for (const char *language : {"en", "fa"}) {
        for (const bool dark : {false, true}) {
            for (const auto &size : sizes) {
                SCOPED_TRACE(std::string(language) + " " + size.name);
                PageHost host(QString::fromLatin1(language), size.size,
                              dark ? orvik::Brightness::dark : orvik::Brightness::light);
                RudodazaScaffold *shell = shellIn(host, QStringLiteral("/patients"));
                EXPECT_EQ(shell->wide(), size.size.width() >= 1000);
                if (shell->wide()) {
                    // the rail stands on the start side
                    const int railX = shell->rail()->mapTo(&host, QPoint(0, 0)).x();
                    if (QByteArray(language) == "fa")
                        EXPECT_EQ(railX + orvik::RudodazaNavRail::kWidth, size.size.width());
                    else
                        EXPECT_EQ(railX, 0);
                }
                orvik::test::renderToPng(&host,
                                         QStringLiteral("shell_%1_%2_%3")
                                             .arg(QString::fromLatin1(size.name), QString::fromLatin1(language),
                                                  dark ? QStringLiteral("dark") : QStringLiteral("light")),
                                         size.size);
            }
        }
    }
}

// By keyboard: Tab reaches every item of the rail and draws the focus mark on it (the item's picture changes),
// Enter and Space open it, the selected item does nothing.
TEST(RudodazaNavRail, TabShowsAFocusMarkOnEachItemAndEnterOrSpaceOpensIt)
{
    ShellWorld world;
    PageHost host(QStringLiteral("en"), QSize(1280, 800));
    QStringList opened;
    orvik::RudodazaNavRail::Args args = orvik::shellRailArgs(&host, QStringLiteral("/home"));
    args.onNavigate = [&](const QString &route) { opened << route; };
    auto *layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *rail = new orvik::RudodazaNavRail(std::move(args), &host);
    layout->addWidget(rail);
    layout->addStretch(1);
    host.show();
    QApplication::setActiveWindow(&host);
    host.setFocus();
    orvik::test::drainEvents();
    const QList<QAbstractButton *> items = rail->items();
    ASSERT_GE(items.size(), 3);
    QList<QImage> unfocused;
    // each item as it stands on the rail's ground
    for (QAbstractButton *item : items)
        unfocused << rail->grab(item->geometry()).toImage();

    QWidget *before = QApplication::focusWidget();
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items.at(i)->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &host, Qt::Key_Tab);
        orvik::test::drainEvents();
        ASSERT_EQ(QApplication::focusWidget(), items.at(i)) << "Tab goes through the items in order";
        const QImage focused = rail->grab(items.at(i)->geometry()).toImage();
        EXPECT_NE(focused, unfocused.at(i)) << "a focus mark is drawn";
        orvik::test::renderToPng(rail, QStringLiteral("rail_focus_%1").arg(i), QSize(orvik::RudodazaNavRail::kWidth, 800));
    }
    Q_UNUSED(before);

    // the second item (the first is the selected home) opens with Enter, Return and Space
    items.at(1)->setFocus();
    QTest::keyClick(items.at(1), Qt::Key_Enter);
    QTest::keyClick(items.at(1), Qt::Key_Return);
    QTest::keyClick(items.at(1), Qt::Key_Space);
    const QString route = items.at(1)->objectName().mid(QStringLiteral("railItem:").size());
    EXPECT_EQ(opened, (QStringList{route, route, route}));
    opened.clear();
    items.at(0)->setFocus();
    QTest::keyClick(items.at(0), Qt::Key_Enter);
    QTest::keyClick(items.at(0), Qt::Key_Space);
    EXPECT_TRUE(opened.isEmpty()) << "the selected item does nothing";
}

// At 130 % text size the member's name is cut with "…" inside the rail, and its tooltip holds the whole name;
// the initials read at 4.5:1 on the avatar in both themes.
TEST(RudodazaNavRail, ALongNameIsElidedWithItsWholeTextAsTooltipAndTheInitialsRead)
{
    ShellWorld world;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // a host at a text size of 130 %
        struct LargeText : PageHost {
            using PageHost::PageHost;
            double scopedTextScale() const override { return 1.3; }
        } host(QStringLiteral("en"), QSize(1280, 800), dark ? orvik::Brightness::dark : orvik::Brightness::light);
        orvik::RudodazaNavRail::Args args = orvik::shellRailArgs(&host, QStringLiteral("/home"));
        args.userName = QStringLiteral("Dr. Shahrzad Mohammadi-Esfahani Kermanshahi");
        auto *layout = new QHBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *rail = new orvik::RudodazaNavRail(std::move(args), &host);
        layout->addWidget(rail);
        layout->addStretch(1);
        host.show();
        orvik::test::drainEvents();
        auto *name = rail->findChild<orvik::DirectedText *>(QStringLiteral("railUserName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->toolTip(), QStringLiteral("Dr. Shahrzad Mohammadi-Esfahani Kermanshahi"));
        // inside the rail, not past its edge
        const QRect inRail(name->mapTo(rail, QPoint(0, 0)), name->size());
        EXPECT_TRUE(rail->rect().contains(inRail));
        auto *avatar = rail->findChild<orvik::RudodazaInitialsAvatar *>();
        ASSERT_NE(avatar, nullptr);
        EXPECT_GE(orvik::contrastRatio(avatar->ink(), avatar->fill()), 4.5);
        orvik::test::renderToPng(rail, QStringLiteral("rail_long_name_%1").arg(dark ? "dark" : "light"),
                                 QSize(orvik::RudodazaNavRail::kWidth, 800));
    }
}
