// In the real window: the owner opens the patient directory from the rail, searches it, and brings patients in
// from a CSV file; the receptionist's own machine finds the new patient by phone in Persian digits, without the
// import; a tag saved on another device reaches the owner's list.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

const QString kStoredFirst = QStringLiteral("مینا");
const QString kStoredLast = QStringLiteral("احمدی");
const QString kStoredPhone = QStringLiteral("09125556677");
const QString kNewFirst = QStringLiteral("پریسا");
const QString kNewLast = QStringLiteral("کمالی");
const QString kNewPhone = QStringLiteral("09121112233");
const QString kNoLastName = QStringLiteral("سارا");

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString clinicOf(orvik::SupabaseClient &client)
{
    const QJsonArray members = orvik::test::run(client.from(QStringLiteral("clinic_members")).select().get());
    return members.isEmpty() ? QString() : members.first().toObject().value(QStringLiteral("clinic_id")).toString();
}

QString rowsOf(Journey &journey)
{
    return journey.find(QStringLiteral("patients:list")).text;
}

// The rail as a user uses it: again when the first click came before the window took input.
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

// The patients with that first name at the stand-in.
QList<QJsonObject> serverPatientsNamed(Journey &journey, const QString &firstName)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : journey.serverRows(QStringLiteral("patients")))
        if (v.toObject().value(QStringLiteral("first_name")).toString() == firstName)
            out << v.toObject();
    return out;
}

QStringList tagChipTexts(Journey &journey)
{
    QStringList out;
    for (const auto &chip : journey.findAll(QStringLiteral("patients:tag")))
        if (chip.visible)
            out << chip.text;
    return out;
}

} // namespace

TEST(PatientDirectoryJourney, TheOwnerSearchesTheDirectoryAndOpensTheImport)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();

    const bool opened = openPatients(journey);
    journey.screenshot(QStringLiteral("patient_directory_opening"));
    ASSERT_TRUE(opened) << journey.location().toStdString();
    EXPECT_FALSE(journey.find(QStringLiteral("shellPlaceholder")).visible);
    EXPECT_FALSE(journey.find(QStringLiteral("patients:clearSearch")).visible);
    journey.screenshot(QStringLiteral("patient_directory"));

    // typed text brings the clear button; clearing empties the field
    ASSERT_TRUE(journey.fill(QStringLiteral("patientSearchField"), QStringLiteral("Zzqx Nobody")));
    ASSERT_TRUE(journey.waitFor(QStringLiteral("patients:clearSearch")));
    journey.screenshot(QStringLiteral("patient_directory_no_match"));
    ASSERT_TRUE(journey.click(QStringLiteral("patients:clearSearch")));
    EXPECT_TRUE(journey.waitUntilGone(QStringLiteral("patients:clearSearch")));
    EXPECT_TRUE(journey.find(QStringLiteral("patientSearchField")).text.isEmpty());

    // the owner may import: the import opens above the directory and its back arrow returns
    ASSERT_TRUE(journey.click(QStringLiteral("patients:import")));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/patients/import"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("import:chooser")));
    journey.screenshot(QStringLiteral("patient_import_chooser"));
    ASSERT_TRUE(journey.click(QStringLiteral("import:back")));
    EXPECT_TRUE(journey.waitForLocation(QStringLiteral("/patients"))) << journey.location().toStdString();
}

TEST(PatientDirectoryJourney, AnImportReachesTheReceptionistAndATagFromAnotherDeviceReachesTheOwner)
{
    Journey owner(JourneyOptions::shell());
    ASSERT_TRUE(owner.started()) << owner.failure().toStdString();

    // a patient already on file, as another device saved it
    auto seeder = owner.client(Journey::demoEmail(QStringLiteral("owner")), owner.password(QStringLiteral("owner")));
    const QString clinicId = clinicOf(*seeder);
    ASSERT_FALSE(clinicId.isEmpty());
    orvik::test::run(seeder->from(QStringLiteral("patients"))
                         .insert(QJsonDocument(QJsonObject{{QStringLiteral("id"), uuid()},
                                                           {QStringLiteral("first_name"), kStoredFirst},
                                                           {QStringLiteral("last_name"), kStoredLast},
                                                           {QStringLiteral("phone_number"), kStoredPhone},
                                                           {QStringLiteral("status"), QStringLiteral("active")},
                                                           {QStringLiteral("clinic_id"), clinicId},
                                                           {QStringLiteral("created_at"), nowText()},
                                                           {QStringLiteral("updated_at"), nowText()}})
                                     .toJson(QJsonDocument::Compact)));

    ASSERT_TRUE(owner.signIn(QStringLiteral("owner"))) << owner.location().toStdString();
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/home"))) << owner.location().toStdString();
    ASSERT_TRUE(openPatients(owner)) << owner.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil([&] { return rowsOf(owner).contains(kStoredFirst); }, 30000))
        << rowsOf(owner).toStdString();
    owner.screenshot(QStringLiteral("patient_directory_stored"));

    // the file: one new patient, one repeating the stored one, one without last name
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("patients.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("First name,Last name,Phone\n%1,%2,%3\n%4,%5,%6\n%7,,09120001122\n")
                       .arg(kNewFirst, kNewLast, kNewPhone, kStoredFirst, kStoredLast, kStoredPhone, kNoLastName)
                       .toUtf8());
    }

    // the chooser's button opens the file dialog; the path is typed into it as a user would
    ASSERT_TRUE(owner.click(QStringLiteral("patients:import")));
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/patients/import"))) << owner.location().toStdString();
    ASSERT_TRUE(owner.waitFor(QStringLiteral("import:chooser")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (owner.find(QStringLiteral("fileNameEdit")).visible)
                return true;
            owner.clickWithin(QStringLiteral("import:chooser"), QStringLiteral("emptyStateAction"));
            return owner.waitFor(QStringLiteral("fileNameEdit"), 3000);
        },
        15000));
    owner.screenshot(QStringLiteral("patient_import_dialog"));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (!owner.find(QStringLiteral("fileNameEdit")).visible)
                return true;
            if (owner.fill(QStringLiteral("fileNameEdit"), path))
                owner.press(QStringLiteral("Return"));
            return owner.waitUntilGone(QStringLiteral("fileNameEdit"), 3000);
        },
        20000));

    // the review: one ready, one duplicate, one without last name; the import brings in the one
    ASSERT_TRUE(owner.waitFor(QStringLiteral("import:run"), 15000)) << owner.location().toStdString();
    EXPECT_EQ(owner.find(QStringLiteral("import:fileName")).text, QStringLiteral("patients.csv"));
    owner.screenshot(QStringLiteral("patient_import_review"));
    ASSERT_TRUE(orvik::test::waitUntil([&] { return owner.find(QStringLiteral("import:run")).enabled; }, 5000));
    EXPECT_EQ(owner.find(QStringLiteral("import:run")).text, QStringLiteral("Import 1 patients"));
    // the button sits below the column pickers: reached with Tab, as the page scrolls to the focused control
    const int screenHeight = 800;
    for (int step = 0; step < 40 && !owner.find(QStringLiteral("import:run")).focused; ++step)
        owner.press(QStringLiteral("Tab"));
    ASSERT_TRUE(owner.find(QStringLiteral("import:run")).focused);
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return owner.find(QStringLiteral("import:run")).rect.bottom() < screenHeight; }, 5000))
        << owner.find(QStringLiteral("import:run")).rect.bottom();
    owner.screenshot(QStringLiteral("patient_import_review_end"));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (owner.find(QStringLiteral("import:done")).visible)
                return true;
            if (owner.find(QStringLiteral("import:run")).visible)
                owner.click(QStringLiteral("import:run"));
            return owner.waitFor(QStringLiteral("import:done"), 5000);
        },
        20000));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            for (const auto &title : owner.findAll(QStringLiteral("emptyStateTitle")))
                if (title.visible && title.text == QStringLiteral("1 patients imported"))
                    return true;
            return false;
        },
        10000));
    owner.screenshot(QStringLiteral("patient_import_done"));

    // read back from the server: the new patient once, the stored one not again, the row without last name not
    ASSERT_TRUE(orvik::test::waitUntil([&] { return serverPatientsNamed(owner, kNewFirst).size() == 1; }, 30000));
    const QJsonObject created = serverPatientsNamed(owner, kNewFirst).first();
    EXPECT_EQ(created.value(QStringLiteral("last_name")).toString(), kNewLast);
    EXPECT_EQ(created.value(QStringLiteral("phone_number")).toString(), kNewPhone);
    EXPECT_EQ(created.value(QStringLiteral("clinic_id")).toString(), clinicId);
    EXPECT_EQ(serverPatientsNamed(owner, kStoredFirst).size(), 1);
    EXPECT_TRUE(serverPatientsNamed(owner, kNoLastName).isEmpty());
    const QString patientId = created.value(QStringLiteral("id")).toString();
    ASSERT_FALSE(patientId.isEmpty());

    // the done view's button leads back to the directory, which lists both
    ASSERT_TRUE(owner.clickWithin(QStringLiteral("import:done"), QStringLiteral("emptyStateAction")));
    ASSERT_TRUE(owner.waitForLocation(QStringLiteral("/patients"))) << owner.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] { return rowsOf(owner).contains(kNewFirst) && rowsOf(owner).contains(kStoredFirst); }, 10000))
        << rowsOf(owner).toStdString();

    // the receptionist's own machine, in Persian: the phone typed in Persian digits finds the new patient
    JourneyOptions receptionOptions = JourneyOptions::shell();
    receptionOptions.standinOf = &owner;
    receptionOptions.language = QStringLiteral("fa");
    receptionOptions.machineId = "5b2c8e1f7a3d4c6e9f0a1b2c3d4e5f60"; // another machine than the owner's
    Journey reception(receptionOptions);
    ASSERT_TRUE(reception.started()) << reception.failure().toStdString();
    ASSERT_TRUE(reception.signIn(QStringLiteral("reception"))) << reception.location().toStdString();
    ASSERT_TRUE(reception.waitForLocation(QStringLiteral("/home"), 30000)) << reception.location().toStdString();
    ASSERT_TRUE(openPatients(reception)) << reception.location().toStdString();
    ASSERT_TRUE(orvik::test::waitUntil([&] { return rowsOf(reception).contains(kNewFirst); }, 30000))
        << rowsOf(reception).toStdString();
    EXPECT_FALSE(reception.find(QStringLiteral("patients:import")).found);
    const QString persianDigits = QStringLiteral("۱۱۱۲۲۳۳");
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (reception.find(QStringLiteral("patientSearchField")).text != persianDigits)
                reception.fill(QStringLiteral("patientSearchField"), persianDigits);
            const QString rows = rowsOf(reception);
            return rows.contains(kNewFirst) && !rows.contains(kStoredFirst);
        },
        15000))
        << rowsOf(reception).toStdString();
    EXPECT_FALSE(reception.find(QStringLiteral("patients:import")).found);
    reception.screenshot(QStringLiteral("patient_directory_reception_phone"));

    // a tag saved for the new patient on another device reaches the owner's row and tag chips at the pull
    auto elsewhere =
        owner.client(Journey::demoEmail(QStringLiteral("reception")), owner.password(QStringLiteral("reception")));
    orvik::test::run(elsewhere->from(QStringLiteral("patient_tags"))
                         .insert(QJsonDocument(QJsonObject{{QStringLiteral("id"), uuid()},
                                                           {QStringLiteral("patient_id"), patientId},
                                                           {QStringLiteral("label"), QStringLiteral("VIP")},
                                                           {QStringLiteral("color"), QStringLiteral("#ef5350")},
                                                           {QStringLiteral("clinic_id"), clinicId},
                                                           {QStringLiteral("created_at"), nowText()},
                                                           {QStringLiteral("updated_at"), nowText()},
                                                           {QStringLiteral("deleted"), false}})
                                     .toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(orvik::test::waitUntil([&] { return tagChipTexts(owner).contains(QStringLiteral("VIP")); }, 60000))
        << tagChipTexts(owner).join(QLatin1Char(',')).toStdString();
    owner.screenshot(QStringLiteral("patient_directory_tag_pulled"));
    // the chip filters the list to the tagged patient's row (clicked again only when the first click did not take)
    const auto onlyTagged = [&] {
        const QString rows = rowsOf(owner);
        return rows.contains(kNewFirst) && !rows.contains(kStoredFirst);
    };
    for (int attempt = 0; attempt < 3 && !onlyTagged(); ++attempt) {
        ASSERT_TRUE(owner.clickWithin(QStringLiteral("patients:tags"), QStringLiteral("patients:tag")));
        orvik::test::waitUntil(onlyTagged, 5000);
    }
    ASSERT_TRUE(onlyTagged()) << rowsOf(owner).toStdString();
    owner.screenshot(QStringLiteral("patient_directory_tag_filter"));
}
