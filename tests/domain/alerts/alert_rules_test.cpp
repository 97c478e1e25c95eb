#include "domain/alerts/alert_rules.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

// Wednesday 5 March 2025, 10:00 local time.
QDateTime at(int day, int h = 0, int m = 0, int month = 3)
{
    return QDateTime(QDate(2025, month, day), QTime(h, m), Qt::LocalTime);
}
const QDateTime kNow = at(5, 10);

QString argsJson(const AlertDraft &d)
{
    return json::Value(d.args).toJson();
}

TEST(AlertRules, LowStockAlertsAtOrBelowAPositiveReorderLevel)
{
    struct Case {
        qint64 quantity, level;
        QString unit;
        bool alerts;
        QString args;
    } cases[] = {
        {3, 3, "", true, R"({"quantity":3,"reorderLevel":3})"},
        {0, 3, " box ", true, R"({"quantity":0,"reorderLevel":3,"unit":"box"})"},
        {4, 3, "box", false, ""},
        {0, 0, "", false, ""},
        {-2, 0, "", false, ""},
    };
    for (const Case &c : cases) {
        const auto drafts = lowStockAlerts({LowStockInput{"42", "Gloves", c.quantity, c.level, c.unit}});
        ASSERT_EQ(drafts.size(), c.alerts ? 1 : 0) << c.quantity << "/" << c.level;
        if (!c.alerts)
            continue;
        EXPECT_EQ(drafts[0].dedupeKey, "low_stock:42");
        EXPECT_EQ(drafts[0].entityId, QString("42"));
        EXPECT_FALSE(drafts[0].patientId);
        EXPECT_EQ(drafts[0].label, "Gloves");
        EXPECT_EQ(argsJson(drafts[0]), c.args);
    }
}

TEST(AlertRules, CancelledVisitsAlertFromJustAfterNowUpToFourteenDaysAhead)
{
    struct Case {
        QDateTime start;
        bool alerts;
    } cases[] = {
        {kNow, false},
        {kNow.addSecs(-60), false},
        {kNow.addSecs(60), true},
        {kNow.addDays(14), true},
        {kNow.addDays(14).addSecs(60), false},
    };
    for (const Case &c : cases) {
        const CancelledVisitInput visit{"a1", c.start, "p1", "Sara Ahmadi", c.start.addSecs(1800), "Op 1"};
        EXPECT_EQ(cancelledVisitAlerts({visit}, {}, kNow).size(), c.alerts ? 1 : 0) << c.start.toString().toStdString();
    }
    const CancelledVisitInput visit{"a1", at(6, 9, 5), "p1", "Sara Ahmadi", at(6, 9, 35), ""};
    const auto drafts = cancelledVisitAlerts({visit}, {}, kNow);
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].dedupeKey, "appointment_cancelled:a1");
    EXPECT_EQ(drafts[0].patientId, QString("p1"));
    EXPECT_EQ(argsJson(drafts[0]), R"({"startIso":"2025-03-06T09:05:00.000","minutes":545})");
}

TEST(AlertRules, ASlotIsRefilledOnlyByAnOverlappingBookingOnTheSameOperatory)
{
    const CancelledVisitInput visit{"a1", at(6, 10), "p1", "", at(6, 10, 30), "Op 1"};
    struct Case {
        const char *what;
        CancelledVisitInput cancelled;
        BookedSlotInput slot;
        bool refilled;
    } cases[] = {
        {"overlapping", visit, {"Op 1", at(6, 10, 15), at(6, 10, 45)}, true},
        {"operatory with blanks", visit, {" Op 1 ", at(6, 10, 15), at(6, 10, 45)}, true},
        {"touching", visit, {"Op 1", at(6, 10, 30), at(6, 11)}, false},
        {"other operatory", visit, {"Op 2", at(6, 10, 15), at(6, 10, 45)}, false},
        {"blank operatory",
         {"a1", at(6, 10), "p1", "", at(6, 10, 30), "  "},
         {"  ", at(6, 10), at(6, 10, 30)},
         false},
        // no length: the visit's first minute counts
        {"zero length, inside first minute",
         {"a1", at(6, 10), "p1", "", at(6, 10), "Op 1"},
         {"Op 1", at(6, 10).addSecs(30), at(6, 10, 30)},
         true},
        {"zero length, after first minute",
         {"a1", at(6, 10), "p1", "", at(6, 10), "Op 1"},
         {"Op 1", at(6, 10, 1), at(6, 10, 30)},
         false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(slotRefilled(c.cancelled, {c.slot}), c.refilled) << c.what;
        EXPECT_EQ(cancelledVisitAlerts({c.cancelled}, {c.slot}, kNow).isEmpty(), c.refilled) << c.what;
    }
}

TEST(AlertRules, LabCasesAlertWhenBackAfterTheVisitDayOrAlreadyOverdue)
{
    struct Case {
        const char *what;
        QDateTime expected, appointment;
        bool alerts;
        QString args;
    } cases[] = {
        {"back on the visit day", at(7, 8), at(7, 15), false, ""},
        {"back the day after", at(8, 8), at(7, 15), true,
         R"({"expectedIso":"2025-03-08T08:00:00.000","appointmentIso":"2025-03-07T15:00:00.000","lab":"Dent Lab"})"},
        {"due yesterday, visit weeks away", at(4, 8), at(2, 9, 0, 4), true,
         R"({"expectedIso":"2025-03-04T08:00:00.000","appointmentIso":"2025-04-02T09:00:00.000","lab":"Dent Lab",)"
         R"("overdue":true})"},
        {"visit starting now", at(9, 8), kNow, false, ""},
    };
    for (const Case &c : cases) {
        const auto drafts =
            labCaseLateAlerts({LabCaseDueInput{"L1", c.expected, c.appointment, "p1", "Sara", " Dent Lab "}}, kNow);
        ASSERT_EQ(drafts.size(), c.alerts ? 1 : 0) << c.what;
        if (c.alerts) {
            EXPECT_EQ(drafts[0].dedupeKey, "lab_case_late:L1");
            EXPECT_EQ(argsJson(drafts[0]), c.args) << c.what;
        }
    }
}

TEST(AlertRules, UnconfirmedVisitsOfTheNextWorkingDay)
{
    // Saturday to Wednesday
    const WorkingDayTest satToWed = [](int d) { return d == 6 || d == 7 || d == 1 || d == 2 || d == 3; };
    EXPECT_EQ(nextWorkingDay(kNow, satToWed), at(8));
    EXPECT_EQ(nextWorkingDay(kNow, {}), at(6));
    EXPECT_EQ(nextWorkingDay(at(31, 12), {}), QDateTime(QDate(2025, 4, 1), QTime(0, 0), Qt::LocalTime));
    const WorkingDayTest mondaysOnly = [](int d) { return d == 1; };
    EXPECT_FALSE(nextWorkingDay(kNow, mondaysOnly));

    const QList<UnconfirmedVisitInput> visits{{at(8, 9)}, {at(8, 23, 59)}, {at(9, 0)}, {at(6, 9)}};
    const auto drafts = unconfirmedTomorrowAlerts(visits, kNow, satToWed);
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].dedupeKey, "unconfirmed_tomorrow:2025-03-08");
    EXPECT_FALSE(drafts[0].entityId);
    EXPECT_EQ(drafts[0].label, "");
    EXPECT_EQ(argsJson(drafts[0]), R"({"count":2,"dateIso":"2025-03-08T00:00:00.000"})");

    EXPECT_TRUE(unconfirmedTomorrowAlerts(visits, kNow, mondaysOnly).isEmpty());
    EXPECT_TRUE(unconfirmedTomorrowAlerts({{at(7, 9)}}, kNow, satToWed).isEmpty());
    EXPECT_TRUE(unconfirmedTomorrowAlerts({}, kNow, {}).isEmpty());
}

TEST(AlertRules, MedicalFlagsOrderedBySeverityOnceEach)
{
    const QList<MedicalFlagInput> flags{
        {"Asthma", "warning"}, {"Penicillin allergy", "critical"}, {" Penicillin allergy ", "critical"}};
    EXPECT_EQ(orderMedicalFlags(flags), (QStringList{"Penicillin allergy", "Asthma"}));
    EXPECT_EQ(orderMedicalFlags({{"b", "other"}, {"a", "other"}, {"Z", "warning"}}), (QStringList{"Z", "a", "b"}));

    const auto drafts = medicalAlertTodayAlerts({MedicalAlertInput{"p1", at(5, 14), "Sara", flags}}, kNow);
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].dedupeKey, "medical_alert_today:2025-03-05:p1");
    EXPECT_EQ(drafts[0].entityId, QString("p1"));
    EXPECT_EQ(argsJson(drafts[0]),
              QString::fromUtf8(R"({"alerts":"Penicillin allergy · Asthma","startIso":"2025-03-05T14:00:00.000",)"
                                R"("critical":true})"));

    // only info or blank labels: nothing; critical counts even when its label is left out
    const QList<MedicalFlagInput> quiet{{"Latex", "info"}, {"  ", "warning"}};
    EXPECT_TRUE(medicalAlertTodayAlerts({MedicalAlertInput{"p1", at(5, 14), "Sara", quiet}}, kNow).isEmpty());
    const auto blankCritical = medicalAlertTodayAlerts(
        {MedicalAlertInput{"p1", at(5, 14), "Sara", {{"Asthma", "warning"}, {" ", "critical"}}}}, kNow);
    ASSERT_EQ(blankCritical.size(), 1);
    EXPECT_EQ(blankCritical[0].args.value("critical"), json::Value(true));

    // the first visit of a patient wins; other days are left out
    const auto twice = medicalAlertTodayAlerts({MedicalAlertInput{"p1", at(4, 14), "Sara", flags},
                                                MedicalAlertInput{"p1", at(5, 11), "Sara", flags},
                                                MedicalAlertInput{"p1", at(5, 15), "Sara", flags},
                                                MedicalAlertInput{"p2", at(6, 0), "Omid", flags}},
                                               kNow);
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice[0].args.value("startIso").toString(), "2025-03-05T11:00:00.000");
}

TEST(AlertRules, OverdueBalancesFromTwentyRoundedToCents)
{
    struct Case {
        double amount;
        bool alerts;
        QString args;
    } cases[] = {
        {19.99, false, ""},
        {20.00, true, R"({"amount":20.0,"days":60})"},
        {150.125, true, R"({"amount":150.13,"days":60})"},
    };
    for (const Case &c : cases) {
        const QList<ArLedgerEntry> ledger{{"p1", "Charge", c.amount, kNow.addDays(-90)}};
        const auto drafts = overdueBalanceAlerts(ledger, {{"p1", "Sara Ahmadi"}}, kNow, 60);
        ASSERT_EQ(drafts.size(), c.alerts ? 1 : 0) << c.amount;
        if (c.alerts) {
            EXPECT_EQ(drafts[0].dedupeKey, "overdue_balance:p1");
            EXPECT_EQ(drafts[0].label, "Sara Ahmadi");
            EXPECT_EQ(argsJson(drafts[0]), c.args);
        }
    }
    // a charge younger than the overdue days, and a name the map lacks
    EXPECT_TRUE(overdueBalanceAlerts({{"p1", "Charge", 500, kNow.addDays(-30)}}, {}, kNow, 60).isEmpty());
    const auto unnamed = overdueBalanceAlerts({{"p9", "Charge", 500, kNow.addDays(-90)}}, {}, kNow, 60);
    ASSERT_EQ(unnamed.size(), 1);
    EXPECT_EQ(unnamed[0].label, "");
}

TEST(AlertRules, BuildAlertDraftsGoesKindByKindInCatalogueOrder)
{
    AlertRuleInputs in;
    in.now = kNow;
    in.overdueDays = 60;
    in.agedLedger = {{"p5", "Charge", 80, kNow.addDays(-70)}};
    in.patientNames = {{"p5", "Omid"}};
    in.medicalAlerts = {MedicalAlertInput{"p4", at(5, 12), "Mina", {{"Asthma", "warning"}}}};
    in.unconfirmedVisits = {{at(6, 9)}};
    in.labCasesDue = {LabCaseDueInput{"L1", at(9), at(7, 9), std::nullopt, "", ""}};
    in.urgentRequests = {UrgentRequestInput{"r1", at(1, 8), std::nullopt, "Walk-in", " toothache "}};
    in.cancelledVisits = {CancelledVisitInput{"a1", at(6, 9), "p2", "Reza", at(6, 9, 30), ""}};
    in.lowStock = {LowStockInput{"i1", "Gloves", 1, 2, ""}, LowStockInput{"i2", "Masks", 0, 5, ""}};

    struct Row {
        QString key;
        std::optional<QString> entity, patient;
    };
    const QList<Row> expected{
        {"low_stock:i1", "i1", std::nullopt},
        {"low_stock:i2", "i2", std::nullopt},
        {"appointment_cancelled:a1", "a1", "p2"},
        {"urgent_request:r1", "r1", std::nullopt},
        {"lab_case_late:L1", "L1", std::nullopt},
        {"unconfirmed_tomorrow:2025-03-06", std::nullopt, std::nullopt},
        {"medical_alert_today:2025-03-05:p4", "p4", "p4"},
        {"overdue_balance:p5", "p5", "p5"},
    };
    const auto drafts = buildAlertDrafts(in);
    ASSERT_EQ(drafts.size(), expected.size());
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        EXPECT_EQ(drafts[i].dedupeKey, expected[i].key);
        EXPECT_EQ(drafts[i].entityId, expected[i].entity) << expected[i].key.toStdString();
        EXPECT_EQ(drafts[i].patientId, expected[i].patient) << expected[i].key.toStdString();
    }
    EXPECT_EQ(argsJson(drafts[3]), R"({"waitingSinceIso":"2025-03-01T08:00:00.000","reason":"toothache"})");
    EXPECT_EQ(drafts[3].label, "Walk-in");
}

TEST(AlertRules, DiffersFromComparesLabelAndArgsNumbersByValue)
{
    AlertDraft d;
    d.label = "Gloves";
    d.args.insert("count", json::Value(3)).insert("amount", json::Value(150.0));
    json::Object same;
    same.insert("amount", json::Value(150)).insert("count", json::Value(3.0));
    json::Object countWas2;
    countWas2.insert("count", json::Value(2)).insert("amount", json::Value(150.0));
    json::Object extra = same;
    extra.insert("unit", "box");
    json::Object textCount;
    textCount.insert("count", "3").insert("amount", json::Value(150.0));

    EXPECT_FALSE(d.differsFrom(same, "Gloves"));
    EXPECT_TRUE(d.differsFrom(same, "Masks"));
    EXPECT_TRUE(d.differsFrom(countWas2, "Gloves"));
    EXPECT_TRUE(d.differsFrom(extra, "Gloves"));
    EXPECT_TRUE(d.differsFrom(textCount, "Gloves"));
}

} // namespace
} // namespace orvik
