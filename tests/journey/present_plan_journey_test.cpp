// In the real window: the dentist opens a seeded patient's record, opens "Present the plan", steps through the
// planned work with the arrow keys, switches to After and shares the picture, which is 1600 wide.
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include "data/datasources/remote/supabase_client.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

const QString kFirst = QStringLiteral("Parisa");
const QString kLast = QStringLiteral("Moradi");

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A patient with three pieces of planned work on the chart, saved by the owner's other device.
QString seedPlannedChart(Journey &journey)
{
    auto client = journey.client(Journey::demoEmail(QStringLiteral("owner")), journey.password(QStringLiteral("owner")));
    const QJsonArray members = orvik::test::run(client->from(QStringLiteral("clinic_members")).select().get());
    if (members.isEmpty())
        return {};
    const QString clinicId = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const auto insert = [&](const QString &table, QJsonObject row) {
        row.insert(QStringLiteral("clinic_id"), clinicId);
        row.insert(QStringLiteral("updated_at"), nowText());
        orvik::test::run(client->from(table).insert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    };
    const QString id = uuid();
    insert(QStringLiteral("patients"), {{QStringLiteral("id"), id},
                                        {QStringLiteral("first_name"), kFirst},
                                        {QStringLiteral("last_name"), kLast},
                                        {QStringLiteral("phone_number"), QStringLiteral("09125556677")},
                                        {QStringLiteral("status"), QStringLiteral("active")},
                                        {QStringLiteral("created_at"), nowText()}});
    const struct {
        int tooth;
        const char *surface;
        const char *condition;
    } work[] = {{16, "O", "CARIES"}, {11, "B", "COMPOSITE"}, {36, "WHOLE", "EXTRACT"}};
    for (const auto &w : work)
        insert(QStringLiteral("clinical_records"), {{QStringLiteral("id"), uuid()},
                                                    {QStringLiteral("patient_id"), id},
                                                    {QStringLiteral("tooth_number"), w.tooth},
                                                    {QStringLiteral("surface_id"), QString::fromLatin1(w.surface)},
                                                    {QStringLiteral("condition_code"), QString::fromLatin1(w.condition)},
                                                    {QStringLiteral("status"), QStringLiteral("PLANNED")},
                                                    {QStringLiteral("date_recorded"), nowText()},
                                                    {QStringLiteral("deleted"), false}});
    return id;
}

} // namespace

TEST(PresentPlanJourney, TheDentistStepsThroughThePlanAndSharesTheAfterPicture)
{
    JourneyOptions options = JourneyOptions::shell();
    Journey dentist(options);
    ASSERT_TRUE(dentist.started()) << dentist.failure().toStdString();
    const QString patientId = seedPlannedChart(dentist);
    ASSERT_FALSE(patientId.isEmpty());
    ASSERT_TRUE(dentist.signIn(QStringLiteral("dentist"))) << dentist.location().toStdString();
    ASSERT_TRUE(dentist.waitForLocation(QStringLiteral("/home"), 30000)) << dentist.location().toStdString();

    // the record, then its "Present the plan" tile
    const QString record = QStringLiteral("/patients/") + patientId;
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            if (dentist.find(QStringLiteral("profileHeader:name")).visible)
                return true;
            dentist.click(QStringLiteral("railItem:/patients"));
            if (!dentist.waitFor(QStringLiteral("patientSearchField"), 5000))
                return false;
            if (dentist.find(QStringLiteral("patientSearchField")).text != kLast)
                dentist.fill(QStringLiteral("patientSearchField"), kLast);
            if (!dentist.find(QStringLiteral("patients:list")).text.contains(kFirst))
                return false;
            for (int step = 0; step < 30 && !dentist.find(QStringLiteral("patients:list")).focused; ++step)
                dentist.press(QStringLiteral("Tab"));
            dentist.press(QStringLiteral("Return"));
            return dentist.waitFor(QStringLiteral("profileHeader:name"), 5000);
        },
        90000));
    ASSERT_TRUE(dentist.waitFor(QStringLiteral("profileTile:patients.present")));
    // the tile may stand below the fold of the record: clicked until the presentation is the location
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            // the clinical tiles stand below the fold of the record's pane
            dentist.scroll(QStringLiteral("profileTile:patients.chart"), 10);
            dentist.click(QStringLiteral("profileTile:patients.present"));
            return dentist.waitForLocation(record + QStringLiteral("/present"), 5000);
        },
        30000))
        << dentist.location().toStdString() << " " << dentist.screenshot(QStringLiteral("present_plan_tile")).toStdString();
    // the chart arrives after its read: the cards then stand in the strip
    ASSERT_TRUE(orvik::test::waitUntil([&] { return dentist.find(QStringLiteral("present:card:2")).visible; }, 60000));

    // the arrows step through the cards; the first card is the upper right molar
    ASSERT_TRUE(orvik::test::waitUntil([&] { return dentist.find(QStringLiteral("Chart3DPresentation")).focused; }, 5000)
                || dentist.click(QStringLiteral("present:heading")));
    dentist.press(QStringLiteral("Right"));
    dentist.press(QStringLiteral("Right"));
    EXPECT_TRUE(orvik::test::waitUntil(
        [&] { return dentist.find(QStringLiteral("present:card:1")).accessibleName.startsWith(QStringLiteral("Tooth 11")); },
        5000));
    dentist.screenshot(QStringLiteral("present_plan_before"));

    ASSERT_TRUE(dentist.click(QStringLiteral("after")));
    const QString shared = QDir(QDir::tempPath() + QStringLiteral("/orvik_share")).filePath(QStringLiteral("treatment-plan-after.png"));
    const QDateTime before = QFileInfo(shared).lastModified();
    ASSERT_TRUE(dentist.click(QStringLiteral("present:share")));
    ASSERT_TRUE(orvik::test::waitUntil(
        [&] {
            const QFileInfo info(shared);
            return info.exists() && info.lastModified() != before && !QImage(shared).isNull();
        },
        30000))
        << shared.toStdString();
    EXPECT_EQ(QImage(shared).width(), 1600);
    dentist.screenshot(QStringLiteral("present_plan_after"));

    // Escape leaves for the page below: the directory with the record beside it
    dentist.click(QStringLiteral("present:heading"));
    dentist.press(QStringLiteral("Escape"));
    EXPECT_TRUE(dentist.waitForLocation(QStringLiteral("/patients"), 20000)) << dentist.location().toStdString();
    EXPECT_TRUE(dentist.waitFor(QStringLiteral("profileHeader:name")));
}
