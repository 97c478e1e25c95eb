#include "analytics_fixture.h"

using namespace orvik;
using test::local;

namespace {
const QDateTime kNow = test::local(2027, 1, 20, 9, 0);

struct Heard {
    int home = 0;
    int list = 0;
    int profile = 0;
};
} // namespace

TEST(DerivedStates, NewRecallDueAndInTreatmentAgreeForAllAndForOne)
{
    test::AnalyticsWorld w(kNow);
    w.config.recallIntervalMonths = 6;
    auto patient = [&](const char *id, const QDateTime &created, const char *status = "active") {
        w.written = created;
        w.patient(QString::fromLatin1(id), QStringLiteral("N"), QString::fromLatin1(id),
                  {{QStringLiteral("status"), QString::fromLatin1(status)}});
    };
    patient("fresh", kNow.addSecs(-14LL * 86400));
    patient("stale", kNow.addSecs(-14LL * 86400 - 1));
    patient("stale-booked", kNow.addSecs(-30LL * 86400));
    w.visit(QStringLiteral("b1"), QStringLiteral("stale-booked"), local(2027, 1, 20, 8, 0));
    patient("stale-cancelled", kNow.addSecs(-30LL * 86400));
    w.visit(QStringLiteral("b2"), QStringLiteral("stale-cancelled"), local(2027, 1, 25, 8, 0), QStringLiteral("Cancelled"));
    patient("seen", kNow.addDays(-2));
    w.visit(QStringLiteral("b3"), QStringLiteral("seen"), local(2026, 12, 1, 8, 0), QStringLiteral("Completed"));
    w.visit(QStringLiteral("b4"), QStringLiteral("seen"), local(2027, 2, 1, 8, 0));
    patient("due", local(2025, 1, 1));
    w.visit(QStringLiteral("b5"), QStringLiteral("due"), local(2026, 5, 1, 8, 0), QStringLiteral("Checked Out"));
    patient("due-inactive", local(2025, 1, 1), "inactive");
    w.visit(QStringLiteral("b6"), QStringLiteral("due-inactive"), local(2026, 5, 1, 8, 0), QStringLiteral("Completed"));
    auto plan = [&](const char *id, const char *patientId, const char *status, bool deleted = false) {
        w.put(db::treatmentPlansTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                          {QStringLiteral("patient_id"), QString::fromLatin1(patientId)},
                                          {QStringLiteral("plan_date"), kNow},
                                          {QStringLiteral("status"), QString::fromLatin1(status)},
                                          {QStringLiteral("deleted"), deleted}});
    };
    plan("pl1", "due", "Accepted");
    plan("pl2", "seen", "In-Progress");
    plan("pl3", "fresh", "Proposed");
    plan("pl4", "stale", "Completed");
    plan("pl5", "stale-booked", "Accepted", true);

    const PatientDerivedStates all = w.wait(w.operations.patientDerivedStates());
    EXPECT_EQ(all.newIds, (QSet<QString>{QStringLiteral("fresh"), QStringLiteral("stale-booked")}));
    EXPECT_EQ(all.recallDueIds, (QSet<QString>{QStringLiteral("due")}));
    EXPECT_EQ(all.inTreatmentIds, (QSet<QString>{QStringLiteral("due"), QStringLiteral("seen")}));

    for (const char *id : {"fresh", "stale", "stale-booked", "stale-cancelled", "seen", "due", "due-inactive"}) {
        const QString patientId = QString::fromLatin1(id);
        const PatientDerivedState one = w.wait(w.operations.derivedStateFor(patientId));
        EXPECT_EQ(one.isNew, all.isNew(patientId)) << id;
        EXPECT_EQ(one.isRecallDue, all.isRecallDue(patientId)) << id;
        EXPECT_EQ(one.isInTreatment, all.isInTreatment(patientId)) << id;
    }
    w.remove(QStringLiteral("patients"), QStringLiteral("due"));
    const PatientDerivedState gone = w.wait(w.operations.derivedStateFor(QStringLiteral("due")));
    EXPECT_FALSE(gone.isNew || gone.isRecallDue || gone.isInTreatment);
    const PatientDerivedState unknown = w.wait(w.operations.derivedStateFor(QStringLiteral("nobody")));
    EXPECT_FALSE(unknown.isNew || unknown.isRecallDue || unknown.isInTreatment);
}

TEST(DerivedStates, EachScreenHearsOnlyItsTables)
{
    test::AnalyticsWorld w(kNow);
    Heard heard;
    Subscription home = w.operations.watchHomeSignals().listen([&](const QStringList &) { ++heard.home; });
    Subscription list = w.operations.watchPatientListSignals().listen([&](const QStringList &) { ++heard.list; });
    Subscription profile = w.operations.watchPatientProfileSignals().listen([&](const QStringList &) { ++heard.profile; });
    // A committed change announced for the table, without the table's own columns to fill.
    test::run(w.db->execute(QStringLiteral("CREATE TABLE scratch (x INTEGER)"), {}, {}));
    auto touch = [&](const char *table) {
        test::run(w.db->execute(QStringLiteral("INSERT INTO scratch VALUES (1)"), {}, {QString::fromLatin1(table)}));
        test::drainEvents();
        const Heard now = heard;
        heard = {};
        return now;
    };
    struct Case {
        const char *table;
        int home, list, profile;
    } cases[] = {
        {"clinic_settings", 1, 0, 0}, {"insurance_claims", 0, 0, 1}, {"patients", 1, 0, 0},
        {"appointments", 1, 1, 1},    {"treatment_plan_items", 1, 0, 1}, {"patient_coverages", 0, 0, 0},
    };
    for (const Case &c : cases) {
        const Heard h = touch(c.table);
        EXPECT_EQ(h.home, c.home) << c.table;
        EXPECT_EQ(h.list, c.list) << c.table;
        EXPECT_EQ(h.profile, c.profile) << c.table;
    }
}
