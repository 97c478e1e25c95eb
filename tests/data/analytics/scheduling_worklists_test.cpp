#include "analytics_fixture.h"

using namespace orvik;
using test::local;

namespace {

const QDateTime kNow = test::local(2027, 1, 20, 9, 0);

template <class Row>
QStringList idsOf(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << r.id;
    return out;
}

void request(test::AnalyticsWorld &w, const char *id, const char *patient, test::Values more = {})
{
    w.put(db::appointmentRequestsTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                           {QStringLiteral("patient_id"), QString::fromLatin1(patient)}});
    for (const auto &[column, value] : more)
        test::run(w.db->execute(QStringLiteral("UPDATE appointment_requests SET %1 = ? WHERE id = ?").arg(column),
                                {value, QString::fromLatin1(id)}, {QStringLiteral("appointment_requests")}));
}

} // namespace

TEST(SchedulingWorklists, UnconfirmedVisitsOfTheNextDays)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"),
              {{QStringLiteral("phone_number"), QStringLiteral(" 09121234567 ")}});
    w.patient(QStringLiteral("p2"), QStringLiteral("Reza"), QStringLiteral("Karimi"), {{QStringLiteral("phone_number"), QStringLiteral("  ")}});
    auto visit = [&](const char *id, const QDateTime &start, const char *status, const char *visitStatus,
                     const char *confirmation, const char *patient = "p1") {
        w.visit(QString::fromLatin1(id), QString::fromLatin1(patient), start, QString::fromLatin1(status),
                {{QStringLiteral("visit_status"), QString::fromLatin1(visitStatus)},
                 {QStringLiteral("confirmation_status"), QString::fromLatin1(confirmation)}});
    };
    visit("at-now", kNow, "Scheduled", "scheduled", "unconfirmed");
    visit("last-minute", local(2027, 1, 23, 23, 59), "Scheduled", "scheduled", "sent");
    visit("past-horizon", local(2027, 1, 24), "Scheduled", "scheduled", "unconfirmed");
    visit("cancelled-legacy", local(2027, 1, 21, 9, 0), "Cancelled", "scheduled", "unconfirmed");
    visit("confirmed-visit", local(2027, 1, 21, 10, 0), "Confirmed", "confirmed", "sent");
    visit("left-message", local(2027, 1, 21, 11, 0), "Scheduled", "scheduled", "left_message", "p2");
    visit("declined", local(2027, 1, 21, 12, 0), "Scheduled", "scheduled", "declined");
    visit("arrived", local(2027, 1, 20, 9, 30), "Arrived", "arrived", "unconfirmed");
    visit("confirmed", local(2027, 1, 21, 13, 0), "Scheduled", "scheduled", "confirmed");

    const auto list = w.wait(w.operations.upcomingUnconfirmed(kNow));
    EXPECT_EQ(idsOf(list), (QStringList{QStringLiteral("left-message"), QStringLiteral("declined"),
                                        QStringLiteral("last-minute")}));
    EXPECT_EQ(list[0].confirmation, QStringLiteral("left_message"));
    EXPECT_EQ(list[0].phone, std::nullopt);
    EXPECT_EQ(list[1].confirmation, QStringLiteral("declined"));
    EXPECT_EQ(list[2].phone, QStringLiteral("09121234567"));
    EXPECT_EQ(list[2].patientName, QStringLiteral("Sara Ahmadi"));

    const TodayBoard board = w.wait(w.operations.today(kNow));
    EXPECT_EQ(board.unconfirmedSoon, 3);
    EXPECT_EQ(board.declinedSoon, 1);
}

TEST(SchedulingWorklists, LabCasesDueBackWithinAWeek)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Old"), QStringLiteral("Chart"), {{QStringLiteral("status"), QStringLiteral("archived")}});
    auto lab = [&](const char *id, const char *status, const QDateTime &expected, const char *patient = "p1") {
        w.put(db::labCasesTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                    {QStringLiteral("patient_id"), QString::fromLatin1(patient)},
                                    {QStringLiteral("lab_name"), QStringLiteral("Arya")},
                                    {QStringLiteral("sent_date"), local(2027, 1, 1)},
                                    {QStringLiteral("expected_return_date"), expected},
                                    {QStringLiteral("status"), QString::fromLatin1(status)}});
    };
    lab("b-overdue", "Sent", local(2027, 1, 2));
    lab("a-day7", "with courier", local(2027, 1, 27, 23, 0));
    lab("horizon", "Sent", local(2027, 1, 28));
    lab("received", "received", local(2027, 1, 22));
    lab("seated", "Seated", local(2027, 1, 22));
    lab("archived", "Sent", local(2027, 1, 22), "p2");
    lab("a-overdue", "Sent", local(2027, 1, 2));

    const auto due = w.wait(w.operations.labCasesDue(kNow));
    QStringList ids;
    for (const LabCaseDue &d : due)
        ids << d.labCase.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("a-overdue"), QStringLiteral("b-overdue"), QStringLiteral("a-day7")}));
    EXPECT_EQ(due[2].labCase.status, QStringLiteral("with courier"));
    EXPECT_EQ(due[0].patientName, QStringLiteral("Sara Ahmadi"));
}

TEST(SchedulingWorklists, WaitlistAndLeads)
{
    test::AnalyticsWorld w(kNow);
    w.patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Ahmadi"));
    w.patient(QStringLiteral("p2"), QStringLiteral("Old"), QStringLiteral("Chart"), {{QStringLiteral("status"), QStringLiteral("archived")}});
    request(w, "urgent-dated", "p1", {{QStringLiteral("priority"), QStringLiteral("urgent")},
                                      {QStringLiteral("preferred_date"), local(2027, 1, 25)}});
    request(w, "urgent-undated", "", {{QStringLiteral("priority"), QStringLiteral("urgent")},
                                      {QStringLiteral("reason"), QStringLiteral("Toothache")}});
    request(w, "normal-early", "gone", {{QStringLiteral("preferred_date"), local(2027, 1, 21)}});
    request(w, "archived", "p2");
    request(w, "lead", "", {{QStringLiteral("source"), QStringLiteral("public")},
                            {QStringLiteral("contact_name"), QStringLiteral("Mina")},
                            {QStringLiteral("preferred_date"), local(2027, 2, 1)}});
    request(w, "lead-undated", "", {{QStringLiteral("source"), QStringLiteral("public")},
                                    {QStringLiteral("reason"), QStringLiteral("Cleaning")},
                                    {QStringLiteral("priority"), QStringLiteral("urgent")}});
    request(w, "done", "p1", {{QStringLiteral("status"), QStringLiteral("scheduled")}});

    const auto list = w.wait(w.operations.waitlist());
    EXPECT_EQ(idsOf(list), (QStringList{QStringLiteral("urgent-dated"), QStringLiteral("urgent-undated"),
                                        QStringLiteral("lead-undated"), QStringLiteral("normal-early"),
                                        QStringLiteral("lead")}));
    EXPECT_EQ(list[0].patientName, QStringLiteral("Sara Ahmadi"));
    EXPECT_EQ(list[1].patientName, QStringLiteral("Toothache"));
    EXPECT_EQ(list[3].patientName, QStringLiteral("gone"));
    EXPECT_TRUE(list[4].lead);

    const auto leads = w.wait(w.operations.leads());
    EXPECT_EQ(idsOf(leads), (QStringList{QStringLiteral("lead"), QStringLiteral("lead-undated")}));
    EXPECT_EQ(leads[0].patientName, QStringLiteral("Mina"));
    EXPECT_EQ(leads[1].patientName, QStringLiteral("Cleaning"));
}

TEST(SchedulingWorklists, RecentNoShowsStillToCall)
{
    test::AnalyticsWorld w(kNow);
    for (const char *id : {"missed", "kept-after", "old", "declined-ahead"})
        w.patient(QString::fromLatin1(id), QStringLiteral("N"), QString::fromLatin1(id));
    w.visit(QStringLiteral("m1"), QStringLiteral("missed"), local(2027, 1, 10, 9, 0), QStringLiteral("No-Show"));
    w.visit(QStringLiteral("k1"), QStringLiteral("kept-after"), local(2027, 1, 5, 9, 0), QStringLiteral("No-Show"));
    w.visit(QStringLiteral("k2"), QStringLiteral("kept-after"), local(2027, 1, 12, 9, 0), QStringLiteral("Completed"));
    w.visit(QStringLiteral("o1"), QStringLiteral("old"), local(2026, 12, 20, 9, 0), QStringLiteral("No-Show"));
    w.visit(QStringLiteral("d1"), QStringLiteral("declined-ahead"), local(2027, 1, 15, 9, 0), QStringLiteral("No-Show"));
    w.visit(QStringLiteral("d2"), QStringLiteral("declined-ahead"), local(2027, 1, 25, 9, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("confirmation_status"), QStringLiteral("declined")}});

    const auto list = w.wait(w.operations.recentNoShows());
    QStringList ids;
    for (const NoShowCandidate &c : list)
        ids << c.patientId;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("declined-ahead"), QStringLiteral("missed")}));
    EXPECT_EQ(list[1].missedDate, local(2027, 1, 10, 9, 0));
}

TEST(InsuranceWorklist, ExpiringCoveragesThatStillMatter)
{
    test::AnalyticsWorld w(kNow);
    w.put(db::familiesTable(), {{QStringLiteral("id"), QStringLiteral("f1")},
                                {QStringLiteral("head_of_household_patient_id"), QStringLiteral("head")}});
    auto patient = [&](const char *id, const char *first, const char *status = "active", const char *family = nullptr) {
        w.patient(QString::fromLatin1(id), QString::fromLatin1(first), QStringLiteral("Family"),
                  {{QStringLiteral("status"), QString::fromLatin1(status)},
                   {QStringLiteral("family_id"), family ? QVariant(QString::fromLatin1(family)) : QVariant()}});
    };
    patient("head", "Hadi", "active", "f1");
    patient("kid", "Kian", "active", "f1");
    patient("teen", "Tara", "active", "f1");
    patient("lone", "Leila");
    patient("quiet", "Qasem", "inactive");
    patient("gone", "Gita", "archived");
    patient("member", "Mona", "active", "f1");
    auto coverage = [&](const char *id, const char *holder, const QDateTime &expiry, bool family = false,
                        bool active = true) {
        w.put(db::patientCoveragesTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                            {QStringLiteral("patient_id"), QString::fromLatin1(holder)},
                                            {QStringLiteral("payer_id"), QStringLiteral("dana")},
                                            {QStringLiteral("expiry_date"), expiry},
                                            {QStringLiteral("covers_family"), family},
                                            {QStringLiteral("active"), active}});
    };
    coverage("family", "head", local(2027, 1, 30), true);
    coverage("ended-coming", "lone", local(2026, 1, 20));
    coverage("ended-idle", "quiet", local(2026, 6, 1));
    coverage("soon-inactive", "quiet", local(2027, 2, 1));
    coverage("soon-archived", "gone", local(2027, 2, 1));
    coverage("at-horizon", "lone", local(2027, 2, 19));
    coverage("day-before", "lone", local(2027, 2, 18, 23, 0));
    coverage("today", "lone", local(2027, 1, 20));
    coverage("off", "lone", local(2027, 1, 25), false, false);
    coverage("member-family", "member", local(2026, 12, 1), true); // the holder is no head

    w.visit(QStringLiteral("v-lone"), QStringLiteral("lone"), local(2027, 1, 27, 9, 0));
    w.visit(QStringLiteral("v-kid"), QStringLiteral("kid"), local(2027, 2, 3, 9, 0));
    w.visit(QStringLiteral("v-teen"), QStringLiteral("teen"), local(2027, 1, 20, 8, 0), QStringLiteral("Arrived"),
            {{QStringLiteral("visit_status"), QStringLiteral("arrived")}});
    w.visit(QStringLiteral("v-member"), QStringLiteral("member"), local(2027, 1, 28, 9, 0), QStringLiteral("Scheduled"),
            {{QStringLiteral("confirmation_status"), QStringLiteral("declined")}});

    InsuranceExpiryWorklist worklist(w.db);
    const auto list = w.wait(worklist.list(kNow));
    QStringList ids;
    for (const ExpiringCoverage &e : list)
        ids << e.coverage.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("ended-coming"), QStringLiteral("today"), QStringLiteral("family"),
                                QStringLiteral("soon-inactive"), QStringLiteral("day-before")}));
    EXPECT_TRUE(list[0].expired);
    EXPECT_FALSE(list[1].expired);
    EXPECT_EQ(list[2].patientName, QStringLiteral("Hadi Family"));
    EXPECT_EQ(list[2].membersComing, (QStringList{QStringLiteral("Tara Family"), QStringLiteral("Kian Family")}));

    const auto coming = OperationsService::expiringFamilyMembersComing(list);
    EXPECT_EQ(coming.keys(), QStringList{QStringLiteral("family")});
}

TEST(InsuranceWorklist, ReceivablesReads)
{
    test::AnalyticsWorld w(kNow);
    w.ledger(QStringLiteral("claim-k1"), QStringLiteral("p1"), QStringLiteral("Payment"), 50, kNow);
    w.ledger(QStringLiteral("rev-claim-k1"), QStringLiteral("p1"), QStringLiteral("Payment"), -50, kNow);
    w.ledger(QStringLiteral("claims-k2"), QStringLiteral("p1"), QStringLiteral("Payment"), 10, kNow);
    w.ledger(QStringLiteral("claim-k3"), QStringLiteral("p1"), QStringLiteral("Payment"), 10, kNow, {{QStringLiteral("deleted"), true}});
    auto claim = [&](const char *id, const QVariant &payer) {
        w.put(db::insuranceClaimsTable(), {{QStringLiteral("id"), QString::fromLatin1(id)},
                                           {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                           {QStringLiteral("claim_date"), kNow},
                                           {QStringLiteral("procedures_list"), QStringLiteral("[]")},
                                           {QStringLiteral("payer_id"), payer}});
    };
    claim("blank", QStringLiteral("   "));
    claim("none", QVariant());
    claim("dana", QStringLiteral("dana"));

    InsuranceReceivablesReads reads(w.db);
    QStringList payments;
    for (const LedgerEntry &e : w.wait(reads.claimPayments()))
        payments << e.id;
    EXPECT_EQ(payments, (QStringList{QStringLiteral("claim-k1"), QStringLiteral("rev-claim-k1")}));
    QStringList claims;
    for (const InsuranceClaim &c : w.wait(reads.claimsWithoutPayer()))
        claims << c.id;
    EXPECT_EQ(claims, (QStringList{QStringLiteral("blank"), QStringLiteral("none")}));
}
