#include "app/router_world_fixture.h"

#include "presentation/router/unavailable_page.h"
#include "presentation/shared/force_update_page.h"
#include "presentation/shared/not_found_page.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::RouterHost;
using orvik::test::RouterWorld;

namespace {

// Version 2.0.0 with minimum 1.5.0: the running 1.0.0 must update.
const QByteArray kRequiringManifest =
    R"({"version":"2.0.0","minSupportedVersion":"1.5.0","platforms":{"windows":{"url":"https://x/setup.exe"}}})";

// A manifest kept from an earlier run, read at readiness.
void keepRequiringManifest(RouterWorld &w)
{
    w.prefs->setString(UpdateService::kManifestKey, QString::fromUtf8(kRequiringManifest));
    w.update->ensureReady();
}

} // namespace

// Each row: the world as the case sets it up, where the navigation starts and where it ends.
TEST(AppRouter, GuardStepsOverTheRunningServices)
{
    using Setup = std::function<void(RouterWorld &)>;
    const struct {
        const char *what;
        Setup setup;
        const char *location;
        const char *lands;
    } cases[] = {
        {"fresh install: anywhere leads to the language page",
         [](RouterWorld &w) { w.prefs->remove(QStringLiteral("app_locale")); }, "/patients/p-1", "/language"},
        {"fresh install: an unsupported stored language is no choice",
         [](RouterWorld &w) { w.prefs->setString(QStringLiteral("app_locale"), QStringLiteral("de")); }, "/home",
         "/language"},
        {"language chosen, signed out: the language page leads to sign-in",
         [](RouterWorld &w) { w.auth->loggedIn = false; }, "/language", "/login"},
        {"language chosen, signed in: on to home", [](RouterWorld &) {}, "/language", "/home"},
        {"a required update holds every location", keepRequiringManifest,
         "/schedule", "/update-required"},
        {"the root, signed in", [](RouterWorld &) {}, "/", "/home"},
        {"signed out at a patient", [](RouterWorld &w) { w.auth->loggedIn = false; }, "/patients/p-1", "/login"},
        {"signed out: forgot password stays", [](RouterWorld &w) { w.auth->loggedIn = false; }, "/forgot-password",
         "/forgot-password"},
        {"signed out: the root leads to sign-in", [](RouterWorld &w) { w.auth->loggedIn = false; }, "/", "/login"},
        {"a denied device: home too", [](RouterWorld &) { DeviceGate::instance().beginDeviceRemoval(); }, "/home",
         "/device-blocked"},
        {"an allowed device leaves the gate page", [](RouterWorld &) {}, "/device-blocked", "/home"},
        {"a pending clinic: home leads to creating one",
         [](RouterWorld &w) { w.signInAs(UserRole::owner, true, QStringLiteral("pending:abc")); }, "/home",
         "/onboarding/create-clinic"},
        {"a pending clinic: no ownership step for the device-not-ready page",
         [](RouterWorld &w) {
             w.signInAs(UserRole::owner, true, QStringLiteral("pending:abc"));
             w.otherOwner = QStringLiteral("clinic-old");
             w.wipeFails = true;
         },
         "/device-not-ready", "/onboarding/create-clinic"},
        {"another clinic's data could not be wiped",
         [](RouterWorld &w) {
             w.otherOwner = QStringLiteral("clinic-old");
             w.wipeFails = true;
         },
         "/schedule", "/device-not-ready"},
        {"another clinic's data wiped: the guard goes on",
         [](RouterWorld &w) { w.otherOwner = QStringLiteral("clinic-old"); }, "/schedule", "/schedule"},
        {"the password must change", [](RouterWorld &) { ClinicSession::instance().mustChangePassword = true; },
         "/home", "/change-password"},
        {"the password page without the flag", [](RouterWorld &) {}, "/change-password", "/home"},
        {"settings not known yet: no wizard", [](RouterWorld &) { ClinicConfig::instance().clear(); }, "/schedule",
         "/schedule"},
        {"settings absent: the owner is sent to the wizard",
         [](RouterWorld &) {
             ClinicConfig::instance().clear();
             ClinicConfig::instance().markSettingsAbsent();
         },
         "/schedule", "/onboarding/setup"},
        {"wizard not done: a receptionist is never sent there",
         [](RouterWorld &w) {
             w.signInAs(UserRole::receptionist);
             ClinicConfig::instance().clear();
             ClinicConfig::instance().markSettingsAbsent();
         },
         "/schedule", "/schedule"},
        {"a lab member at the patient list", [](RouterWorld &w) { w.signInAs(UserRole::lab); }, "/patients", "/home"},
        {"a lab member at a location no surface knows", [](RouterWorld &w) { w.signInAs(UserRole::lab); }, "/nowhere",
         "/home"},
        {"a receptionist at a patient's chart", [](RouterWorld &w) { w.signInAs(UserRole::receptionist); },
         "/patients/p-1/chart", "/home"},
        {"settings lead to the clinic tab for anyone", [](RouterWorld &w) { w.signInAs(UserRole::receptionist); },
         "/settings", "/admin/clinic"},
        {"admin leads to the team for an owner", [](RouterWorld &) {}, "/admin", "/admin/team"},
        {"admin leads home for a receptionist", [](RouterWorld &w) { w.signInAs(UserRole::receptionist); }, "/admin",
         "/home"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RouterWorld world;
        c.setup(world);
        RouterHost host;
        EXPECT_EQ(host.go(QString::fromLatin1(c.location)), QString::fromLatin1(c.lands));
    }
}

// Each refresh source makes the guard look at the current location again and follow its answer.
TEST(AppRouter, EveryRefreshSignalReRunsTheGuard)
{
    {
        SCOPED_TRACE("update counter");
        RouterWorld world;
        keepRequiringManifest(world);
        RouterHost host;
        ASSERT_EQ(host.go(QStringLiteral("/home")), QStringLiteral("/update-required"));
        EXPECT_NE(dynamic_cast<ForceUpdatePage *>(host.router->currentPage()), nullptr);
        world.publishedManifest = R"({"version":"1.0.0","platforms":{"windows":{"url":"https://x/setup.exe"}}})";
        EXPECT_EQ(test::run(world.update->check()), UpdateCheckOutcome::upToDate);
        EXPECT_TRUE(host.settlesAt(QStringLiteral("/home")));
    }
    {
        SCOPED_TRACE("device gate revision");
        RouterWorld world;
        DeviceGate::instance().beginDeviceRemoval();
        RouterHost host;
        ASSERT_EQ(host.go(QStringLiteral("/home")), QStringLiteral("/device-blocked"));
        DeviceGate::instance().endDeviceRemoval(false);
        EXPECT_TRUE(host.settlesAt(QStringLiteral("/home")));
    }
    {
        SCOPED_TRACE("clinic session revision");
        RouterWorld world;
        ClinicSession::instance().mustChangePassword = true;
        RouterHost host;
        ASSERT_EQ(host.go(QStringLiteral("/schedule")), QStringLiteral("/change-password"));
        ClinicSession::instance().mustChangePassword = false;
        ClinicSession::instance().bumpRevision();
        EXPECT_TRUE(host.settlesAt(QStringLiteral("/home")));
    }
    {
        SCOPED_TRACE("clinic configuration revision: the settings row arrives without a finished wizard");
        RouterWorld world;
        ClinicConfig::instance().clear();
        RouterHost host;
        ASSERT_EQ(host.go(QStringLiteral("/schedule")), QStringLiteral("/schedule"));
        ClinicConfig::instance().apply(ClinicSettings());
        EXPECT_TRUE(host.settlesAt(QStringLiteral("/onboarding/setup")));
    }
    {
        SCOPED_TRACE("local data owner revision: a retry that succeeds");
        RouterWorld world;
        world.otherOwner = QStringLiteral("clinic-old");
        world.wipeFails = true;
        RouterHost host;
        ASSERT_EQ(host.go(QStringLiteral("/schedule")), QStringLiteral("/device-not-ready"));
        world.wipeFails = false;
        auto owner = sl().get<LocalDataOwner>();
        EXPECT_NE(test::run(owner->ensureFor(QStringLiteral("clinic-1"), std::nullopt, true)),
                  LocalDataVerdict::wipeFailed);
        EXPECT_TRUE(host.settlesAt(QStringLiteral("/home")));
    }
    {
        SCOPED_TRACE("a refresh that changes nothing keeps the page");
        RouterWorld world;
        RouterHost host;
        ASSERT_EQ(host.go(QStringLiteral("/schedule")), QStringLiteral("/schedule"));
        QWidget *page = host.router->currentPage();
        ClinicSession::instance().bumpRevision();
        test::drainEvents();
        EXPECT_EQ(host.router->currentPage(), page);
    }
}

// A signed-in member without a clinic: every guard run loads the session, which raises its revision. The
// guard's own load must not start the guard again, or it would read the backend for ever.
TEST(AppRouter, TheGuardsOwnSessionLoadDoesNotReRunIt)
{
    RouterWorld world;
    world.signInAs(UserRole::owner, true, QString());
    test::run(ClinicSession::instance().hydrate(world.prefs)); // bound: every load persists and notifies
    world.backend->profileYields = true;
    RouterHost host;
    EXPECT_EQ(host.go(QStringLiteral("/home")), QStringLiteral("/onboarding/create-clinic"));
    const int reads = world.backend->profileReads;
    EXPECT_GE(reads, 1);
    test::drainEvents(); // a guard that re-ran itself would read again on every turn
    EXPECT_EQ(world.backend->profileReads, reads);
}

// The guard can be waiting (here on the session load) when the user navigates again: the later
// navigation's answer is the one acted on.
TEST(AppRouter, TheLatestNavigationWins)
{
    RouterWorld world;
    world.record({QStringLiteral("PatientProfilePage"), QStringLiteral("CalendarPage")});
    world.signInAs(UserRole::owner, true, QString());
    world.backend->profileClinic = QStringLiteral("clinic-1");
    world.backend->profileDelayMs = 200;
    RouterHost host;

    auto first = host.router->go(QStringLiteral("/patients/p-1"));
    ASSERT_EQ(world.backend->profileReads, 1); // waiting on the backend
    ClinicSession::instance().clinicId = QStringLiteral("clinic-1");
    EXPECT_EQ(host.go(QStringLiteral("/schedule")), QStringLiteral("/schedule"));
    test::run(std::move(first));

    EXPECT_EQ(host.router->location(), QStringLiteral("/schedule"));
    for (const auto &page : world.built)
        EXPECT_NE(page.pageClass, QStringLiteral("PatientProfilePage"));
}

TEST(AppRouter, RouteParametersQueryAndExtraReachThePage)
{
    using Check = std::function<void(const PageArguments &)>;
    const struct {
        const char *location;
        QVariant extra;
        const char *pageClass;
        Check check;
    } cases[] = {
        {"/patients/p%201",
         {},
         "PatientProfilePage",
         [](const PageArguments &a) {
             EXPECT_EQ(a.text(QStringLiteral("id")), QStringLiteral("p 1"));
             EXPECT_TRUE(a.has(QStringLiteral("embedded")));
             EXPECT_FALSE(a.flag(QStringLiteral("embedded")));
         }},
        {"/patients/new",
         {},
         "PatientFormPage",
         [](const PageArguments &a) { EXPECT_FALSE(a.has(QStringLiteral("id"))); }},
        {"/patients/p-1/edit",
         {},
         "PatientFormPage",
         [](const PageArguments &a) { EXPECT_EQ(a.text(QStringLiteral("id")), QStringLiteral("p-1")); }},
        {"/patients/p-1/radiology?mount=m-2",
         {},
         "RadiologyPage",
         [](const PageArguments &a) {
             EXPECT_EQ(a.text(QStringLiteral("id")), QStringLiteral("p-1"));
             EXPECT_EQ(a.optionalText(QStringLiteral("mount")), QStringLiteral("m-2"));
         }},
        {"/patients/p-1/radiology/compare?a=f-1",
         {},
         "RadiographComparePage",
         [](const PageArguments &a) {
             EXPECT_EQ(a.optionalText(QStringLiteral("a")), QStringLiteral("f-1"));
             EXPECT_FALSE(a.has(QStringLiteral("b")));
         }},
        {"/patients/p-1/radiology/mounts/m-9",
         {},
         "MountEditorPage",
         [](const PageArguments &a) {
             EXPECT_EQ(a.text(QStringLiteral("mountId")), QStringLiteral("m-9"));
             EXPECT_FALSE(a.has(QStringLiteral("id")));
         }},
        {"/patients/p-1/notes?new=1&note=n-2",
         {},
         "ClinicalNotesPage",
         [](const PageArguments &a) {
             EXPECT_TRUE(a.flag(QStringLiteral("openNew")));
             EXPECT_EQ(a.optionalText(QStringLiteral("note")), QStringLiteral("n-2"));
         }},
        {"/patients/p-1/notes?new=true",
         {},
         "ClinicalNotesPage",
         [](const PageArguments &a) {
             EXPECT_FALSE(a.flag(QStringLiteral("openNew")));
             EXPECT_FALSE(a.has(QStringLiteral("note")));
         }},
        {"/patients/p-1/treatment-plans/t-7",
         {},
         "PlanDetailPage",
         [](const PageArguments &a) {
             EXPECT_EQ(a.text(QStringLiteral("id")), QStringLiteral("p-1"));
             EXPECT_EQ(a.text(QStringLiteral("planId")), QStringLiteral("t-7"));
         }},
        {"/patients/p-1/communications",
         {},
         "CommunicationLogPage",
         [](const PageArguments &a) {
             EXPECT_EQ(a.text(QStringLiteral("id")), QStringLiteral("p-1"));
             EXPECT_EQ(a.integer(QStringLiteral("pageSize")), 100);
         }},
        {"/communications",
         {},
         "CommunicationLogPage",
         [](const PageArguments &a) {
             EXPECT_FALSE(a.has(QStringLiteral("id")));
             EXPECT_EQ(a.integer(QStringLiteral("pageSize")), 100);
         }},
        {"/waitlist?slot=2024-05-01T10:30:00",
         {},
         "WaitlistPage",
         [](const PageArguments &a) {
             ASSERT_TRUE(a.dateTime(QStringLiteral("slot")));
             EXPECT_EQ(a.dateTime(QStringLiteral("slot"))->time(), QTime(10, 30));
         }},
        {"/waitlist?slot=tomorrow",
         {},
         "WaitlistPage",
         [](const PageArguments &a) { EXPECT_FALSE(a.dateTime(QStringLiteral("slot"))); }},
        {"/admin/team",
         {},
         "AdminShellPage",
         [](const PageArguments &a) { EXPECT_EQ(a.text(QStringLiteral("tab")), QStringLiteral("team")); }},
        {"/admin/team/m-3/permissions",
         {},
         "MemberPermissionsPage",
         [](const PageArguments &a) { EXPECT_EQ(a.text(QStringLiteral("memberId")), QStringLiteral("m-3")); }},
        {"/insights/production",
         {},
         "InsightDrilldownPage",
         [](const PageArguments &a) { EXPECT_EQ(a.text(QStringLiteral("type")), QStringLiteral("production")); }},
        {"/email-confirmation", QStringLiteral("a@b.example"), "EmailConfirmationPage",
         [](const PageArguments &a) {
             EXPECT_EQ(a.optionalText(QStringLiteral("email")), QStringLiteral("a@b.example"));
         }},
        {"/email-confirmation",
         {},
         "EmailConfirmationPage",
         [](const PageArguments &a) { EXPECT_EQ(a.optionalText(QStringLiteral("email")), QString()); }},
        {"/forgot-password",
         {},
         "ForgotPasswordPage",
         [](const PageArguments &a) { EXPECT_FALSE(a.has(QStringLiteral("initialEmail"))); }},
        {"/pathology/result/c-5",
         {},
         "PathologyResultDetailPage",
         [](const PageArguments &a) { EXPECT_EQ(a.text(QStringLiteral("id")), QStringLiteral("c-5")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        RouterWorld world;
        // the e-mail pages are open before sign-in only
        const QString cls = QString::fromLatin1(c.pageClass);
        world.auth->loggedIn =
            cls != QLatin1String("EmailConfirmationPage") && cls != QLatin1String("ForgotPasswordPage");
        world.record({QString::fromLatin1(c.pageClass)});
        RouterHost host;
        ASSERT_EQ(host.go(QString::fromLatin1(c.location), c.extra), QString::fromLatin1(c.location));
        ASSERT_FALSE(world.built.isEmpty());
        const PageArguments &args = world.built.back();
        EXPECT_EQ(args.pageClass, QString::fromLatin1(c.pageClass));
        EXPECT_EQ(args.location, QString::fromLatin1(c.location));
        c.check(args);
    }
}

TEST(AppRouter, KeyedPagesAreBuiltAfreshAndOthersTakeNewArguments)
{
    RouterWorld world;
    world.record(
        {QStringLiteral("PatientListPage"), QStringLiteral("PatientProfilePage"), QStringLiteral("OdontogramPage")});
    RouterHost host;

    host.go(QStringLiteral("/patients/p-1"));
    QWidget *first = host.router->currentPage();
    host.go(QStringLiteral("/patients/p-2"));
    QWidget *second = host.router->currentPage();
    EXPECT_NE(first, second);
    EXPECT_EQ(world.built.back().text(QStringLiteral("id")), QStringLiteral("p-2"));

    host.go(QStringLiteral("/patients/p-2/chart"));
    QWidget *chart = host.router->currentPage();
    host.go(QStringLiteral("/patients/p-3/chart"));
    EXPECT_NE(host.router->currentPage(), chart);
    EXPECT_EQ(world.built.back().text(QStringLiteral("id")), QStringLiteral("p-3"));

    // not keyed: the same page stays and is told its new location
    host.go(QStringLiteral("/waitlist?slot=2024-05-01T10:00:00"));
    QWidget *waitlist = host.router->currentPage();
    host.go(QStringLiteral("/waitlist?slot=2024-05-02T11:00:00"));
    EXPECT_EQ(host.router->currentPage(), waitlist);
    auto *placeholder = dynamic_cast<UnavailablePage *>(waitlist);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->location(), QStringLiteral("/waitlist?slot=2024-05-02T11:00:00"));
}

TEST(AppRouter, ChildRoutesStandOnTheirParentsPagesAndPopBack)
{
    RouterWorld world;
    world.record({QStringLiteral("PatientListPage"), QStringLiteral("PatientProfilePage"),
                  QStringLiteral("OdontogramPage"), QStringLiteral("CalendarPage")});
    RouterHost host;

    host.go(QStringLiteral("/patients/p-1/chart"));
    EXPECT_EQ(host.router->stackLocations(), (QStringList{"/patients", "/patients/p-1", "/patients/p-1/chart"}));
    ASSERT_EQ(world.built.size(), 1); // the pages below are built when they come to the top
    EXPECT_EQ(world.built.back().pageClass, QStringLiteral("OdontogramPage"));

    host.router->pop();
    EXPECT_EQ(host.router->location(), QStringLiteral("/patients/p-1"));
    EXPECT_EQ(world.built.back().pageClass, QStringLiteral("PatientProfilePage"));

    // push adds one page; go replaces the stack
    test::run(host.router->push(QStringLiteral("/schedule")));
    EXPECT_EQ(host.router->stackLocations(), (QStringList{"/patients", "/patients/p-1", "/schedule"}));
    host.router->pop();
    EXPECT_EQ(host.router->location(), QStringLiteral("/patients/p-1"));
    host.go(QStringLiteral("/schedule"));
    EXPECT_EQ(host.router->stackLocations(), QStringList{"/schedule"});
    EXPECT_FALSE(host.router->canPop());

    // a push the guard sends elsewhere lands there as go would, not on top
    world.signInAs(UserRole::receptionist);
    test::run(host.router->push(QStringLiteral("/patients/p-1/chart")));
    EXPECT_EQ(host.router->stackLocations(), QStringList{"/home"});
}

TEST(AppRouter, UnknownLocationsAndFailedNavigationsShowTheNotFoundPage)
{
    RouterWorld world;
    RouterHost host;

    EXPECT_EQ(host.go(QStringLiteral("/no/such/page?x=1")), QStringLiteral("/no/such/page"));
    auto *notFound = dynamic_cast<NotFoundPage *>(host.router->currentPage());
    ASSERT_NE(notFound, nullptr);
    EXPECT_EQ(notFound->path(), QStringLiteral("/no/such/page"));
    EXPECT_TRUE(notFound->detailText().contains(QStringLiteral("/no/such/page")));
    EXPECT_EQ(notFound->titleText(), QStringLiteral("Page not found"));

    emit notFound->homeRequested();
    EXPECT_TRUE(host.settlesAt(QStringLiteral("/home")));

    // a guard that cannot answer is a router error: the page shows, and the caller hears why
    world.auth->failing = true;
    EXPECT_THROW(host.go(QStringLiteral("/schedule")), StateError);
    EXPECT_EQ(host.router->location(), QStringLiteral("/schedule"));
    EXPECT_NE(dynamic_cast<NotFoundPage *>(host.router->currentPage()), nullptr);

    // a text that is no location is refused before the guard is asked
    world.auth->failing = false;
    const int asked = world.auth->asked;
    EXPECT_THROW(host.go(QStringLiteral("schedule")), StateError);
    EXPECT_EQ(world.auth->asked, asked);
}

TEST(AppRouter, ScreensThatHaveNotLandedShowAnHonestPlaceholder)
{
    const struct {
        const char *language;
        const char *title;
        const char *body;
    } cases[] = {
        {"en", "Not available yet", "This screen is not available in this version yet."},
        {"fa", "هنوز در دسترس نیست", "این صفحه در این نسخه هنوز در دسترس نیست."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        RouterWorld world;
        RouterHost host(QString::fromLatin1(c.language));
        host.go(QStringLiteral("/patients/p-1/ledger"));
        auto *page = dynamic_cast<UnavailablePage *>(host.router->currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageClass(), QStringLiteral("LedgerPage"));
        EXPECT_EQ(page->titleText(), QString::fromUtf8(c.title));
        EXPECT_EQ(page->bodyText(), QString::fromUtf8(c.body));
        EXPECT_TRUE(page->detailText().contains(QStringLiteral("/patients/p-1/ledger")));
    }
}

TEST(AppRouter, PickersPromptInTheActiveLanguageAndLeadToThePatient)
{
    const struct {
        const char *location;
        const char *en;
        const char *fa;
        const char *next; // for the patient "p/2"
    } cases[] = {
        {"/ai/pick/radiograph", "Choose a patient to analyze an X-ray",
         "برای تحلیل رادیوگرافی، یک بیمار را انتخاب کنید", "/patients/p%2F2/radiology"},
        {"/ai/pick/scribe", "Choose a patient to draft a note", "برای نگارش یادداشت، یک بیمار را انتخاب کنید",
         "/patients/p%2F2/notes?new=1"},
        {"/ai/pick/pathology", "Choose a patient for pathology analysis",
         "برای تحلیل پاتولوژی، یک بیمار را انتخاب کنید", "/patients/p%2F2/pathology"},
        {"/ai/pick/etiology", "Choose a patient to investigate", "برای بررسی علت، یک بیمار را انتخاب کنید",
         "/patients/p%2F2/etiology"},
        {"/radiology", "Choose a patient to see their X-rays", "برای دیدن رادیوگرافی\u200Cها، یک بیمار را انتخاب کنید",
         "/patients/p%2F2/radiology"},
        {"/radiology/mounts", "Choose a patient to see their mounts",
         "برای دیدن مونتاژ فیلم\u200Cها، یک بیمار را انتخاب کنید", "/patients/p%2F2/radiology/mounts"},
    };
    for (const auto &c : cases) {
        for (const char *language : {"en", "fa"}) {
            SCOPED_TRACE(std::string(c.location) + ' ' + language);
            RouterWorld world;
            world.signInAs(UserRole::dentist); // the scribe picker needs chart writing
            world.record({QStringLiteral("AiPatientPickerPage")});
            RouterHost host(QString::fromLatin1(language));
            ASSERT_EQ(host.go(QString::fromLatin1(c.location)), QString::fromLatin1(c.location));
            ASSERT_FALSE(world.built.isEmpty());
            const PageArguments &args = world.built.back();
            EXPECT_EQ(args.text(QStringLiteral("prompt")),
                      QString::fromUtf8(QLatin1String(language) == QLatin1String("en") ? c.en : c.fa));
            ASSERT_TRUE(args.destination);
            EXPECT_EQ(args.destination(QStringLiteral("p/2")), QString::fromLatin1(c.next));
        }
    }
}
