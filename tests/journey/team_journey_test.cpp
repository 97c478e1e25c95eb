// In three real windows against one server: the owner invites a receptionist from the Team tab and gets the code
// once, with its QR; a newly signed-up account joins with that code on its own machine; the owner's roster shows
// the new member and drops the invitation untouched; the owner disables the member, and the roster and the
// member's own window both follow; a reset of a member's password sends that member's next sign-in to
// "/change-password". The reset goes to the receptionist: the server refuses to reset a provider's password, and
// the demo dentist is one.
#include "journey/journey_driver.h"
#include "support/test_env.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;
using orvik::test::JourneyWidget;

namespace {

const QString kNewcomer = QStringLiteral("Leila Navabi");

// Ctrl+K as a user presses it, the query typed, Return after the search pause; again when the page did not come.
bool goThroughPalette(Journey &journey, const QString &query, const QString &location)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        journey.press(QStringLiteral("ctrl+k"));
        if (!journey.waitFor(QStringLiteral("paletteQuery"), 4000) || !journey.fill(QStringLiteral("paletteQuery"), query))
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        journey.press(QStringLiteral("Return"));
        if (journey.waitForLocation(location, 8000))
            return true;
        journey.press(QStringLiteral("Escape"));
    }
    return false;
}

// A press as a user makes it: again when what it opens did not come up.
bool pressUntil(Journey &journey, const QString &button, const QString &opened)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (journey.find(opened).visible)
            return true;
        if (journey.find(button).visible)
            journey.click(button);
        if (journey.waitFor(opened, 4000))
            return true;
    }
    return false;
}

// The shown widgets of that name whose text (or accessible name) holds the part.
std::optional<JourneyWidget> shownWith(Journey &journey, const QString &name, const QString &part)
{
    for (const JourneyWidget &w : journey.findAll(name))
        if (w.visible && (w.text.contains(part) || w.accessibleName.contains(part)))
            return w;
    return std::nullopt;
}

// The member's card: the shown card whose rectangle holds the member's name.
std::optional<JourneyWidget> cardOf(Journey &journey, const QString &name)
{
    const auto title = shownWith(journey, QStringLiteral("team:memberLabel"), name);
    if (!title)
        return std::nullopt;
    for (const JourneyWidget &card : journey.findAll(QStringLiteral("team:member")))
        if (card.visible && card.rect.contains(title->rect))
            return card;
    return std::nullopt;
}

// Whether the member's card shows a tag or badge with that text.
bool cardShows(Journey &journey, const QString &member, const QString &tag)
{
    const auto card = cardOf(journey, member);
    if (!card)
        return false;
    for (const JourneyWidget &w : journey.findAll(tag))
        if (w.visible && card->rect.contains(w.rect))
            return true;
    return false;
}

// Opens the member's menu and picks the entry; again when the menu or the dialog did not come up.
bool chooseFromMenu(Journey &journey, const QString &member, const QString &entry, const QString &opened,
                    const QString &shot)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto menu = shownWith(journey, QStringLiteral("team:menu"), member);
        if (!menu)
            return false;
        journey.click(menu->accessibleName);
        if (!journey.waitFor(entry, 4000)) {
            journey.press(QStringLiteral("Escape"));
            continue;
        }
        if (!shot.isEmpty())
            journey.screenshot(shot);
        journey.click(entry);
        if (journey.waitFor(opened, 4000))
            return true;
        journey.press(QStringLiteral("Escape"));
    }
    return false;
}

// An account that another client signed up and confirmed with the code the stand-in mailed: in no clinic.
void signUpConfirmed(Journey &journey, const QString &email, const QString &password)
{
    auto other = journey.anonymousClient();
    orvik::test::run(other->auth().signUp(email, password, QJsonObject{{QStringLiteral("display_name"), kNewcomer}}));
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

bool signInAt(Journey &journey, const QString &identifier, const QString &password)
{
    if (!journey.waitForLocation(QStringLiteral("/login"), 30000))
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!journey.fill(QStringLiteral("identifierField"), identifier)
            || !journey.fill(QStringLiteral("passwordField"), password))
            continue;
        journey.press(QStringLiteral("Return"));
        if (orvik::test::waitUntil([&] { return journey.location() != QStringLiteral("/login"); }, 20000))
            return true;
    }
    return false;
}

// The owner approves every device waiting for approval, as the devices page would.
int approveWaitingDevices(Journey &owner)
{
    int approved = 0;
    auto client = owner.client(Journey::demoEmail(QStringLiteral("owner")), owner.password(QStringLiteral("owner")));
    for (const QJsonValue &v : orvik::test::run(client->from(QStringLiteral("devices")).select().get())) {
        const QJsonObject device = v.toObject();
        if (!device.value(QStringLiteral("blocked")).toBool()
            || device.value(QStringLiteral("blocked_reason")).toString().trimmed() != QStringLiteral("awaiting_approval"))
            continue;
        const QJsonObject params{{QStringLiteral("p_device_row"), device.value(QStringLiteral("id"))}};
        orvik::test::run(client->rpc(QStringLiteral("approve_clinic_device"), QJsonDocument(params).toJson()));
        ++approved;
    }
    return approved;
}

// Waits until the window has left the gate (and the given pages) for good, the owner approving it on the way: the
// device's first check-in can answer after the first page is shown and still send it to the gate.
bool throughTheGate(Journey &owner, Journey &journey, const QStringList &leaving, int timeoutMs = 60000)
{
    int settled = 0;
    return orvik::test::waitUntil(
        [&] {
            const QString at = journey.location();
            const int approved = approveWaitingDevices(owner);
            if (at == QStringLiteral("/device-blocked")) {
                settled = 0;
                if (approved > 0 || journey.find(QStringLiteral("tryAgainButton")).visible)
                    journey.click(QStringLiteral("tryAgainButton"));
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                return false;
            }
            settled = (!at.isEmpty() && !leaving.contains(at) && approved == 0) ? settled + 1 : 0;
            if (settled < 3) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                return false;
            }
            return true;
        },
        timeoutMs);
}

// The pending invitation of that name as the server lists it to the owner.
QJsonObject invitationOf(Journey &owner, const QString &name)
{
    auto client = owner.client(Journey::demoEmail(QStringLiteral("owner")), owner.password(QStringLiteral("owner")));
    const auto listed = orvik::test::run(client->invoke(
        QStringLiteral("manage-member"), orvik::jsonBodyOf(QStringLiteral("action"), QStringLiteral("list_pending"))));
    for (const QJsonValue &v : listed.data.toObject().value(QStringLiteral("invitations")).toArray())
        if (v.toObject().value(QStringLiteral("display_name")).toString() == name)
            return v.toObject();
    return {};
}

} // namespace

TEST(TeamJourney, TheOwnerInvitesANewcomerWhoJoinsOnAnotherMachineThenDisablesItAndResetsAPassword)
{
    Journey owner(JourneyOptions::shell());
    ASSERT_TRUE(owner.started()) << owner.failure().toStdString();
    JourneyOptions newcomerOptions;
    newcomerOptions.standinOf = &owner;
    newcomerOptions.machineId = "6b1f0c2e8d4a4f7e9a3c5d1b7e2f4a60"; // another machine than the owner's
    Journey newcomer(newcomerOptions);
    ASSERT_TRUE(newcomer.started()) << newcomer.failure().toStdString();

    ASSERT_TRUE(owner.signIn(QStringLiteral("owner")));
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/home"))) << owner.location().toStdString();
    ASSERT_TRUE(goThroughPalette(owner, QStringLiteral("Team"), QStringLiteral("/admin/team")))
        << owner.location().toStdString();
    ASSERT_TRUE(owner.waitFor(QStringLiteral("team:inviteButton")));
    ASSERT_TRUE(orvik::test::waitUntil([&] { return cardOf(owner, QStringLiteral("Mina Karimi")).has_value(); }, 20000));
    EXPECT_TRUE(cardShows(owner, QStringLiteral("Sara Rahimi"), QStringLiteral("Owner")));
    EXPECT_TRUE(cardShows(owner, QStringLiteral("Sara Rahimi"), QStringLiteral("You")));
    EXPECT_TRUE(cardShows(owner, QStringLiteral("Kian Ahmadi"), QStringLiteral("Provider")));
    owner.screenshot(QStringLiteral("team_1_roster"));

    // the invitation: the front-desk preset with a name, the code shown once with its QR
    ASSERT_TRUE(pressUntil(owner, QStringLiteral("team:inviteButton"), QStringLiteral("team:inviteWizard")));
    ASSERT_TRUE(owner.click(QStringLiteral("invite:preset:frontDesk")));
    ASSERT_TRUE(owner.fill(QStringLiteral("inviteNameField"), kNewcomer));
    owner.screenshot(QStringLiteral("team_2_invite_wizard"));
    ASSERT_TRUE(pressUntil(owner, QStringLiteral("invite:create"), QStringLiteral("team:shareDialog")))
        << owner.find(QStringLiteral("invite:error")).text.toStdString();
    const QString code = owner.find(QStringLiteral("team:oneTimeValue")).text;
    ASSERT_FALSE(code.isEmpty());
    EXPECT_TRUE(owner.find(QStringLiteral("team:qr")).visible);
    const QJsonObject invitation = invitationOf(owner, kNewcomer);
    EXPECT_EQ(invitation.value(QStringLiteral("role")).toString(), QStringLiteral("receptionist"))
        << QJsonDocument(invitation).toJson().toStdString();
    EXPECT_FALSE(invitation.value(QStringLiteral("is_provider")).toBool());
    owner.screenshot(QStringLiteral("team_3_share_code"));
    owner.press(QStringLiteral("Escape")); // shown once: only Done closes it
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(owner.find(QStringLiteral("team:shareDialog")).visible);
    ASSERT_TRUE(owner.click(QStringLiteral("team:done")));
    ASSERT_TRUE(owner.waitUntilGone(QStringLiteral("team:shareDialog")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return shownWith(owner, QStringLiteral("team:inviteLabel"), kNewcomer).has_value(); }, 20000));
    owner.screenshot(QStringLiteral("team_4_roster_with_invitation"));

    // the newcomer signs up elsewhere and joins with the code on its own machine
    const QString email = QStringLiteral("leila@example.com");
    const QString password = QStringLiteral("newcomer-pass-1");
    signUpConfirmed(owner, email, password);
    ASSERT_TRUE(signInAt(newcomer, email, password)) << newcomer.location().toStdString();
    ASSERT_TRUE(newcomer.waitForLocation(QStringLiteral("/onboarding/create-clinic"), 30000))
        << newcomer.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (newcomer.find(QStringLiteral("inviteCodeField")).text == code)
                return true;
            newcomer.click(QStringLiteral("inviteCodeField"));
            newcomer.press(QStringLiteral("ctrl+a"));
            newcomer.type(code);
            return orvik::test::waitUntil([&] { return newcomer.find(QStringLiteral("inviteCodeField")).text == code; },
                                          3000);
        },
        20000))
        << newcomer.find(QStringLiteral("inviteCodeField")).text.toStdString();
    newcomer.screenshot(QStringLiteral("team_5_newcomer_joins"));
    newcomer.press(QStringLiteral("Return"));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return newcomer.location() != QStringLiteral("/onboarding/create-clinic"); }, 30000))
        << newcomer.find(QStringLiteral("joinErrorText")).text.toStdString();
    ASSERT_TRUE(throughTheGate(owner, newcomer, {QStringLiteral("/login"), QStringLiteral("/onboarding/create-clinic")}))
        << newcomer.location().toStdString();
    newcomer.screenshot(QStringLiteral("team_6_newcomer_in"));

    // the owner's roster shows the member and drops the invitation, untouched
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            return cardOf(owner, kNewcomer).has_value()
                && !shownWith(owner, QStringLiteral("team:inviteLabel"), kNewcomer).has_value();
        },
        60000))
        << owner.screenshot(QStringLiteral("team_fail_roster")).toStdString();
    EXPECT_TRUE(cardShows(owner, kNewcomer, QStringLiteral("Receptionist")));
    owner.screenshot(QStringLiteral("team_7_roster_with_newcomer"));

    // the owner disables the member: the roster strikes it through, and the member's own window follows
    ASSERT_TRUE(chooseFromMenu(owner, kNewcomer, QStringLiteral("team:action:10"), QStringLiteral("team:confirmDialog"),
                               QStringLiteral("team_8_member_menu")));
    owner.screenshot(QStringLiteral("team_9_disable_question"));
    ASSERT_TRUE(pressUntil(owner, QStringLiteral("team:yes"), QStringLiteral("appNoticeText")));
    EXPECT_EQ(owner.find(QStringLiteral("appNoticeText")).text,
              QStringLiteral("Done. The team list updates in a moment."));
    ASSERT_TRUE(orvik::test::waitUntil([&] { return cardShows(owner, kNewcomer, QStringLiteral("Disabled")); }, 60000))
        << owner.screenshot(QStringLiteral("team_fail_disabled")).toStdString();
    owner.screenshot(QStringLiteral("team_10_roster_disabled"));
    // a disabled member holds no rights: the member's running window hears its own membership row change and
    // loses the clinic's screens, the open page going home
    ASSERT_TRUE(orvik::test::waitUntil([&] { return !newcomer.find(QStringLiteral("railItem:/patients")).visible; },
                                       30000))
        << newcomer.screenshot(QStringLiteral("team_fail_newcomer_disabled")).toStdString();
    EXPECT_TRUE(orvik::test::waitUntil([&] { return newcomer.location().startsWith(QStringLiteral("/home")); }, 20000))
        << newcomer.location().toStdString();
    newcomer.screenshot(QStringLiteral("team_11_newcomer_disabled"));

    // a reset of the receptionist's password: the temporary one shown once, and her next sign-in changes it
    ASSERT_TRUE(chooseFromMenu(owner, QStringLiteral("Mina Karimi"), QStringLiteral("team:action:7"),
                               QStringLiteral("team:resetDialog"), QStringLiteral("team_12_reception_menu")));
    owner.screenshot(QStringLiteral("team_13_reset_question"));
    ASSERT_TRUE(pressUntil(owner, QStringLiteral("team:reset"), QStringLiteral("team:tempDialog")))
        << owner.find(QStringLiteral("team:error")).text.toStdString();
    const QString temporary = owner.find(QStringLiteral("team:oneTimeValue")).text;
    ASSERT_FALSE(temporary.isEmpty());
    EXPECT_EQ(temporary, temporary.trimmed());
    owner.screenshot(QStringLiteral("team_14_temporary_password"));
    owner.press(QStringLiteral("Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(owner.find(QStringLiteral("team:tempDialog")).visible);
    ASSERT_TRUE(owner.click(QStringLiteral("team:done")));
    ASSERT_TRUE(owner.waitUntilGone(QStringLiteral("team:tempDialog")));

    JourneyOptions receptionOptions;
    receptionOptions.standinOf = &owner;
    receptionOptions.machineId = "9c4e2a7b1d3f4e5a8b6c0d2e4f6a8b1c";
    Journey reception(receptionOptions);
    ASSERT_TRUE(reception.started()) << reception.failure().toStdString();
    ASSERT_TRUE(signInAt(reception, Journey::demoEmail(QStringLiteral("reception")), temporary))
        << reception.location().toStdString();
    ASSERT_TRUE(throughTheGate(owner, reception, {QStringLiteral("/login")}));
    EXPECT_TRUE(reception.waitForLocation(QStringLiteral("/change-password"), 30000)) << reception.location().toStdString();
    reception.screenshot(QStringLiteral("team_15_reception_change_password"));
}
