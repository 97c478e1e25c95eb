// In the real window, the road into a clinic on a fresh installation: the language page, a refused and a right
// sign-in, the device gate and its sign-out, the owner through the setup wizard into the shell, and a restart
// that does not ask for the language again; then new accounts creating and joining clinics.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/supabase_client.h"

#include <QJsonArray>
#include <QSet>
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
        || !journey.fill(QStringLiteral("setup_clinicNameField"), QStringLiteral("Lotus Dental"))
        || !journey.fill(QStringLiteral("setup_clinicPhoneField"), QStringLiteral("021 5550 1234"))
        || !journey.click(QStringLiteral("setup_clinicAddressField")))
        return false;
    journey.type(QStringLiteral("Tehran"));
    if (!journey.click(QStringLiteral("setup_clinicNameField")))
        return false;
    journey.press(QStringLiteral("Return"));
    // the Persian steps are taller than the window: Enter moves on from each step's first control, as "Next"
    for (int step = 1; step <= 3; ++step) {
        if (!journey.waitFor(QStringLiteral("setupStep%1").arg(step)))
            return false;
        journey.press(QStringLiteral("Return"));
    }
    if (!journey.waitFor(QStringLiteral("setupStep4")))
        return false;
    // the last step's own button, reached by Tab (the scroll follows the focus) and pressed by Enter
    for (int tab = 0; tab < 30 && !journey.find(QStringLiteral("setupMove:app")).focused; ++tab)
        journey.press(QStringLiteral("Tab"));
    if (!journey.find(QStringLiteral("setupMove:app")).focused)
        return false;
    journey.press(QStringLiteral("Return"));
    return true;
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
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("splashScreen"))) << "the splash makes way";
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

    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return journey.click(QStringLiteral("language_fa")) && journey.waitForLocation(QStringLiteral("/login"), 2000); },
        20000))
        << journey.location().toStdString();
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

namespace {

// An account that another client signed up and confirmed with the code the stand-in mailed: signed in nowhere,
// in no clinic.
void signUpConfirmed(Journey &journey, const QString &email, const QString &password)
{
    auto other = journey.anonymousClient();
    orvik::test::run(other->auth().signUp(email, password, QJsonObject{{QStringLiteral("display_name"), email}}));
    const QRegularExpression mailed(QStringLiteral("\\[mail\\] signup code for ") + QRegularExpression::escape(email)
                                    + QStringLiteral(": (\\d+)"));
    QString code;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            auto found = mailed.globalMatch(journey.standinLog());
            while (found.hasNext())
                code = found.next().captured(1);
            return !code.isEmpty();
        },
        10000));
    orvik::test::run(other->auth().verifyOtp(email, code, QStringLiteral("signup")));
}

bool signInAt(Journey &journey, const QString &identifier, const QString &password, const QString &lands)
{
    return journey.waitForLocation(QStringLiteral("/login")) && journey.fill(QStringLiteral("identifierField"), identifier)
        && journey.fill(QStringLiteral("passwordField"), password) && (journey.press(QStringLiteral("Return")), true)
        && journey.waitForLocation(lands, 30000);
}

int invitationCalls(Journey &journey)
{
    return static_cast<int>(journey.standinLog().count(QStringLiteral("[invite] accept-invitation code: ")));
}

// Types the code, waits until the field shows it as it was folded, presses "Join clinic" and waits for the
// stand-in's answer on the page.
QString joinWith(Journey &journey, const QString &typed, const QString &shown)
{
    const int before = invitationCalls(journey);
    // typed as keys: the field folds them as they come, so it does not hold the typed text
    if (!journey.click(QStringLiteral("inviteCodeField")))
        return QStringLiteral("(no field)");
    journey.press(QStringLiteral("ctrl+a"));
    // a character outside the keyboard's map (a Persian digit) is mapped to a spare key for its press, and the
    // mapping can be gone again before the window reads the press: typed one at a time, and a press the field
    // never saw is typed again
    for (const QChar c : typed) {
        const QString was = journey.find(QStringLiteral("inviteCodeField")).text;
        for (int tries = 0; tries < 3; ++tries) {
            journey.type(QString(c));
            if (orvik::test::waitUntil(
                    [&] { return journey.find(QStringLiteral("inviteCodeField")).text != was; }, 1500))
                break;
        }
    }
    if (!orvik::test::waitUntil([&] { return journey.find(QStringLiteral("inviteCodeField")).text == shown; }, 5000))
        return QStringLiteral("(the field shows ") + journey.find(QStringLiteral("inviteCodeField")).text + QLatin1Char(')');
    if (!journey.click(QStringLiteral("joinClinicButton")))
        return QStringLiteral("(not pressed)");
    orvik::test::waitUntil([&] { return invitationCalls(journey) > before; }, 15000);
    orvik::test::waitUntil(
        [&] {
            const auto button = journey.find(QStringLiteral("joinClinicButton"));
            return !button.visible || button.enabled;
        },
        15000);
    return journey.find(QStringLiteral("joinErrorText")).text;
}

// The clinics whose members the account sees: those it belongs to.
int clinicsOf(Journey &journey, const QString &email, const QString &password)
{
    auto own = journey.client(email, password);
    QSet<QString> clinics;
    for (const QJsonValue &member : orvik::test::run(own->from(QStringLiteral("clinic_members")).select().get()))
        clinics.insert(member.toObject().value(QStringLiteral("clinic_id")).toString());
    return static_cast<int>(clinics.size());
}

} // namespace

TEST(EntryJourney, NewAccountsJoinWithTheirCodesOrCreateTheirOwnClinic)
{
    Journey journey; // English; only the owner's device is approved
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    const QString password = QStringLiteral("new-account-pass-1");

    // a code typed in lower case with Persian digits arrives folded; wrong codes until the eleventh is throttled
    const QString first = QStringLiteral("nika@example.com");
    signUpConfirmed(journey, first, password);
    ASSERT_TRUE(signInAt(journey, first, password, QStringLiteral("/onboarding/create-clinic")))
        << journey.location().toStdString();
    const QString invalid = QStringLiteral("That code isn't valid or has expired \u2014 ask for a new one.");
    EXPECT_EQ(joinWith(journey, QStringLiteral("orvik-ab۱۲-cd۳۴"), QStringLiteral("ORVIK-AB12-CD34")), invalid);
    EXPECT_TRUE(journey.standinLog().contains(QStringLiteral("[invite] accept-invitation code: ORVIK-AB12-CD34")));
    EXPECT_EQ(journey.find(QStringLiteral("inviteCodeField")).text, QStringLiteral("ORVIK-AB12-CD34"));
    for (int attempt = 2; attempt <= 10; ++attempt)
        ASSERT_EQ(joinWith(journey, QStringLiteral("MADEUP%1").arg(attempt), QStringLiteral("MADEUP%1").arg(attempt)),
                  invalid)
            << attempt;
    EXPECT_EQ(joinWith(journey, QStringLiteral("MADEUP11"), QStringLiteral("MADEUP11")),
              QStringLiteral("Too many wrong codes. Wait an hour and try again, or check the code with the person who "
                             "sent it."));
    journey.screenshot(QStringLiteral("entry_join_throttled"));
    ASSERT_TRUE(journey.click(QStringLiteral("logOutButton")));

    // the owner's invitation joins the demo clinic and leads to the device gate
    const QString second = QStringLiteral("omid@example.com");
    signUpConfirmed(journey, second, password);
    auto owner = journey.client(Journey::demoEmail(QStringLiteral("owner")), journey.password(QStringLiteral("owner")));
    const auto invited = orvik::test::run(owner->invoke(
        QStringLiteral("create-invitation"), orvik::jsonBodyOf(QStringLiteral("role"), QStringLiteral("receptionist"))));
    const QString code = invited.data.toObject().value(QStringLiteral("code")).toString();
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(signInAt(journey, second, password, QStringLiteral("/onboarding/create-clinic")));
    ASSERT_TRUE(journey.click(QStringLiteral("inviteCodeField")));
    journey.type(code.toLower());
    ASSERT_TRUE(orvik::test::waitUntil([&] { return journey.find(QStringLiteral("inviteCodeField")).text == code; }, 5000));
    journey.press(QStringLiteral("Return"));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/device-blocked"), 30000)) << journey.location().toStdString();
    EXPECT_EQ(clinicsOf(journey, second, password), 1);
    // the gate's sign-out asks first while the device holds changes it has not sent yet
    ASSERT_TRUE(journey.click(QStringLiteral("logOutButton")));
    orvik::test::waitUntil(
        [&] {
            if (journey.find(QStringLiteral("signOutConfirm")).visible)
                journey.click(QStringLiteral("signOutConfirm"));
            return journey.location() == QStringLiteral("/login");
        },
        15000);

    // a name of spaces is refused at the field; a name creates one clinic and opens the setup wizard
    const QString third = QStringLiteral("sara@example.com");
    signUpConfirmed(journey, third, password);
    ASSERT_TRUE(signInAt(journey, third, password, QStringLiteral("/onboarding/create-clinic")));
    ASSERT_TRUE(journey.fill(QStringLiteral("clinicNameField"), QStringLiteral("   ")));
    ASSERT_TRUE(journey.click(QStringLiteral("createClinicButton")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("clinicNameError")));
    EXPECT_EQ(journey.find(QStringLiteral("clinicNameError")).text, QStringLiteral("Required"));
    EXPECT_EQ(clinicsOf(journey, third, password), 0);
    journey.screenshot(QStringLiteral("entry_create_required"));
    ASSERT_TRUE(journey.fill(QStringLiteral("clinicNameField"), QStringLiteral("Sara Dental")));
    journey.press(QStringLiteral("Return"));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/onboarding/setup"), 30000)) << journey.location().toStdString();
    EXPECT_EQ(clinicsOf(journey, third, password), 1);

    expectNoSecretIn(journey.appLog(), {password, code});
}
