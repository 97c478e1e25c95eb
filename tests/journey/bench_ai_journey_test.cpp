#include "data/datasources/remote/supabase_client.h"
#include "journey/journey_driver.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

using orvik::test::Journey;
using orvik::test::JourneyOptions;

namespace {

QString benchUtc(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

QString benchId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Rows written through the stand-in's REST interface as the owner's other device would push them: a patient and,
// when `labName` is given, a lab case of that patient sent a week ago and expected back yesterday.
QString writeFromAnotherDevice(Journey &journey, const QString &first, const QString &last, const QString &labName = {})
{
    const QString owner = QStringLiteral("owner");
    auto other = journey.client(Journey::demoEmail(owner), journey.password(owner));
    const QJsonArray members = orvik::test::run(other->from(QStringLiteral("clinic_members")).select().get());
    if (members.isEmpty())
        return {};
    const QString clinic = members.first().toObject().value(QStringLiteral("clinic_id")).toString();
    const QString stamp = benchUtc(QDateTime::currentDateTime());
    const QString patient = benchId();
    const auto put = [&](const QString &table, const QJsonObject &row) {
        orvik::test::run(other->from(table).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    };
    put(QStringLiteral("patients"),
        QJsonObject{{QStringLiteral("id"), patient}, {QStringLiteral("first_name"), first},
                    {QStringLiteral("last_name"), last}, {QStringLiteral("status"), QStringLiteral("active")},
                    {QStringLiteral("clinic_id"), clinic}, {QStringLiteral("created_at"), stamp},
                    {QStringLiteral("updated_at"), stamp}, {QStringLiteral("deleted"), false}});
    if (!labName.isEmpty()) {
        const QDate today = QDate::currentDate();
        put(QStringLiteral("lab_cases"),
            QJsonObject{{QStringLiteral("id"), benchId()}, {QStringLiteral("clinic_id"), clinic},
                        {QStringLiteral("patient_id"), patient}, {QStringLiteral("lab_name"), labName},
                        {QStringLiteral("sent_date"), benchUtc(today.addDays(-7).startOfDay())},
                        {QStringLiteral("expected_return_date"), benchUtc(today.addDays(-1).startOfDay())},
                        {QStringLiteral("status"), QStringLiteral("Sent")}, {QStringLiteral("created_at"), stamp},
                        {QStringLiteral("updated_at"), stamp}, {QStringLiteral("deleted"), false}});
    }
    return patient;
}

// Waits until the shown widget's text (or accessible name) holds the words.
bool waitForText(Journey &journey, const QString &name, const QStringList &words, int timeoutMs = 45000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        for (const auto &w : journey.findAll(name)) {
            const QString text = w.text + QLatin1Char('\n') + w.accessibleName;
            bool all = w.visible;
            for (const QString &word : words)
                all = all && text.contains(word);
            if (all)
                return true;
        }
        QThread::msleep(300);
    }
    return false;
}

} // namespace

TEST(BenchAiJourney, TheLabMemberLandsOnTheBenchAndAnotherDevicesOverdueCaseComesFirst)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("lab"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("labHome"), 30000)) << journey.appLog().toStdString();
    EXPECT_FALSE(journey.find(QStringLiteral("homeDesktop")).visible);
    ASSERT_TRUE(journey.waitFor(QStringLiteral("labQueue"), 30000));
    journey.screenshot(QStringLiteral("bench_before"));

    // the owner's other device sends a crown to the lab, expected back yesterday; nothing is done on the page
    const QString lab = QStringLiteral("Arya Journey Lab");
    ASSERT_FALSE(writeFromAnotherDevice(journey, QStringLiteral("Laleh"), QStringLiteral("Moradi"), lab).isEmpty());
    ASSERT_TRUE(waitForText(journey, QStringLiteral("labBenchRow"), {lab, QStringLiteral("Overdue")}))
        << journey.appLog().toStdString();
    const QList<orvik::test::JourneyWidget> rows = journey.findAll(QStringLiteral("labBenchRow"));
    int first = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).visible && (first < 0 || rows.at(i).rect.top() < rows.at(first).rect.top()))
            first = i;
    ASSERT_GE(first, 0);
    EXPECT_TRUE(rows.at(first).accessibleName.contains(lab)) << rows.at(first).accessibleName.toStdString();
    EXPECT_TRUE(rows.at(first).accessibleName.contains(QStringLiteral("Laleh Moradi")));
    journey.screenshot(QStringLiteral("bench_overdue"));
}

TEST(BenchAiJourney, TheOwnerOpensTheAiHubAndPicksAPatientForPathology)
{
    Journey journey(JourneyOptions::shell());
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    const QString kian = writeFromAnotherDevice(journey, QStringLiteral("Kian"), QStringLiteral("Sadeghi"));
    ASSERT_FALSE(kian.isEmpty());
    ASSERT_TRUE(journey.waitFor(QStringLiteral("railItem:/ai"), 30000)) << journey.appLog().toStdString();
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        journey.click(QStringLiteral("railItem:/ai"));
        opened = journey.waitForLocation(QStringLiteral("/ai"), 8000);
    }
    ASSERT_TRUE(opened) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("aiToolCard")));
    QStringList titles;
    for (const auto &card : journey.findAll(QStringLiteral("aiToolCard")))
        if (card.visible)
            titles << card.accessibleName.section(QLatin1Char(','), 0, 0);
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Etiology", "Pathology", "Reactivation"}));
    journey.screenshot(QStringLiteral("ai_hub"));

    const QString pathology = QStringLiteral("Pathology, Analyze a pathology image for findings and a differential.");
    ASSERT_TRUE(journey.click(pathology));
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/ai/pick/pathology"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("aiPickerList")));
    EXPECT_TRUE(waitForText(journey, QStringLiteral("aiPickerList"), {QStringLiteral("Kian Sadeghi")}))
        << journey.find(QStringLiteral("aiPickerList")).text.toStdString();
    // by keyboard: the field has the focus; a name and Enter open the one patient found
    journey.type(QStringLiteral("Kian"));
    journey.press(QStringLiteral("Return"));
    EXPECT_TRUE(journey.waitForLocation(QStringLiteral("/patients/") + kian + QStringLiteral("/pathology")))
        << journey.location().toStdString();
    journey.screenshot(QStringLiteral("ai_picker"));
    journey.press(QStringLiteral("alt+Left"));
}

TEST(BenchAiJourney, ANarrowWindowShowsTheOwnersHomeInTheMobileLayout)
{
    JourneyOptions options = JourneyOptions::shell();
    options.screen = QSize(900, 800);
    Journey journey(options);
    ASSERT_TRUE(journey.started()) << journey.failure().toStdString();
    ASSERT_TRUE(journey.signIn(QStringLiteral("owner"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitForLocation(QStringLiteral("/home"))) << journey.location().toStdString();
    ASSERT_TRUE(journey.waitFor(QStringLiteral("homeMobile"), 30000)) << journey.appLog().toStdString();
    EXPECT_FALSE(journey.find(QStringLiteral("homeDesktop")).visible);
    EXPECT_TRUE(journey.waitFor(QStringLiteral("todayCard")));
    EXPECT_TRUE(journey.find(QStringLiteral("tab:0")).visible);
    journey.screenshot(QStringLiteral("home_mobile_900"));
}
