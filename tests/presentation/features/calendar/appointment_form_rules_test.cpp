#include "presentation/features/calendar/rules/appointment_form_rules.h"

#include "core/utils/jalali.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

Patient patient(QString id, QString first, QString last, QString status = QStringLiteral("active"),
                std::optional<QString> phone = std::nullopt)
{
    Patient p;
    p.id = std::move(id);
    p.firstName = std::move(first);
    p.lastName = std::move(last);
    p.status = std::move(status);
    p.phoneNumber = std::move(phone);
    return p;
}

QStringList idsOf(const QList<Patient> &patients)
{
    QStringList ids;
    for (const Patient &p : patients)
        ids << p.id;
    return ids;
}

QStringList datesOf(const QList<QDateTime> &starts)
{
    QStringList out;
    for (const QDateTime &s : starts)
        out << s.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return out;
}

} // namespace

TEST(AppointmentFormRules, StartAndLengthKeepTheEndInsideTheDay)
{
    EXPECT_EQ(endForNewStart(9 * 60, 10 * 60, 11 * 60 + 30), 12 * 60 + 30);
    EXPECT_EQ(endForNewStart(9 * 60, 9 * 60, 11 * 60 + 30), 12 * 60 + 30); // no length: an hour
    EXPECT_EQ(endAfter(23 * 60, 90), 23 * 60 + 59);
    EXPECT_EQ(endAfter(8 * 60, 45), 8 * 60 + 45);
}

TEST(AppointmentFormRules, NumbersReadInEveryDigitScript)
{
    const struct {
        QString text;
        std::optional<int> value;
        bool valid;
    } rows[] = {{"0", 0, false},
                {"", std::nullopt, false},
                {"abc", std::nullopt, false},
                {QStringLiteral("۴۵"), 45, true},
                {" 12 ", 12, true},
                {QStringLiteral("٣"), 3, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(parseCount(row.text), row.value);
        EXPECT_EQ(countIsValid(row.text), row.valid);
    }
}

TEST(AppointmentFormRules, RepeatChoicesGiveTheirCadenceAndCount)
{
    const struct {
        const char *name;
        RepeatChoice repeat;
        bool editing;
        std::optional<Cadence> cadence;
        int count;
    } rows[] = {
        {"no repeat", {RecurrenceOption::none, "3", "weekly", "4"}, false, std::nullopt, 4},
        {"weekly", {RecurrenceOption::weekly, "3", "weekly", "4"}, false, Cadence{"weekly", 1}, 4},
        {"an edit never repeats", {RecurrenceOption::weekly, "3", "weekly", "4"}, true, std::nullopt, 4},
        {"every six months", {RecurrenceOption::everySixMonths, "3", "weekly", "1"}, false, Cadence{"monthly", 6}, 1},
        {"custom 400 days", {RecurrenceOption::custom, "400", "daily", "100"}, false, Cadence{"daily", 365}, 60},
        {"custom unreadable", {RecurrenceOption::custom, "x", "monthly", "0"}, false, Cadence{"monthly", 1}, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cadenceOf(row.repeat, row.editing), row.cadence);
        EXPECT_EQ(recurrenceCount(row.repeat), row.count);
    }
}

TEST(AppointmentFormRules, OccurrencesFollowTheCalendarOfTheInterface)
{
    // weekly from Saturday 10:00: the fourth visit three weeks later
    EXPECT_EQ(datesOf(occurrenceStarts(QDate(2026, 3, 7), 600, Cadence{"weekly", 1}, 4, false)),
              (QStringList{"2026-03-07 10:00", "2026-03-14 10:00", "2026-03-21 10:00", "2026-03-28 10:00"}));
    EXPECT_EQ(occurrenceStarts(QDate(2026, 3, 7), 600, Cadence{"weekly", 1}, 100, false).size(), 60);
    EXPECT_EQ(datesOf(occurrenceStarts(QDate(2026, 3, 7), 600, std::nullopt, 4, false)),
              (QStringList{"2026-03-07 10:00"}));
    EXPECT_EQ(datesOf(occurrenceStarts(QDate(2027, 1, 31), 600, Cadence{"monthly", 1}, 4, false)),
              (QStringList{"2027-01-31 10:00", "2027-02-28 10:00", "2027-03-31 10:00", "2027-04-30 10:00"}));
    // the 31st of Shahrivar 1405, monthly in Jalali months: 30 in Mehr .. Bahman, 29 in a common Esfand
    const QList<QDateTime> jalali = occurrenceStarts(fromJalali(1405, 6, 31), 600, Cadence{"monthly", 1}, 7, true);
    QList<int> days;
    for (const QDateTime &s : jalali)
        days << toJalali(s.date()).day;
    EXPECT_EQ(days, (QList<int>{31, 30, 30, 30, 30, 30, jalaliMonthLength(1405, 12)}));
    EXPECT_EQ(toJalali(jalali.last().date()).month, 12);
}

TEST(AppointmentFormRules, OpeningProposesTheDefaultStartOrKeepsTheSlot)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 5));
    FormOpeningInput base;
    base.now = now;
    base.day = ClinicDay{8, 19, 0, 0};
    base.worksOn = [](int) { return true; };
    base.chairs = {"Chair A", "Chair B"};

    FormOpeningInput midnight = base;
    midnight.initialDate = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    EXPECT_EQ(formOpening(midnight).date, QDate(2026, 3, 4));
    EXPECT_EQ(formOpening(midnight).startMinutes, 8 * 60);

    FormOpeningInput slot = base;
    slot.initialDate = QDateTime(QDate(2026, 3, 4), QTime(14, 30));
    slot.operatory = QStringLiteral("Chair B");
    EXPECT_EQ(formOpening(slot).startMinutes, 14 * 60 + 30);
    EXPECT_EQ(formOpening(slot).endMinutes, 15 * 60 + 30);
    EXPECT_EQ(formOpening(slot).chair, "Chair B");

    FormOpeningInput late = base;
    late.initialDate = QDateTime(QDate(2026, 3, 4), QTime(23, 0));
    late.durationMinutes = 120;
    late.operatory = QStringLiteral("Gone chair");
    EXPECT_EQ(formOpening(late).endMinutes, 23 * 60 + 59);
    EXPECT_EQ(formOpening(late).chair, "Chair A"); // not configured: the first chair

    FormOpeningInput edit = base;
    Appointment a;
    a.id = "a1";
    a.patientId = "p1";
    a.operatoryId = "Old chair";
    a.providerId = QStringLiteral("dr-x");
    a.startTime = QDateTime(QDate(2026, 2, 1), QTime(9, 15));
    a.endTime = QDateTime(QDate(2026, 2, 1), QTime(9, 45));
    a.visitStatus = "scheduled";
    a.status = "Cancelled";
    edit.existing = a;
    const FormOpening o = formOpening(edit);
    EXPECT_EQ(o.chair, "Old chair"); // kept, though no longer configured
    EXPECT_EQ(o.visitStatus, "cancelled");
    EXPECT_EQ(o.openingVisitStatus, std::optional<QString>("cancelled"));
    EXPECT_EQ(o.startMinutes, 9 * 60 + 15);
    EXPECT_EQ(o.endMinutes, 9 * 60 + 45);
    EXPECT_EQ(o.providerId, std::optional<QString>("dr-x"));
    EXPECT_TRUE(isFreedSlot(o.openingVisitStatus, "no_show"));
    EXPECT_FALSE(isFreedSlot(o.openingVisitStatus, "scheduled"));
}

TEST(AppointmentFormRules, BookablePatientsOfferTheKeptOneFirst)
{
    const QList<Patient> all{patient("p1", "Sara", "Ahmadi"), patient("p2", "Reza", "Karimi", "archived"),
                             patient("p3", "Nima", "Rad", "non_patient"),
                             patient("p4", "Mina", "Jafari", "inactive", QStringLiteral("09121234567"))};
    EXPECT_EQ(idsOf(BookablePatients::offer(all, "", std::nullopt)), (QStringList{"p1", "p4"}));
    EXPECT_EQ(idsOf(BookablePatients::offer(all, "", all.at(1))), (QStringList{"p2", "p1", "p4"}));
    EXPECT_EQ(idsOf(BookablePatients::offer(all, "Karimi", all.at(1))), (QStringList{"p2"}));
    EXPECT_EQ(idsOf(BookablePatients::offer(all, "Ahmadi", all.at(1))), (QStringList{"p1"}));
    EXPECT_EQ(idsOf(BookablePatients::offer(all, QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷"), std::nullopt)), (QStringList{"p4"}));

    EXPECT_EQ(notBookableReason(all.at(1), false), NotBookableReason::archived);
    EXPECT_EQ(notBookableReason(all.at(2), false), NotBookableReason::nonPatient);
    EXPECT_EQ(notBookableReason(all.at(0), true), NotBookableReason::deleted);
    EXPECT_EQ(notBookableReason(all.at(0), false), std::nullopt);

    const Patient gone = patient("p9", "Old", "Record");
    EXPECT_EQ(BookablePatients::resolve("p9", all, gone)->id, "p9");
    EXPECT_EQ(BookablePatients::resolve("p4", all, gone)->id, "p4");
    EXPECT_FALSE(BookablePatients::resolve("p8", all, gone).has_value());
}
