// In two real windows against one server: the dentist's new machine waits at the device gate while the owner, in
// Persian, sees the waiting device on every screen, names it, approves it, removes it and allows it again; the
// dentist's window follows each decision without being touched, or at "Try again".
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;
using orvik::test::JourneyWidget;

namespace {

const QStringList kSignInPages{QString(), QStringLiteral("/"), QStringLiteral("/language"), QStringLiteral("/login")};


// Signs in at the login page and waits until the application has left the sign-in pages (the gate included).
bool signInAt(Journey &journey, const QString &user)
{
    if (!journey.waitForLocation(QStringLiteral("/login")) || !journey.waitFor(QStringLiteral("identifierField")))
        return false;
    // typed and sent again, as a user would, when the keys did not take (a loaded machine drops some)
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && !kSignInPages.contains(journey.location()))
            return true; // the earlier press took, late
        if (!journey.fill(QStringLiteral("identifierField"), user)
            || !journey.fill(QStringLiteral("passwordField"), journey.password(user)))
            return !kSignInPages.contains(journey.location());
        journey.press(QStringLiteral("Return"));
        if (orvik::test::waitUntil([&] { return !kSignInPages.contains(journey.location()); }, 15000))
            return true;
    }
    return false;
}

QString textOf(Journey &journey, const QString &name)
{
    return journey.find(name).text;
}

bool waitForText(Journey &journey, const QString &name, const QString &text, int timeoutMs = 10000)
{
    return orvik::test::waitUntil(
        [&] {
            const JourneyWidget w = journey.find(name);
            return w.visible && w.text == text;
        },
        timeoutMs);
}

// The stand-in's device rows of the dentist's machine (the rows whose hardware id is not the owner's).
QJsonObject machineRow(Journey &owner, const QString &hwId)
{
    for (const QJsonValue &v : owner.serverRows(QStringLiteral("devices")))
        if (v.toObject().value(QStringLiteral("hw_id")).toString().trimmed() == hwId)
            return v.toObject();
    return {};
}

// A button as a user presses it: again when the first press did not bring up what it opens.
bool pressUntil(Journey &journey, const QString &container, const QString &button, const QString &opened)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (container.isEmpty() ? !journey.click(button) : !journey.clickWithin(container, button))
            return false;
        if (journey.waitFor(opened, 4000))
            return true;
    }
    return false;
}

bool confirmAndSee(Journey &journey, const QString &notice, const QString &shot)
{
    if (!journey.waitFor(QStringLiteral("deviceConfirmDialog")))
        return false;
    journey.screenshot(shot);
    if (!pressUntil(journey, QString(), QStringLiteral("deviceConfirmButton"), QStringLiteral("appNoticeText")))
        return false;
    return waitForText(journey, QStringLiteral("appNoticeText"), notice);
}

} // namespace

TEST(DeviceGateJourney, TheOwnerApprovesRemovesAndAllowsAgainTheDentistsNewMachine)
{
    JourneyOptions ownerOptions;
    ownerOptions.finishedSetup = true;
    ownerOptions.language = QStringLiteral("fa");
    Journey owner(ownerOptions);
    ASSERT_TRUE(owner.started()) << owner.failure().toStdString();
    JourneyOptions dentistOptions;
    dentistOptions.standinOf = &owner;
    dentistOptions.machineId = "0d3e5a7c9b1f4e2a8c6d0b4f2e8a6c1d"; // another machine than the owner's
    Journey dentist(dentistOptions);
    ASSERT_TRUE(dentist.started()) << dentist.failure().toStdString();

    // the owner's first machine is approved at its first check-in
    ASSERT_TRUE(owner.signIn(QStringLiteral("owner")));
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/home"))) << owner.location().toStdString();

    // the dentist's machine waits at the gate
    ASSERT_TRUE(signInAt(dentist, QStringLiteral("dentist")));
    ASSERT_TRUE(dentist.waitForLocation(QStringLiteral("/device-blocked")))
        << dentist.location().toStdString() << QJsonDocument(owner.serverRows(QStringLiteral("devices"))).toJson().toStdString();
    ASSERT_TRUE(waitForText(dentist, QStringLiteral("pageTitle"), QStringLiteral("Waiting for approval")))
        << textOf(dentist, QStringLiteral("pageTitle")).toStdString();
    ASSERT_TRUE(waitForText(dentist, QStringLiteral("thisDeviceLine"), QStringLiteral("This device: Windows")))
        << textOf(dentist, QStringLiteral("thisDeviceLine")).toStdString();
    dentist.screenshot(QStringLiteral("gate_1_dentist_waiting"));
    QJsonObject row;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            for (const QJsonValue &v : owner.serverRows(QStringLiteral("devices")))
                if (v.toObject().value(QStringLiteral("blocked_reason")).toString() == QStringLiteral("awaiting_approval"))
                    row = v.toObject();
            return !row.isEmpty();
        },
        10000));
    const QString hwId = row.value(QStringLiteral("hw_id")).toString().trimmed();
    ASSERT_FALSE(hwId.isEmpty());
    const QString card = QStringLiteral("deviceCard:") + hwId;

    // the owner sees the banner on the shell's screens, and "Review" opens the devices page without it
    ASSERT_TRUE(waitForText(owner, QStringLiteral("deviceRequestMessage"), QStringLiteral("۱ دستگاه منتظر شماست"), 30000))
        << textOf(owner, QStringLiteral("deviceRequestMessage")).toStdString();
    EXPECT_EQ(textOf(owner, QStringLiteral("deviceRequestReview")), QStringLiteral("بررسی"));
    owner.screenshot(QStringLiteral("gate_2_owner_banner"));
    ASSERT_TRUE(owner.click(QStringLiteral("deviceRequestReview")));
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/admin/devices"))) << owner.location().toStdString();
    ASSERT_TRUE(owner.waitFor(card));
    EXPECT_FALSE(owner.find(QStringLiteral("deviceRequestBar")).visible);
    owner.screenshot(QStringLiteral("gate_3_owner_devices_page"));

    // the owner names the machine; the gate reads the name at its next check
    ASSERT_TRUE(pressUntil(owner, card, QStringLiteral("rename"), QStringLiteral("deviceRenameDialog")));
    ASSERT_TRUE(owner.fill(QStringLiteral("deviceNameField"), QStringLiteral("Reception PC")));
    // the counter in Persian digits: 12 of 40
    EXPECT_TRUE(waitForText(owner, QStringLiteral("deviceNameCounter"), QStringLiteral("۱۲/۴۰"), 3000))
        << textOf(owner, QStringLiteral("deviceNameCounter")).toStdString();
    owner.screenshot(QStringLiteral("gate_4_owner_rename_dialog"));
    ASSERT_TRUE(owner.click(QStringLiteral("deviceRenameSave")));
    ASSERT_TRUE(owner.waitUntilGone(QStringLiteral("deviceRenameDialog")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return machineRow(owner, hwId).value(QStringLiteral("display_name")).toString() == QStringLiteral("Reception PC"); },
        15000));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (textOf(dentist, QStringLiteral("thisDeviceLine")) == QStringLiteral("This device: \u2068Reception PC\u2069 \u00B7 Windows"))
                return true;
            dentist.click(QStringLiteral("tryAgainButton"));
            return false;
        },
        30000))
        << textOf(dentist, QStringLiteral("thisDeviceLine")).toStdString();
    dentist.screenshot(QStringLiteral("gate_5_dentist_named"));

    // "Approve" and its confirmation: "دستگاه تأیید شد."; the server's row is open; the dentist goes through alone
    ASSERT_TRUE(pressUntil(owner, card, QStringLiteral("approve"), QStringLiteral("deviceConfirmDialog")));
    ASSERT_TRUE(confirmAndSee(owner, QStringLiteral("دستگاه تأیید شد."), QStringLiteral("gate_6_owner_approve_question")));
    owner.screenshot(QStringLiteral("gate_7_owner_approved"));
    row = machineRow(owner, hwId);
    EXPECT_FALSE(row.value(QStringLiteral("blocked")).toBool());
    EXPECT_FALSE(row.value(QStringLiteral("approved_at")).toString().isEmpty());
    QElapsedTimer untouched;
    untouched.start();
    EXPECT_TRUE(dentist.waitForLocation(QStringLiteral("/home"), 75000)) << dentist.location().toStdString();
    std::cout << "the dentist's window reached /home " << untouched.elapsed() << " ms after the approval\n";
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            const QString label = dentist.find(QStringLiteral("syncPill")).accessibleName;
            return label.startsWith(QStringLiteral("Synced"));
        },
        30000))
        << dentist.find(QStringLiteral("syncPill")).accessibleName.toStdString();
    dentist.screenshot(QStringLiteral("gate_8_dentist_home"));
    EXPECT_FALSE(owner.find(QStringLiteral("deviceRequestBar")).visible);

    // "Remove": the dentist's window erases the clinic and signs out, with the notice at the sign-in page
    ASSERT_TRUE(pressUntil(owner, card, QStringLiteral("remove"), QStringLiteral("deviceConfirmDialog")));
    ASSERT_TRUE(confirmAndSee(owner, QStringLiteral("دستگاه حذف شد."), QStringLiteral("gate_9_owner_remove_question")));
    bool sawRemoving = false;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (!sawRemoving && dentist.find(QStringLiteral("removalProgress")).visible) {
                sawRemoving = true;
                dentist.screenshot(QStringLiteral("gate_10_dentist_removing"));
            }
            return dentist.location() == QStringLiteral("/login");
        },
        90000))
        << dentist.location().toStdString();
    ASSERT_TRUE(dentist.waitFor(QStringLiteral("deviceRemovedNotice")));
    dentist.screenshot(QStringLiteral("gate_11_dentist_removed_notice"));
    std::cout << "the removing view was " << (sawRemoving ? "" : "not ") << "caught on its way\n";

    // signed in again on the removed machine: the gate keeps it out
    ASSERT_TRUE(signInAt(dentist, QStringLiteral("dentist")));
    ASSERT_TRUE(dentist.waitForLocation(QStringLiteral("/device-blocked"))) << dentist.location().toStdString();
    ASSERT_TRUE(waitForText(dentist, QStringLiteral("pageTitle"), QStringLiteral("Device access removed")))
        << textOf(dentist, QStringLiteral("pageTitle")).toStdString();
    EXPECT_FALSE(dentist.find(QStringLiteral("tryAgainButton")).visible);
    dentist.screenshot(QStringLiteral("gate_12_dentist_revoked"));

    // "Allow again", and the next sign-in goes through
    ASSERT_TRUE(owner.waitFor(card));
    ASSERT_TRUE(pressUntil(owner, card, QStringLiteral("allowAgain"), QStringLiteral("deviceConfirmDialog")));
    ASSERT_TRUE(confirmAndSee(owner, QStringLiteral("به دستگاه دوباره اجازه داده شد."),
                              QStringLiteral("gate_13_owner_allow_question")));
    // the removed view learns of it at its next check; a user who does not wait signs out and in again
    // (the removed machine signs itself out again after a while: then the user is at the sign-in page already)
    if (!dentist.waitForLocation(QStringLiteral("/home"), 10000)) {
        if (dentist.location() == QStringLiteral("/device-blocked")) {
            ASSERT_TRUE(dentist.click(QStringLiteral("logOutButton")));
            ASSERT_TRUE(dentist.waitForLocation(QStringLiteral("/login"), 30000)) << dentist.location().toStdString();
        }
        ASSERT_EQ(dentist.location(), QStringLiteral("/login"));
        ASSERT_TRUE(signInAt(dentist, QStringLiteral("dentist")));
    }
    EXPECT_TRUE(dentist.waitForLocation(QStringLiteral("/home"), 30000)) << dentist.location().toStdString();
    dentist.screenshot(QStringLiteral("gate_14_dentist_allowed_home"));
}
