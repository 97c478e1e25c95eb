#include "domain/use_cases/schedule/gap_fill.h"
#include "domain/use_cases/schedule/requested_day.h"
#include "domain/use_cases/schedule/waitlist_match.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvik;
using orvik::test::day;
using orvik::test::local;

namespace {

class GapFillRules : public ::testing::Test {
protected:
    test::LocalZone zone{"Asia/Tehran"};
    const QDateTime slot = local(2025, 6, 10, 10, 0);
};

GapFillCandidate waiting(const char *patient, const char *name)
{
    GapFillCandidate c;
    c.patientId = QString::fromUtf8(patient);
    c.name = QString::fromUtf8(name);
    c.source = GapFillSource::waitlist;
    return c;
}

GapFillCandidate recall(const char *patient, const char *name, int overdueDays)
{
    GapFillCandidate c = waiting(patient, name);
    c.source = GapFillSource::recall;
    c.overdueDays = overdueDays;
    return c;
}

std::vector<std::string> names(const QList<GapFillCandidate> &list)
{
    std::vector<std::string> out;
    for (const GapFillCandidate &c : list)
        out.push_back(c.name.toStdString());
    return out;
}

AppointmentRequest request(const char *id, const char *window, QDateTime created)
{
    AppointmentRequest r;
    r.id = QString::fromUtf8(id);
    r.patientId = QStringLiteral("p-") + r.id;
    r.preferredWindow = QString::fromUtf8(window);
    r.priority = QStringLiteral("normal");
    r.status = QStringLiteral("waiting");
    r.source = QStringLiteral("staff");
    r.createdAt = created;
    return r;
}

using R = WaitlistMatchReason;

} // namespace

TEST_F(GapFillRules, CandidateScores)
{
    GapFillCandidate urgent = waiting("p", "urgent");
    urgent.urgent = true;
    GapFillCandidate soon = waiting("p", "3 days");
    soon.preferredDate = local(2025, 6, 13, 10, 0);
    GapFillCandidate far = waiting("p", "45 days");
    far.preferredDate = local(2025, 7, 25, 10, 0);
    GapFillCandidate before = waiting("p", "29 days before");
    before.preferredDate = local(2025, 5, 12, 10, 0);
    GapFillCandidate almost = waiting("p", "2 days 23 hours");
    almost.preferredDate = local(2025, 6, 13, 9, 0);
    GapFillCandidate recallWish = recall("p", "recall with a wish", 10);
    recallWish.preferredDate = slot;

    const struct {
        const GapFillCandidate candidate;
        double score;
    } cases[] = {
        {waiting("p", "waitlist without a wish"), 115},
        {urgent, 315},
        {recall("p", "recall 400 days overdue", 400), 90},
        {recall("p", "recall 60 days overdue", 60), 30},
        {recall("p", "recall not overdue", 0), 0},
        {soon, 127},
        {far, 100},
        {before, 101},
        {almost, 128}, // elapsed 24-hour days
        {recallWish, 35},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(c.candidate.scoreFor(slot), c.score) << c.candidate.name.toStdString();
}

TEST_F(GapFillRules, RankingKeepsOnePlacePerPatient)
{
    GapFillCandidate leadUrgent = waiting("", "lead urgent");
    leadUrgent.urgent = true;
    GapFillCandidate wish = waiting("p3", "p3 wish in 3 days");
    wish.preferredDate = local(2025, 6, 13, 10, 0);
    const QList<GapFillCandidate> candidates{
        waiting("p1", "p1 waiting"),
        recall("p2", "p2 recall", 40),
        recall("p1", "p1 recall", 400),
        waiting("", "lead plain"),
        leadUrgent,
        wish,
    };
    EXPECT_EQ(names(rankGapFillCandidates(candidates, slot)),
              (std::vector<std::string>{"lead urgent", "p3 wish in 3 days", "p1 waiting", "lead plain", "p2 recall"}));

    // The better entry of a patient takes the patient's first place: p4 is ahead of p5 on equal scores.
    const QList<GapFillCandidate> both{recall("p4", "p4 recall", 400), waiting("p5", "p5 waiting"),
                                       waiting("p4", "p4 waiting")};
    EXPECT_EQ(names(rankGapFillCandidates(both, slot)), (std::vector<std::string>{"p4 waiting", "p5 waiting"}));

    // On equal scores the earlier entry of a patient stays.
    const QList<GapFillCandidate> equal{waiting("p6", "p6 first"), waiting("p6", "p6 second")};
    EXPECT_EQ(names(rankGapFillCandidates(equal, slot)), (std::vector<std::string>{"p6 first"}));
}

TEST_F(GapFillRules, TimeWindows)
{
    const struct {
        int h, m;
        const char *window;
    } cases[] = {{0, 0, "morning"},     {11, 59, "morning"}, {12, 0, "afternoon"},
                 {16, 59, "afternoon"}, {17, 0, "evening"},  {23, 59, "evening"}};
    for (const auto &c : cases)
        EXPECT_EQ(windowOfTime(local(2025, 6, 10, c.h, c.m)), QString::fromUtf8(c.window)) << c.h << ":" << c.m;
    // read in local time, whatever zone the value carries
    EXPECT_EQ(windowOfTime(local(2025, 6, 10, 12, 0).toUTC()), QStringLiteral("afternoon"));
}

TEST_F(GapFillRules, UsableContactsAndReachableRequests)
{
    const struct {
        const char *contact;
        bool usable;
    } contacts[] = {
        {"call sara@example.com after five", true},
        {"sara@example.com", true},
        {"123456", false},
        {"۰۹۱۲۳۴۵۶۷۸۹", true},
        {"0912 345", true},
        {"sara@example", false},
        {"@example.com", false},
        {"", false},
    };
    for (const auto &c : contacts)
        EXPECT_EQ(contactIsUsable(QString::fromUtf8(c.contact)), c.usable) << c.contact;

    const struct {
        const char *name;
        const char *source;
        const char *patient;
        const char *contact;
        bool reachable;
    } requests[] = {
        {"public with a patient, no contact", "public", "p1", "", true},
        {"staff without a patient or contact", "staff", "", "", true},
        {"public lead without a contact", "public", "", "", false},
        {"public lead with 6 digits", "public", "", "123456", false},
        {"public lead with a phone", "public", "", "09123456789", true},
    };
    for (const auto &c : requests) {
        AppointmentRequest r;
        r.source = QString::fromUtf8(c.source);
        r.patientId = QString::fromUtf8(c.patient);
        r.contactInfo = QString::fromUtf8(c.contact);
        EXPECT_EQ(requestIsReachable(r), c.reachable) << c.name;
    }
}

TEST(RequestedDay, ADateWithoutATimeKeepsItsDayInEveryZone)
{
    const QDateTime dateOnly = QDateTime::fromString(QStringLiteral("2025-03-10T00:00:00Z"), Qt::ISODate);
    const QDateTime halfSecond = QDateTime::fromString(QStringLiteral("2025-03-10T00:00:00.5Z"), Qt::ISODateWithMs);
    ASSERT_TRUE(halfSecond.isValid());
    const struct {
        const char *zone;
        const char *dateOnlyDay;
        const char *halfSecondDay;
    } cases[] = {
        {"Asia/Tehran", "2025-03-10", "2025-03-10"}, // UTC+03:30
        {"Etc/GMT+5", "2025-03-10", "2025-03-09"}, // UTC-05:00
    };
    for (const auto &c : cases) {
        test::LocalZone zone(c.zone);
        EXPECT_EQ(day(requestedDay(dateOnly)), c.dateOnlyDay) << c.zone;
        EXPECT_EQ(day(requestedDay(halfSecond)), c.halfSecondDay) << c.zone;
    }
}

TEST(RequestedDay, BookingDay)
{
    test::LocalZone zone("Asia/Tehran");
    const QDateTime now = local(2025, 6, 10, 15, 0);
    EXPECT_EQ(day(bookingDayFor(local(2025, 6, 3, 10, 0), now)), "2025-06-10");
    EXPECT_EQ(day(bookingDayFor(local(2025, 6, 17, 10, 0), now)), "2025-06-17");
    EXPECT_EQ(day(bookingDayFor(local(2025, 6, 10, 8, 0), now)), "2025-06-10");
    EXPECT_EQ(day(bookingDayFor(QDateTime::fromString(QStringLiteral("2025-06-12T00:00:00Z"), Qt::ISODate), now)),
              "2025-06-12");
    EXPECT_EQ(day(bookingDayFor(std::nullopt, now)), "none");
}

TEST_F(GapFillRules, WaitingRequestsMatchedToASlot)
{
    auto urgentAny = request("U", "any", local(2025, 5, 1, 9, 0));
    urgentAny.priority = QStringLiteral("urgent");
    urgentAny.preferredDate = QDateTime::fromString(QStringLiteral("2025-06-10T00:00:00Z"), Qt::ISODate);
    auto mismatch = request("M", "afternoon", local(2025, 3, 1, 9, 0));
    auto earlier = request("E", "morning", local(2025, 4, 1, 9, 0));
    earlier.preferredDate = QDateTime::fromString(QStringLiteral("2025-06-17T00:00:00Z"), Qt::ISODate);
    auto lead = request("P", "morning", local(2025, 1, 1, 9, 0));
    lead.patientId.clear();
    lead.source = QStringLiteral("public");
    auto lastWeek = request("L", "morning", local(2025, 5, 15, 9, 0));
    lastWeek.preferredDate = local(2025, 6, 3, 11, 0);
    auto capital = request("W", "morning", local(2025, 1, 1, 9, 0));
    capital.status = QStringLiteral("Waiting");
    auto booked = request("B", "morning", local(2025, 1, 1, 9, 0));
    booked.status = QStringLiteral("booked");

    const QList<WaitlistMatch> matches =
        matchWaitlistToSlot({mismatch, capital, urgentAny, lead, earlier, booked, lastWeek}, slot);
    const struct {
        const char *id;
        int score;
        QList<R> reasons;
        bool fits;
        bool reachable;
    } expected[] = {
        {"U", 1090, {R::urgent, R::windowAny, R::sameDay}, true, true},
        {"L", 100, {R::windowMatches}, true, true},
        {"E", 90, {R::windowMatches, R::earlierThanRequested, R::longestWaiting}, true, true},
        {"M", 0, {R::windowMismatch}, false, true},
        {"P", 100, {R::windowMatches, R::noContact}, true, false},
    };
    ASSERT_EQ(matches.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const WaitlistMatch &m = matches[static_cast<qsizetype>(i)];
        const auto &e = expected[i];
        EXPECT_EQ(m.request.id, QString::fromUtf8(e.id)) << "match " << i << " should be request " << e.id;
        EXPECT_EQ(m.score, e.score) << e.id;
        EXPECT_EQ(m.reasons, e.reasons) << e.id;
        EXPECT_EQ(m.windowFits, e.fits) << e.id;
        EXPECT_EQ(m.reachable, e.reachable) << e.id;
    }
}

TEST_F(GapFillRules, LongestWaitingNeedsTwoFittingReachableRequests)
{
    const auto earlier = request("E", "morning", local(2025, 4, 1, 9, 0));
    const auto mismatch = request("M", "evening", local(2025, 1, 1, 9, 0));
    const QList<WaitlistMatch> single = matchWaitlistToSlot({earlier, mismatch}, slot);
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(single[0].reasons, (QList<R>{R::windowMatches}));
    EXPECT_EQ(single[1].reasons, (QList<R>{R::windowMismatch}));

    // Equal scores and creation times: ordered by id, and the later of the two is marked.
    const QDateTime created = local(2025, 4, 1, 9, 0);
    const QList<WaitlistMatch> tie =
        matchWaitlistToSlot({request("b", "morning", created), request("a", "morning", created)}, slot);
    ASSERT_EQ(tie.size(), 2);
    EXPECT_EQ(tie[0].request.id, QStringLiteral("a"));
    EXPECT_EQ(tie[0].reasons, (QList<R>{R::windowMatches}));
    EXPECT_EQ(tie[1].reasons, (QList<R>{R::windowMatches, R::longestWaiting}));
}
