// In the real window: the receptionist opens a patient from the two-pane directory by keyboard and is offered no
// chart; the dentist, on another machine, opens the same patient, sees the plan's visit and the clinical tiles and
// exports the summary PDF, whose text holds the patient's name; a critical alert the owner saves on another device
// reaches the dentist's banner when the record opens again, and a payment taken there changes the open record's
// balance.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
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

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Rows saved by the owner's other device, straight at the stand-in.
struct OwnerElsewhere {
    std::shared_ptr<orvik::SupabaseClient> client;
    QString clinicId;

    explicit OwnerElsewhere(Journey &journey)
        : client(journey.client(Journey::demoEmail(QStringLiteral("owner")), journey.password(QStringLiteral("owner"))))
    {
        const QJsonArray members = orvik::test::run(client->from(QStringLiteral("clinic_members")).select().get());
        if (!members.isEmpty())
            clinicId = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    }

    void insert(const QString &table, QJsonObject row)
    {
        row.insert(QStringLiteral("clinic_id"), clinicId);
        row.insert(QStringLiteral("updated_at"), nowText());
        orvik::test::run(client->from(table).insert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    }

    // The patient with a plan whose first visit holds one accepted root canal.
    QString seedPatientWithPlan()
    {
        const QString id = uuid();
        insert(QStringLiteral("patients"), {{QStringLiteral("id"), id},
                                            {QStringLiteral("first_name"), kFirst},
                                            {QStringLiteral("last_name"), kLast},
                                            {QStringLiteral("phone_number"), QStringLiteral("09124443322")},
                                            {QStringLiteral("status"), QStringLiteral("active")},
                                            {QStringLiteral("created_at"), nowText()}});
        const QString plan = uuid();
        insert(QStringLiteral("treatment_plans"), {{QStringLiteral("id"), plan},
                                                   {QStringLiteral("patient_id"), id},
                                                   {QStringLiteral("plan_date"), nowText()},
                                                   {QStringLiteral("status"), QStringLiteral("In-Progress")},
                                                   {QStringLiteral("total_estimate"), 800},
                                                   {QStringLiteral("created_at"), nowText()},
                                                   {QStringLiteral("deleted"), false}});
        insert(QStringLiteral("treatment_plan_items"), {{QStringLiteral("id"), uuid()},
                                                        {QStringLiteral("plan_id"), plan},
                                                        {QStringLiteral("tooth_number"), 26},
                                                        {QStringLiteral("procedure_code"), QStringLiteral("D3330")},
                                                        {QStringLiteral("description"), QStringLiteral("Root canal")},
                                                        {QStringLiteral("fee"), 800},
                                                        {QStringLiteral("status"), QStringLiteral("Planned")},
                                                        {QStringLiteral("sequence_order"), 1},
                                                        {QStringLiteral("acceptance"), QStringLiteral("Accepted")},
                                                        {QStringLiteral("visit_number"), 1},
                                                        {QStringLiteral("deleted"), false}});
        return id;
    }
};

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
    OwnerElsewhere owner(reception);
    ASSERT_FALSE(owner.clinicId.isEmpty());
    const QString patientId = owner.seedPatientWithPlan();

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
    // the plan's visit: its "visit 1 of 1" and its total, not the empty form
    ASSERT_TRUE(orvik::test::waitUntil([&] { return dentist.find(QStringLiteral("todaysVisit:of")).visible; }, 30000));
    EXPECT_FALSE(dentist.find(QStringLiteral("todaysVisit:emptyTitle")).visible);
    EXPECT_TRUE(dentist.find(QStringLiteral("todaysVisit:total")).text.contains(QStringLiteral("۸۰۰")))
        << dentist.find(QStringLiteral("todaysVisit:total")).text.toStdString();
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
    // named by the local time it was written at
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^patient-summary-\\d{8}-\\d{6}\\.pdf$"))
                    .match(QFileInfo(written.first()).fileName())
                    .hasMatch())
        << written.first().toStdString();
    // kept beside the screenshots for a look
    const QString kept = orvik::test::testOutputDir() + QStringLiteral("/journey_patient_summary_fa.pdf");
    QFile::remove(kept);
    QFile::copy(written.first(), kept);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {written.first(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(kFirst) && content.contains(kLast)) << content.left(400).toStdString();

    // a critical alert the owner saves elsewhere reaches the dentist's banner after the pull
    const QString alertId = uuid();
    owner.insert(QStringLiteral("patient_alerts"), {{QStringLiteral("id"), alertId},
                                                    {QStringLiteral("patient_id"), patientId},
                                                    {QStringLiteral("label"), QStringLiteral("Latex")},
                                                    {QStringLiteral("severity"), QStringLiteral("critical")},
                                                    {QStringLiteral("created_at"), nowText()},
                                                    {QStringLiteral("deleted"), false}});
    // the banner reads when the record opens: it is opened again until the pull has brought the alert
    const QString alertRow = QStringLiteral("patientAlerts:alert:") + alertId;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (dentist.find(alertRow).visible)
                return true;
            dentist.click(QStringLiteral("railItem:/home"));
            dentist.waitForLocation(QStringLiteral("/home"), 5000);
            openSeededPatient(dentist);
            return dentist.waitFor(alertRow, 3000);
        },
        90000));
    EXPECT_TRUE(dentist.find(QStringLiteral("patientAlerts:alert:") + alertId).visible);
    dentist.screenshot(QStringLiteral("patient_profile_dentist_alert_fa"));

    // a payment taken on another device changes the open record's balance at the pull, without opening it again
    ASSERT_FALSE(dentist.find(QStringLiteral("profileFigure:0")).accessibleName.contains(QStringLiteral("۳۰۰")))
        << dentist.find(QStringLiteral("profileFigure:0")).accessibleName.toStdString();
    owner.insert(QStringLiteral("ledger_entries"), {{QStringLiteral("id"), uuid()},
                                                    {QStringLiteral("patient_id"), patientId},
                                                    {QStringLiteral("type"), QStringLiteral("Payment")},
                                                    {QStringLiteral("amount"), 300},
                                                    {QStringLiteral("date"), nowText()},
                                                    {QStringLiteral("description"), QStringLiteral("Cash")},
                                                    {QStringLiteral("deleted"), false}});
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] { return dentist.find(QStringLiteral("profileFigure:0")).accessibleName.contains(QStringLiteral("۳۰۰")); },
        60000))
        << dentist.find(QStringLiteral("profileFigure:0")).accessibleName.toStdString();
    dentist.screenshot(QStringLiteral("patient_profile_dentist_payment_fa"));
}
