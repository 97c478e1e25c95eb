// In the real window, the road into a clinic on a fresh installation: the language page, a refused and a right
// sign-in, the device gate and its sign-out, the owner through the setup wizard into the shell, and a restart
// that does not ask for the language again; then new accounts creating and joining clinics.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/supabase_client.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

// What the journey must never find in the application's output or log file.
void expectNoSecretIn(const QString &log, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(log.contains(secret)) << "the log holds " << secret.toStdString();
    }
}

// The owner's setup wizard answered as it stands but for the clinic's name.
bool answerTheWizard(Journey &journey)
{
    if (!journey.waitFor(QStringLiteral("setup_clinicNameField"))
        || !journey.fill(QStringLiteral("setup_clinicNameField"), QStringLiteral("Lotus Dental")))
        return false;
    journey.press(QStringLiteral("Return"));
    for (int step = 1; step <= 3; ++step) {
        if (!journey.waitFor(QStringLiteral("setupStep%1").arg(step)) || !journey.click(QStringLiteral("setupNext")))
            return false;
    }
    return journey.waitFor(QStringLiteral("setupStep4")) && journey.click(QStringLiteral("setupMove:app"));
}

} // namespace

TEST(EntryJourney, AFreshDeviceChoosesPersianSignsInPastTheGateAndTheWizardAndRemembersTheLanguage)
{
    JourneyOptions options;
    options.language.clear(); // a fresh installation: no language chosen yet
    Journey journey(options);
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();

    // both languages speak for themselves, each in its own direction
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/language"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("language_fa")));
    const auto english = journey.find(QStringLiteral("language_en"));
    const auto persian = journey.find(QStringLiteral("language_fa"));
    EXPECT_EQ(english.text, QStringLiteral("English"));
    EXPECT_FALSE(english.rightToLeft);
    EXPECT_EQ(persian.text, QStringLiteral("فارسی"));
    EXPECT_TRUE(persian.rightToLeft);
    EXPECT_EQ(journey.find(QStringLiteral("prompt_en")).text, QStringLiteral("Choose your language"));
    EXPECT_FALSE(journey.find(QStringLiteral("prompt_en")).rightToLeft);
    EXPECT_EQ(journey.find(QStringLiteral("prompt_fa")).text, QStringLiteral("زبان خود را انتخاب کنید"));
    EXPECT_TRUE(journey.find(QStringLiteral("prompt_fa")).rightToLeft);
    journey.screenshot(QStringLiteral("entry_language"));

    ASSERT_TRUE(journey.click(QStringLiteral("language_fa")));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/login"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("identifierField")));
    EXPECT_EQ(journey.find(QStringLiteral("pageTitle")).text, QStringLiteral("خوش آمدید"));
    EXPECT_TRUE(journey.find(QStringLiteral("identifierField")).rightToLeft);

    // a wrong password: the refusal under the fields, the typed texts kept
    ASSERT_TRUE(journey.fill(QStringLiteral("identifierField"), QStringLiteral("owner")));
    ASSERT_TRUE(journey.fill(QStringLiteral("passwordField"), QStringLiteral("not-the-password")));
    journey.press(QStringLiteral("Return"));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("signInErrorText"), 20000)) << journey.location().toStdString();
    EXPECT_EQ(journey.find(QStringLiteral("signInErrorText")).text, QStringLiteral("نام کاربری یا گذرواژه نادرست است."));
    EXPECT_EQ(journey.find(QStringLiteral("identifierField")).text, QStringLiteral("owner"));
    EXPECT_EQ(journey.find(QStringLiteral("passwordField")).text, QStringLiteral("not-the-password"));
    EXPECT_EQ(journey.location(), QStringLiteral("/login"));
    journey.screenshot(QStringLiteral("entry_wrong_password"));

    // the receptionist's device waits for the owner at the gate, and "Log out" leads back
    ASSERT_TRUE(journey.fill(QStringLiteral("identifierField"), QStringLiteral("reception")));
    ASSERT_TRUE(journey.fill(QStringLiteral("passwordField"), journey.password(QStringLiteral("reception"))));
    journey.press(QStringLiteral("Return"));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/device-blocked"), 30000)) << journey.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return journey.find(QStringLiteral("pageTitle")).text == QStringLiteral("در انتظار تأیید"); }, 20000))
        << journey.find(QStringLiteral("pageTitle")).text.toStdString();
    journey.screenshot(QStringLiteral("entry_device_gate"));
    ASSERT_TRUE(journey.click(QStringLiteral("logOutButton")));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/login"))) << journey.location().toStdString();

    // the owner: the setup wizard, then the shell
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/onboarding/setup"))) << journey.location().toStdString();
    ASSERT_TRUE(answerTheWizard(journey)) << journey.screenshot(QStringLiteral("entry_wizard_stuck")).toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"), 30000)) << journey.location().toStdString();
    journey.screenshot(QStringLiteral("entry_home"));

    // a restart does not ask for the language again
    ASSERT_TRUE(journey.restartApplication()) << journey.appLog().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil([&] { return !journey.location().isEmpty(); }, 20000));
    EXPECT_NE(journey.location(), QStringLiteral("/language"));
    EXPECT_TRUE(journey.waitForLocation(QStringLiteral("/home"), 30000)) << journey.location().toStdString();

    // no password or recovery code reached what the application printed or its log file
    const QStringList secrets{journey.password(QStringLiteral("owner")), journey.password(QStringLiteral("reception")),
                              QStringLiteral("not-the-password"), journey.recoveryCode(QStringLiteral("owner"))};
    expectNoSecretIn(journey.appLog(), secrets);
    const QString file = journey.appLogFile();
    EXPECT_FALSE(file.isEmpty());
    expectNoSecretIn(file, secrets);
}
