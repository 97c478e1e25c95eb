// In the real window: the receptionist creates a patient from the directory, linked to the household of a
// patient already on file (the family is written at the stand-in with its head), then starts the same patient
// again, meets the duplicate warning, goes back, and is asked before the unsaved form is thrown away.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

const QString kMemberFirst = QStringLiteral("مینا");
const QString kMemberLast = QStringLiteral("رستمی");
// typed through the keyboard, which the window system here types in Latin letters only
const QString kNewFirst = QStringLiteral("Parastoo");
const QString kNewLast = QStringLiteral("Rostami");
const QString kMemberPhone = QStringLiteral("09124443322");
const QString kNewPhone = QStringLiteral("09127778899");

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QList<QJsonObject> serverPatientsNamed(Journey &journey, const QString &firstName)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : journey.serverRows(QStringLiteral("patients")))
        if (v.toObject().value(QStringLiteral("first_name")).toString() == firstName)
            out << v.toObject();
    return out;
}

bool openPatients(Journey &journey)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!journey.click(QStringLiteral("railItem:/patients")))
            return false;
        if (journey.waitForLocation(QStringLiteral("/patients"), 5000))
            return journey.waitFor(QStringLiteral("patients:search"));
    }
    return false;
}

bool fillForm(Journey &journey)
{
    return journey.fill(QStringLiteral("firstNameField"), kNewFirst) && journey.fill(QStringLiteral("lastNameField"), kNewLast)
        && journey.fill(QStringLiteral("phoneField"), kNewPhone)
        && journey.fill(QStringLiteral("emergencyPhoneField"), QStringLiteral("09351112233"));
}

bool startNewPatient(Journey &journey)
{
    return orvik::test::waitUntil(
        [&] {
            journey.click(QStringLiteral("patients:new"));
            return journey.waitForLocation(QStringLiteral("/patients/new"), 4000)
                && journey.waitFor(QStringLiteral("firstNameField"), 4000);
        },
        20000);
}

} // namespace

TEST(PatientFormJourney, ANewPatientJoinsAHouseholdAndASecondOneMeetsTheDuplicateWarning)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    auto seeder = journey.client(Journey::demoEmail(QStringLiteral("owner")), journey.password(QStringLiteral("owner")));
    const QJsonArray members = orvik::test::run(seeder->from(QStringLiteral("clinic_members")).select().get());
    ASSERT_FALSE(members.isEmpty());
    const QString clinicId = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const QString memberId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    orvik::test::run(seeder->from(QStringLiteral("patients"))
                         .insert(QJsonDocument(QJsonObject{{QStringLiteral("id"), memberId},
                                                           {QStringLiteral("first_name"), kMemberFirst},
                                                           {QStringLiteral("last_name"), kMemberLast},
                                                           {QStringLiteral("phone_number"), kMemberPhone},
                                                           {QStringLiteral("date_of_birth"), QStringLiteral("1980-05-01T00:00:00.000Z")},
                                                           {QStringLiteral("status"), QStringLiteral("active")},
                                                           {QStringLiteral("clinic_id"), clinicId},
                                                           {QStringLiteral("created_at"), nowText()},
                                                           {QStringLiteral("updated_at"), nowText()}})
                                     .toJson(QJsonDocument::Compact)));

    ASSERT_TRUE(journey.signIn(QStringLiteral("reception"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    ASSERT_TRUE(openPatients(journey)) << journey.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return journey.find(QStringLiteral("patients:list")).text.contains(kMemberFirst); }, 30000));

    // "New Patient" on the list, linked to the member's household through the search dialog
    ASSERT_TRUE(startNewPatient(journey)) << journey.location().toStdString();
    ASSERT_TRUE(fillForm(journey));
    ASSERT_TRUE(journey.click(QStringLiteral("patientForm:moreDetails")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("householdLink")));
    // the link stands at the foot of the opened card, below the window's edge: the form is scrolled to it
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            journey.scroll(QStringLiteral("patientForm:moreDetails"), 10);
            journey.click(QStringLiteral("householdLink"));
            return journey.waitFor(QStringLiteral("patientSearchField"), 2000);
        },
        20000));
    ASSERT_TRUE(journey.fill(QStringLiteral("patientSearchField"), kMemberPhone));
    ASSERT_TRUE(orvik::test::waitUntil([&] { return journey.find(QStringLiteral("patientPickRow0")).visible; }, 10000));
    journey.screenshot(QStringLiteral("patient_form_household_search"));
    ASSERT_TRUE(journey.click(QStringLiteral("patientPickRow0")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return journey.find(QStringLiteral("householdSubtitle")).text.contains(kMemberFirst); }, 10000));
    journey.screenshot(QStringLiteral("patient_form_filled"));
    ASSERT_TRUE(journey.click(QStringLiteral("patientForm:save")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            const QString at = journey.location();
            return at.startsWith(QStringLiteral("/patients/")) && at != QStringLiteral("/patients/new");
        },
        20000))
        << journey.location().toStdString();
    journey.screenshot(QStringLiteral("patient_form_saved"));

    // the stand-in holds the family with its head and both patients in it
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            const auto created = serverPatientsNamed(journey, kNewFirst);
            const auto member = serverPatientsNamed(journey, kMemberFirst);
            return created.size() == 1 && member.size() == 1
                && !created.first().value(QStringLiteral("family_id")).toString().isEmpty()
                && created.first().value(QStringLiteral("family_id")) == member.first().value(QStringLiteral("family_id"));
        },
        30000));
    const QString familyId = serverPatientsNamed(journey, kNewFirst).first().value(QStringLiteral("family_id")).toString();
    bool headed = false;
    for (const QJsonValue &v : journey.serverRows(QStringLiteral("families")))
        if (v.toObject().value(QStringLiteral("id")).toString() == familyId)
            headed = v.toObject().value(QStringLiteral("head_of_household_patient_id")).toString() == memberId;
    EXPECT_TRUE(headed) << "the adult member heads the new family";

    // back on the list, the same patient again: the duplicate warning, then the leave question
    journey.press(QStringLiteral("alt+Left"));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/patients"))) << journey.location().toStdString();
    ASSERT_TRUE(startNewPatient(journey));
    ASSERT_TRUE(fillForm(journey));
    ASSERT_TRUE(journey.click(QStringLiteral("patientForm:save")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("duplicateDialog"), 15000));
    journey.screenshot(QStringLiteral("patient_form_duplicate"));
    ASSERT_TRUE(journey.click(QStringLiteral("duplicateBack")));
    ASSERT_TRUE(journey.waitUntilGone(QStringLiteral("duplicateDialog")));
    EXPECT_EQ(journey.location(), QStringLiteral("/patients/new"));
    ASSERT_TRUE(journey.click(QStringLiteral("patientForm:back")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("patientForm:leaveDialog"), 10000));
    journey.screenshot(QStringLiteral("patient_form_leave"));
    ASSERT_TRUE(journey.click(QStringLiteral("patientForm:discard")));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/patients"))) << journey.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return journey.find(QStringLiteral("patients:list")).text.count(kNewFirst) == 1; }, 15000))
        << journey.find(QStringLiteral("patients:list")).text.toStdString();
    EXPECT_EQ(serverPatientsNamed(journey, kNewFirst).size(), 1);
}
