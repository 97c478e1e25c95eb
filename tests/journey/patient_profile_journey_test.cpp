// In the real window: the receptionist opens a patient from the two-pane directory by keyboard and is offered no
// chart; the dentist, on another machine, opens the same patient, is offered the clinical tiles and exports the
// summary PDF, whose text holds the patient's name.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

const QString kFirst = QStringLiteral("Nasrin");
const QString kLast = QStringLiteral("Karimi");

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString seedPatient(Journey &journey)
{
    auto seeder = journey.client(Journey::demoEmail(QStringLiteral("owner")), journey.password(QStringLiteral("owner")));
    const QJsonArray members = orvik::test::run(seeder->from(QStringLiteral("clinic_members")).select().get());
    if (members.isEmpty())
        return {};
    const QString clinicId = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    orvik::test::run(seeder->from(QStringLiteral("patients"))
                         .insert(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                           {QStringLiteral("first_name"), kFirst},
                                                           {QStringLiteral("last_name"), kLast},
                                                           {QStringLiteral("phone_number"), QStringLiteral("09124443322")},
                                                           {QStringLiteral("status"), QStringLiteral("active")},
                                                           {QStringLiteral("clinic_id"), clinicId},
                                                           {QStringLiteral("created_at"), nowText()},
                                                           {QStringLiteral("updated_at"), nowText()}})
                                     .toJson(QJsonDocument::Compact)));
    return id;
}

// Opens the directory, narrows it to the seeded patient and opens the row by keyboard: Tab to the list, Return.
bool openSeededPatient(Journey &journey)
{
    for (int attempt = 0; attempt < 3 && !journey.waitForLocation(QStringLiteral("/patients"), 5000); ++attempt)
        journey.click(QStringLiteral("railItem:/patients"));
    if (!journey.waitFor(QStringLiteral("patients:search")))
        return false;
    if (!orvik::test::waitUntil([&] { return journey.find(QStringLiteral("patients:list")).text.contains(kFirst); },
                                60000))
        return false;
    return orvik::test::waitUntil(
        [&] {
            if (journey.find(QStringLiteral("profileHeader:name")).visible)
                return true;
            if (journey.find(QStringLiteral("patientSearchField")).text != kLast)
                journey.fill(QStringLiteral("patientSearchField"), kLast);
            for (int step = 0; step < 30 && !journey.find(QStringLiteral("patients:list")).focused; ++step)
                journey.press(QStringLiteral("Tab"));
            journey.press(QStringLiteral("Return"));
            return journey.waitFor(QStringLiteral("profileHeader:name"), 5000);
        },
        30000);
}

bool offered(Journey &journey, const QString &tile)
{
    for (const auto &w : journey.findAll(tile))
        if (w.visible)
            return true;
    return false;
}

QStringList summariesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("patient-summary-*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

TEST(PatientProfileJourney, TheReceptionistSeesNoChartAndTheDentistExportsTheSummary)
{
    JourneyOptions receptionOptions = JourneyOptions::shell();
    Journey reception(receptionOptions);
    ASSERT_TRUE(reception.started()) << reception.failure().toStdString();
    const QString patientId = seedPatient(reception);
    ASSERT_FALSE(patientId.isEmpty());

    ASSERT_TRUE(reception.signIn(QStringLiteral("reception"))) << reception.location().toStdString();
    ASSERT_TRUE(reception.waitForLocation(QStringLiteral("/home"), 30000)) << reception.location().toStdString();
    ASSERT_TRUE(openSeededPatient(reception)) << reception.location().toStdString();
    EXPECT_TRUE(reception.find(QStringLiteral("profileHeader:name")).text.contains(kFirst));
    ASSERT_TRUE(reception.waitFor(QStringLiteral("profileTile:patients.ledger")));
    EXPECT_FALSE(offered(reception, QStringLiteral("profileTile:patients.chart")));
    EXPECT_FALSE(offered(reception, QStringLiteral("profileActions:section:1")));
    reception.screenshot(QStringLiteral("patient_profile_reception"));

    JourneyOptions dentistOptions = JourneyOptions::shell();
    dentistOptions.standinOf = &reception;
    dentistOptions.language = QStringLiteral("fa");
    dentistOptions.machineId = "7c1d9e2f8a4b5c6d0e1f2a3b4c5d6e7f"; // another machine than the receptionist's
    Journey dentist(dentistOptions);
    ASSERT_TRUE(dentist.started()) << dentist.failure().toStdString();
    ASSERT_TRUE(dentist.signIn(QStringLiteral("dentist"))) << dentist.location().toStdString();
    ASSERT_TRUE(dentist.waitForLocation(QStringLiteral("/home"), 30000)) << dentist.location().toStdString();
    ASSERT_TRUE(openSeededPatient(dentist)) << dentist.location().toStdString();
    ASSERT_TRUE(dentist.waitFor(QStringLiteral("profileTile:patients.chart")));
    EXPECT_TRUE(offered(dentist, QStringLiteral("profileActions:section:1")));
    EXPECT_TRUE(dentist.find(QStringLiteral("todaysVisit")).found);
    dentist.screenshot(QStringLiteral("patient_profile_dentist_fa"));

    const QString home = orvik::test::testHome();
    const QStringList before = summariesUnder(home);
    ASSERT_TRUE(dentist.click(QStringLiteral("patientProfile:export")));
    QStringList written;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            written = summariesUnder(home);
            for (const QString &b : before)
                written.removeAll(b);
            return !written.isEmpty();
        },
        30000));
    ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(',')).toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {written.first(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(kFirst) && content.contains(kLast)) << content.left(400).toStdString();
}
