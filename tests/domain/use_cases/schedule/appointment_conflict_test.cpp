#include "domain/use_cases/schedule/appointment_conflict.h"

#include "../local_zone.h"
#include "../schedule_test_support.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::local;
using orvik::test::wall;

namespace {

class AppointmentConflictRules : public ::testing::Test {
protected:
    test::LocalZone zone{"Asia/Tehran"};
};

QDateTime at(int h, int m, int s = 0)
{
    return local(2025, 6, 10, h, m, s);
}

struct Appt {
    const char *id;
    int startH, startM, endH, endM;
    const char *visitStatus = "scheduled";
    const char *status = "Scheduled";
    const char *operatory = "op1";
    const char *provider = nullptr;
    const char *patient = "p-other";
};

Appointment make(const Appt &a)
{
    Appointment out;
    out.id = QString::fromUtf8(a.id);
    out.patientId = QString::fromUtf8(a.patient);
    out.startTime = at(a.startH, a.startM);
    out.endTime = at(a.endH, a.endM);
    out.operatoryId = QString::fromUtf8(a.operatory);
    out.visitStatus = QString::fromUtf8(a.visitStatus);
    out.status = QString::fromUtf8(a.status);
    if (a.provider)
        out.providerId = QString::fromUtf8(a.provider);
    return out;
}

std::optional<QString> text(const char *s)
{
    return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt;
}

} // namespace

TEST_F(AppointmentConflictRules, WhichBookingStillHoldsItsChair)
{
    const struct {
        const char *name;
        Appt appt;
        int nowH, nowM;
        bool holds;
    } cases[] = {
        {"scheduled, before it", {"a", 10, 0, 10, 30}, 9, 0, true},
        {"scheduled, long after it", {"a", 10, 0, 10, 30}, 18, 0, true},
        {"completed, during it", {"a", 10, 0, 10, 30, "completed"}, 10, 20, true},
        {"completed, after its end", {"a", 10, 0, 10, 30, "completed"}, 10, 45, false},
        {"checked out, during it", {"a", 10, 0, 10, 30, "checked_out"}, 10, 20, true},
        {"completed at its very start", {"a", 10, 0, 10, 30, "completed"}, 10, 0, false},
        {"cancelled", {"a", 10, 0, 10, 30, "cancelled"}, 9, 0, false},
        {"canceled (American spelling)", {"a", 10, 0, 10, 30, "canceled"}, 9, 0, false},
        {"No-Show", {"a", 10, 0, 10, 30, "No-Show"}, 9, 0, false},
        {"legacy Completed under scheduled", {"a", 10, 0, 10, 30, "scheduled", "Completed"}, 10, 45, false},
        {"legacy Cancelled under scheduled", {"a", 10, 0, 10, 30, "scheduled", "Cancelled"}, 9, 0, false},
        {"visit status wins over legacy", {"a", 10, 0, 10, 30, "arrived", "Cancelled"}, 9, 0, true},
        {"end not after start", {"a", 10, 30, 10, 30}, 9, 0, false},
        {"end before start", {"a", 10, 30, 10, 0}, 9, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppointmentConflict::holdsChair(make(c.appt), at(c.nowH, c.nowM)), c.holds) << c.name;

    EXPECT_EQ(AppointmentConflict::visitState(make({"a", 10, 0, 10, 30, "scheduled", "Completed"})),
              QStringLiteral("completed"));
    EXPECT_EQ(AppointmentConflict::visitState(make({"a", 10, 0, 10, 30, "Checked Out", "Scheduled"})),
              QStringLiteral("checked_out"));
}

TEST_F(AppointmentConflictRules, FirstClashOfAProposedBooking)
{
    struct Case {
        const char *name;
        std::vector<Appt> existing;
        int fromH, fromM, toH, toM;
        const char *operatory;
        const char *provider;
        const char *patient;
        const char *moving;
        const char *expectedId; // nullptr: no clash
        bool byProvider;
        bool samePatient;
        int nowH = 8, nowM = 0;
    };
    const Case cases[] = {
        {"same chair, overlapping", {{"A", 10, 0, 10, 30}}, 10, 15, 10, 45, "op1", nullptr, nullptr, nullptr, "A", false, false},
        {"touching spans do not clash", {{"A", 9, 30, 10, 0}}, 10, 0, 10, 30, "op1", nullptr, nullptr, nullptr, nullptr, false, false},
        {"touching after", {{"A", 10, 30, 11, 0}}, 10, 0, 10, 30, "op1", nullptr, nullptr, nullptr, nullptr, false, false},
        {"other chair, no provider",
         {{"A", 10, 0, 10, 30, "scheduled", "Scheduled", "op2"}},
         10,
         0,
         10,
         30,
         "op1",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         false,
         false},
        {"patient clash later in the list wins",
         {{"A", 10, 0, 10, 30}, {"B", 10, 0, 10, 30, "scheduled", "Scheduled", "op2", nullptr, "p1"}},
         10,
         0,
         10,
         30,
         "op1",
         nullptr,
         "p1",
         nullptr,
         "B",
         false,
         true},
        {"without a patient id the chair clash",
         {{"A", 10, 0, 10, 30}, {"B", 10, 0, 10, 30, "scheduled", "Scheduled", "op2", nullptr, "p1"}},
         10,
         0,
         10,
         30,
         "op1",
         nullptr,
         nullptr,
         nullptr,
         "A",
         false,
         false},
        {"an empty patient id matches no one",
         {{"A", 10, 0, 10, 30, "scheduled", "Scheduled", "op2", nullptr, ""}},
         10,
         0,
         10,
         30,
         "op1",
         nullptr,
         "",
         nullptr,
         nullptr,
         false,
         false},
        {"provider clash when no chair clash",
         {{"P", 10, 0, 10, 30, "scheduled", "Scheduled", "op2", "d1"}},
         10,
         0,
         10,
         30,
         "op1",
         "d1",
         nullptr,
         nullptr,
         "P",
         true,
         false},
        {"a later chair clash wins over an earlier provider clash",
         {{"P", 10, 0, 10, 30, "scheduled", "Scheduled", "op2", "d1"},
          {"C", 10, 0, 10, 30, "scheduled", "Scheduled", "op1", "d2"}},
         10,
         0,
         10,
         30,
         "op1",
         "d1",
         nullptr,
         nullptr,
         "C",
         false,
         false},
        {"the first of two chair clashes",
         {{"C1", 10, 0, 10, 30}, {"C2", 10, 15, 10, 45}},
         10,
         0,
         10,
         30,
         "op1",
         nullptr,
         nullptr,
         nullptr,
         "C1",
         false,
         false},
        {"an empty provider id never matches",
         {{"P", 10, 0, 10, 30, "scheduled", "Scheduled", "op2", ""}},
         10,
         0,
         10,
         30,
         "op1",
         "",
         nullptr,
         nullptr,
         nullptr,
         false,
         false},
        {"two empty operatory ids are one chair",
         {{"A", 10, 0, 10, 30, "scheduled", "Scheduled", ""}},
         10,
         0,
         10,
         30,
         "",
         nullptr,
         nullptr,
         nullptr,
         "A",
         false,
         false},
        {"the moved appointment is skipped",
         {{"M", 10, 0, 10, 30, "scheduled", "Scheduled", "op1", "d1", "p1"}},
         10,
         0,
         10,
         30,
         "op1",
         "d1",
         "p1",
         "M",
         nullptr,
         false,
         false},
        {"a cancelled booking frees the chair",
         {{"X", 10, 0, 10, 30, "cancelled"}},
         10,
         0,
         10,
         30,
         "op1",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         false,
         false},
        {"a completed visit frees the rest of its time",
         {{"D", 10, 0, 10, 30, "completed"}},
         10,
         20,
         10,
         30,
         "op1",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         false,
         false,
         10,
         20},
        {"a completed visit holds up to now",
         {{"D", 10, 0, 10, 30, "completed"}},
         10,
         10,
         10,
         25,
         "op1",
         nullptr,
         nullptr,
         nullptr,
         "D",
         false,
         false,
         10,
         20},
    };
    for (const Case &c : cases) {
        QList<Appointment> existing;
        for (const Appt &a : c.existing)
            existing.append(make(a));
        const ProposedBooking proposed{at(c.fromH, c.fromM),           at(c.toH, c.toM), text(c.moving),
                                       QString::fromUtf8(c.operatory), text(c.provider), text(c.patient)};
        const auto clash = AppointmentConflict::firstClash(existing, proposed, at(c.nowH, c.nowM));
        if (!c.expectedId) {
            EXPECT_FALSE(clash.has_value()) << c.name << ": " << clash->appointment.id.toStdString();
            continue;
        }
        ASSERT_TRUE(clash.has_value()) << c.name;
        EXPECT_EQ(clash->appointment.id, QString::fromUtf8(c.expectedId)) << c.name;
        EXPECT_EQ(clash->byProvider, c.byProvider) << c.name;
        EXPECT_EQ(clash->samePatient, c.samePatient) << c.name;
    }
}

TEST_F(AppointmentConflictRules, RemainingSlotStartsAtTheNextQuarterHour)
{
    const struct {
        const char *name;
        QDateTime now, start, end;
        const char *from; // nullptr: nothing left
        const char *to;
    } cases[] = {
        {"10:20 in 10:00-10:30: nothing left", at(10, 20), at(10, 0), at(10, 30), nullptr, nullptr},
        {"10:05 leaves exactly 15 minutes", at(10, 5), at(10, 0), at(10, 30), "2025-06-10 10:15:00",
         "2025-06-10 10:30:00"},
        {"09:59 before the slot: unchanged", at(9, 59), at(10, 0), at(10, 30), "2025-06-10 10:00:00",
         "2025-06-10 10:30:00"},
        {"at the very start: unchanged", at(10, 0), at(10, 0), at(10, 30), "2025-06-10 10:00:00", "2025-06-10 10:30:00"},
        {"a second past the hour rounds up", at(10, 0, 1), at(9, 0), at(11, 0), "2025-06-10 10:15:00",
         "2025-06-10 11:00:00"},
        {"a millisecond past the quarter rounds up", local(2025, 6, 10, 10, 15, 0, 1), at(9, 0), at(11, 0),
         "2025-06-10 10:30:00", "2025-06-10 11:00:00"},
        {"10:07 rounds to 10:15", at(10, 7), at(9, 0), at(11, 0), "2025-06-10 10:15:00", "2025-06-10 11:00:00"},
        {"14 minutes left is too little", at(10, 1), at(10, 0), at(10, 29), nullptr, nullptr},
        {"23:50:30 rounds to the next midnight", local(2025, 6, 10, 23, 50, 30), at(23, 0), local(2025, 6, 11, 0, 30),
         "2025-06-11 00:00:00", "2025-06-11 00:30:00"},
    };
    for (const auto &c : cases) {
        const auto left = AppointmentConflict::remainingSlot(c.now, c.start, c.end);
        if (!c.from) {
            EXPECT_FALSE(left.has_value()) << c.name << ": " << wall(left->start);
            continue;
        }
        ASSERT_TRUE(left.has_value()) << c.name;
        EXPECT_EQ(wall(left->start), c.from) << c.name;
        EXPECT_EQ(wall(left->end), c.to) << c.name;
    }
}
