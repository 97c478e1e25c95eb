#include "core/routing/redirect_guard.h"
#include "support/test_env.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A signed-in owner of a real clinic whose setup is done; each case changes what it needs.
struct FakeInputs : RedirectGuardInputs {
    bool languageChosen = true;
    bool updateRequired = false;
    bool loggedIn = true;
    bool deviceDenied = false;
    bool realClinic = true;
    bool ownerRegistered = true;
    bool wipeFailed = false;
    bool mustChange = false;
    bool settingsKnown = true;
    bool wizardDone = true;
    bool mayRunWizard = true;
    QSet<QString> refused; // paths the member's role may not open
    QStringList asked;

    bool hasChosenLanguage() override { return note("language", languageChosen); }
    bool isUpdateRequired() override { return note("update", updateRequired); }
    QCoro::Task<bool> isLoggedIn() override { co_return note("login", loggedIn); }
    bool isDeviceDenied() override { return note("device", deviceDenied); }
    QCoro::Task<bool> loadSessionHasRealClinic() override { co_return note("session", realClinic); }
    bool hasLocalDataOwner() override { return note("owner", ownerRegistered); }
    QCoro::Task<bool> localDataWipeFailed() override { co_return note("ensureFor", wipeFailed); }
    bool mustChangePassword() override { return note("password", mustChange); }
    bool clinicSettingsKnown() override { return note("settings", settingsKnown); }
    bool setupWizardCompleted() override { return note("wizard", wizardDone); }
    bool canSeeSetupWizard() override { return note("canSeeWizard", mayRunWizard); }
    bool allowsLocation(const QString &path) override { return note("access", !refused.contains(path)); }

    bool note(const char *what, bool answer)
    {
        asked << QString::fromLatin1(what);
        return answer;
    }
};

std::optional<QString> redirect(FakeInputs &inputs, const char *location)
{
    return test::run(redirectFor(QString::fromLatin1(location), inputs));
}

} // namespace

TEST(RedirectGuard, StepsInOrder)
{
    using Setup = std::function<void(FakeInputs &)>;
    const struct {
        const char *what;
        Setup setup;
        const char *location;
        const char *expected; // nullptr: stay
    } cases[] = {
        {"no language: anywhere", [](FakeInputs &i) { i.languageChosen = false; }, "/patients/p-1", "/language"},
        {"no language: the page stays",
         [](FakeInputs &i) {
             i.languageChosen = false;
             i.loggedIn = false;
         },
         "/language", nullptr},
        {"language chosen: its page leads on", [](FakeInputs &) {}, "/language", "/login"},
        {"update required: anywhere", [](FakeInputs &i) { i.updateRequired = true; }, "/home", "/update-required"},
        {"update required: the page stays", [](FakeInputs &i) { i.updateRequired = true; }, "/update-required", nullptr},
        {"update no longer required", [](FakeInputs &) {}, "/update-required", "/home"},
        {"signed out at a patient", [](FakeInputs &i) { i.loggedIn = false; }, "/patients/p-1", "/login"},
        {"signed out at the root", [](FakeInputs &i) { i.loggedIn = false; }, "/", "/login"},
        {"signed out: the sign-in page", [](FakeInputs &i) { i.loggedIn = false; }, "/login", nullptr},
        {"signed out: e-mail confirmation", [](FakeInputs &i) { i.loggedIn = false; }, "/email-confirmation", nullptr},
        {"signed out: forgot password", [](FakeInputs &i) { i.loggedIn = false; }, "/forgot-password?email=a", nullptr},
        {"signed out: the gate pages are not open", [](FakeInputs &i) { i.loggedIn = false; }, "/device-blocked",
         "/login"},
        {"device denied: home too", [](FakeInputs &i) { i.deviceDenied = true; }, "/home", "/device-blocked"},
        {"device denied: the gate page stays", [](FakeInputs &i) { i.deviceDenied = true; }, "/device-blocked", nullptr},
        {"device allowed again", [](FakeInputs &) {}, "/device-blocked", "/home"},
        {"wipe failed: anywhere", [](FakeInputs &i) { i.wipeFailed = true; }, "/schedule", "/device-not-ready"},
        {"wipe failed: the page stays", [](FakeInputs &i) { i.wipeFailed = true; }, "/device-not-ready", nullptr},
        {"wipe retried fine", [](FakeInputs &) {}, "/device-not-ready", "/home"},
        {"no owner registered: judged later", [](FakeInputs &i) { i.ownerRegistered = false; }, "/device-not-ready",
         nullptr},
        {"pending clinic: home",
         [](FakeInputs &i) {
             i.realClinic = false;
             i.wipeFailed = true;
         },
         "/home", "/onboarding/create-clinic"},
        {"pending clinic: device-not-ready", [](FakeInputs &i) { i.realClinic = false; }, "/device-not-ready",
         "/onboarding/create-clinic"},
        {"pending clinic: create-clinic stays", [](FakeInputs &i) { i.realClinic = false; },
         "/onboarding/create-clinic", nullptr},
        {"password must change: anywhere", [](FakeInputs &i) { i.mustChange = true; }, "/home", "/change-password"},
        {"password must change: the page stands", [](FakeInputs &i) { i.mustChange = true; }, "/change-password", nullptr},
        {"password must change, no clinic: the page stands",
         [](FakeInputs &i) {
             i.mustChange = true;
             i.realClinic = false;
         },
         "/change-password", nullptr},
        {"password must change, wizard pending: the page stands",
         [](FakeInputs &i) {
             i.mustChange = true;
             i.wizardDone = false;
         },
         "/change-password", nullptr},
        {"password changed", [](FakeInputs &) {}, "/change-password", "/home"},
        {"real clinic at sign-in", [](FakeInputs &) {}, "/login", "/home"},
        {"real clinic at create-clinic", [](FakeInputs &) {}, "/onboarding/create-clinic", "/home"},
        {"wizard pending", [](FakeInputs &i) { i.wizardDone = false; }, "/patients", "/onboarding/setup"},
        {"wizard pending: its page and below stay", [](FakeInputs &i) { i.wizardDone = false; }, "/onboarding/setup/2",
         nullptr},
        {"wizard pending, settings not arrived",
         [](FakeInputs &i) {
             i.wizardDone = false;
             i.settingsKnown = false;
         },
         "/patients", nullptr},
        {"wizard pending, receptionist",
         [](FakeInputs &i) {
             i.wizardDone = false;
             i.mayRunWizard = false;
         },
         "/patients", nullptr},
        {"role refuses", [](FakeInputs &i) { i.refused = {QStringLiteral("/patients")}; }, "/patients?tab=x", "/home"},
        {"role allows", [](FakeInputs &) {}, "/reports/mine", nullptr},
    };
    for (const auto &c : cases) {
        FakeInputs inputs;
        c.setup(inputs);
        const auto got = redirect(inputs, c.location);
        if (c.expected)
            EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.what;
        else
            EXPECT_EQ(got, std::nullopt) << c.what;
    }
}

TEST(RedirectGuard, AsksOnlyWhatItsStepsReach)
{
    FakeInputs signedOut;
    signedOut.loggedIn = false;
    redirect(signedOut, "/home");
    EXPECT_EQ(signedOut.asked, (QStringList{"language", "update", "login"})); // no session load, no wipe

    FakeInputs pending;
    pending.realClinic = false;
    redirect(pending, "/home");
    EXPECT_FALSE(pending.asked.contains(QStringLiteral("ensureFor")));
    EXPECT_FALSE(pending.asked.contains(QStringLiteral("owner")));

    FakeInputs owner;
    redirect(owner, "/home");
    EXPECT_EQ(owner.asked,
              (QStringList{"language", "update", "login", "device", "session", "owner", "ensureFor", "password",
                           "settings", "wizard", "access"}));
}

TEST(RedirectGuard, NavigationFollowsTheChainToItsEnd)
{
    const auto resolve = [](FakeInputs &inputs, const char *location) {
        return test::run(resolveNavigation(QString::fromLatin1(location), inputs));
    };

    FakeInputs fresh;
    fresh.languageChosen = false;
    fresh.loggedIn = false;
    EXPECT_EQ(resolve(fresh, "/").location, QStringLiteral("/language"));
    fresh.languageChosen = true;
    EXPECT_EQ(resolve(fresh, "/language").location, QStringLiteral("/login"));
    EXPECT_EQ(resolve(fresh, "/").location, QStringLiteral("/login"));

    FakeInputs owner;
    EXPECT_EQ(resolve(owner, "/").location, QStringLiteral("/home"));
    EXPECT_EQ(resolve(owner, "/settings").location, QStringLiteral("/admin/clinic"));
    EXPECT_EQ(resolve(owner, "/admin").location, QStringLiteral("/admin/team"));
    const auto kept = resolve(owner, "/waitlist?slot=2024-05-01T10:00");
    EXPECT_EQ(kept.location, QStringLiteral("/waitlist?slot=2024-05-01T10:00"));
    EXPECT_EQ(kept.redirects, 0);

    FakeInputs receptionist;
    receptionist.refused = {QStringLiteral("/admin"), QStringLiteral("/admin/team")};
    EXPECT_EQ(resolve(receptionist, "/admin").location, QStringLiteral("/home"));

    FakeInputs mustChange;
    mustChange.mustChange = true;
    mustChange.realClinic = false;
    const auto settled = resolve(mustChange, "/home");
    EXPECT_EQ(settled.location, QStringLiteral("/change-password"));
    EXPECT_FALSE(settled.notFound);

    // a member refused even home would loop: the chain ends on the not-found page
    FakeInputs broken;
    broken.refused = {QStringLiteral("/home"), QStringLiteral("/x")};
    const auto loop = resolve(broken, "/x");
    EXPECT_TRUE(loop.notFound);
    EXPECT_EQ(loop.location, QStringLiteral("/home"));
}
