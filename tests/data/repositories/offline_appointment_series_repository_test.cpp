#include "data/local/table/invalid_data_exception.h"
#include "domain/use_cases/local_zone.h"
#include "schedule_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

AppointmentSeries weekly(const QString &id, const std::optional<QString> &frequency = QStringLiteral("weekly"))
{
    AppointmentSeries s;
    s.id = id;
    s.patientId = QStringLiteral("p1");
    s.operatoryId = QStringLiteral("op1");
    s.frequency = frequency.value_or(QString());
    s.recurInterval = 2;
    s.occurrenceCount = 6;
    s.startDate = QDateTime(QDate(2026, 4, 1), QTime(9, 0, 7), Qt::UTC).addMSecs(900);
    s.durationMinutes = 45;
    s.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 3), Qt::UTC).addMSecs(400);
    return s;
}

} // namespace

TEST(OfflineAppointmentSeriesRepository, ACreateQueuesTheRowAsReadBack)
{
    test::ScheduleStoreWorld w;
    AppointmentSeries s = weekly(QStringLiteral("s1"), QStringLiteral(" Monthly "));
    s.notes = QStringLiteral("ortho adjustments");
    test::run(w.series->createSeries(s));
    EXPECT_EQ(
        w.payloads(QStringLiteral("appointment_series")),
        QStringList{QStringLiteral(
            R"({"id":"s1","patient_id":"p1","operatory_id":"op1","provider_id":null,"frequency":"monthly","recur_interval":2,"occurrence_count":6,"start_date":"2026-04-01T09:00:07.000Z","duration_minutes":45,"notes":"ortho adjustments","clinic_id":"c1","created_at":"2026-03-01T08:00:03.000Z","deleted":false})")});
    const QString stamp =
        w.lastPayload(QStringLiteral("appointment_series")).value(QStringLiteral("updated_at")).toString();
    EXPECT_TRUE(stamp.endsWith(QStringLiteral(".000Z"))) << stamp.toStdString(); // whole seconds, as stored

    const auto read = test::run(w.series->getSeries(QStringLiteral("s1")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frequency, QStringLiteral("monthly"));
    EXPECT_EQ(read->recurInterval, 2);
    EXPECT_EQ(read->durationMinutes, 45);
    EXPECT_EQ(read->notes, QStringLiteral("ortho adjustments"));

    const std::vector<std::pair<std::optional<QString>, QString>> frequencies{
        {QStringLiteral("DAILY"), QStringLiteral("daily")},
        {QStringLiteral("fortnightly"), QStringLiteral("weekly")},
        {QString(), QStringLiteral("weekly")},
        {std::nullopt, QStringLiteral("weekly")},
    };
    int n = 0;
    for (const auto &[given, stored] : frequencies) {
        const QString id = QStringLiteral("f%1").arg(++n);
        test::run(w.series->createSeries(weekly(id, given)));
        EXPECT_EQ(w.row(db::appointmentSeriesTable(), id)->text(QStringLiteral("frequency")), stored) << id.toStdString();
    }
}

TEST(OfflineAppointmentSeriesRepository, DeletingLeavesTheOccurrencesAndIsQueuedAgainWhenRepeated)
{
    test::ScheduleStoreWorld w;
    test::run(w.series->createSeries(weekly(QStringLiteral("s1"))));
    Appointment occurrence;
    occurrence.id = QStringLiteral("a1");
    occurrence.patientId = QStringLiteral("p1");
    occurrence.startTime = QDateTime(QDate(2026, 4, 1), QTime(9, 0));
    occurrence.endTime = occurrence.startTime.addSecs(2700);
    occurrence.operatoryId = QStringLiteral("op1");
    occurrence.status = QStringLiteral("Scheduled");
    occurrence.seriesId = QStringLiteral("s1");
    occurrence.createdAt = occurrence.startTime.addDays(-1);
    test::run(w.appointments->saveAppointment(occurrence));
    const int before = w.outboxCount();

    test::run(w.series->deleteSeries(QStringLiteral("unknown")));
    EXPECT_EQ(w.outboxCount(), before);
    test::run(w.series->deleteSeries(QStringLiteral("s1")));
    test::run(w.series->deleteSeries(QStringLiteral("s1")));
    const QList<QStringList> keys = w.payloadKeys(QStringLiteral("appointment_series"));
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[2].size(), 14);
    EXPECT_TRUE(w.lastPayload(QStringLiteral("appointment_series")).value(QStringLiteral("deleted")).toBool());
    EXPECT_FALSE(test::run(w.series->getSeries(QStringLiteral("s1"))));

    const auto kept = test::run(w.appointments->getAppointmentsForSeries(QStringLiteral("s1")));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].seriesId, QStringLiteral("s1"));

    // created again under the same id: live, with the new values
    AppointmentSeries again = weekly(QStringLiteral("s1"), QStringLiteral("daily"));
    test::run(w.series->createSeries(again));
    const auto back = test::run(w.series->getSeries(QStringLiteral("s1")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frequency, QStringLiteral("daily"));
    EXPECT_FALSE(w.lastPayload(QStringLiteral("appointment_series")).value(QStringLiteral("deleted")).toBool());
}

TEST(OfflineAppointmentSeriesRepository, PulledRowsTakeTheSeriesDefaults)
{
    test::ScheduleStoreWorld w;
    struct Case {
        const char *what;
        QJsonObject row;
        QString frequency;
        qint64 interval, count, minutes;
    };
    const std::vector<Case> cases{
        {"bare", {{"id", "r1"}, {"start_date", "2026-04-01T09:00:00Z"}}, "weekly", 1, 1, 60},
        {"whole numbers and capitals",
         {{"id", "r2"}, {"frequency", "DAILY"}, {"recur_interval", 2.0}, {"occurrence_count", 4}, {"duration_minutes", 30.7}},
         "daily",
         2,
         4,
         30},
        {"an unknown frequency", {{"id", "r3"}, {"frequency", "yearly"}}, "weekly", 1, 1, 60},
    };
    for (const auto &c : cases) {
        test::run(w.series->applyRemote(c.row));
        const auto row = w.row(db::appointmentSeriesTable(), c.row.value(QStringLiteral("id")).toString());
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(row->text(QStringLiteral("frequency")), c.frequency) << c.what;
        EXPECT_EQ(row->integer(QStringLiteral("recur_interval")), c.interval) << c.what;
        EXPECT_EQ(row->integer(QStringLiteral("occurrence_count")), c.count) << c.what;
        EXPECT_EQ(row->integer(QStringLiteral("duration_minutes")), c.minutes) << c.what;
        EXPECT_EQ(row->text(QStringLiteral("patient_id")), QString()) << c.what;
    }
    // a pending local change wins, a deletion included; without one a deletion removes the row
    test::run(w.series->createSeries(weekly(QStringLiteral("r1"))));
    test::run(w.series->applyRemote(QJsonObject{{"id", "r1"}, {"__deleted", true}}));
    EXPECT_TRUE(w.row(db::appointmentSeriesTable(), QStringLiteral("r1")));
    w.clearOutbox();
    test::run(w.series->applyRemote(QJsonObject{{"id", "r1"}, {"__deleted", true}}));
    EXPECT_FALSE(w.row(db::appointmentSeriesTable(), QStringLiteral("r1")));
    EXPECT_THROW(test::run(w.series->applyRemote(QJsonObject{{"id", "r2"}, {"recur_interval", "2"}})),
                 db::InvalidDataException);
}
