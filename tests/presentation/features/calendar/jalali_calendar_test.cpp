#include "presentation/features/calendar/rules/calendar_grid.h"
#include "presentation/features/calendar/widgets/booking_dialogs.h"
#include "presentation/features/calendar/widgets/jalali_calendar.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/jalali.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The first Jalali month of 1400..1410 whose 1st is a Saturday.
QDate firstSaturdayMonth()
{
    for (int y = 1400; y < 1410; ++y)
        for (int m = 1; m <= 12; ++m)
            if (fromJalali(y, m, 1).dayOfWeek() == Qt::Saturday)
                return fromJalali(y, m, 1);
    return {};
}

JalaliCalendar *openCalendar(test::PageHost &host, CalendarSystem system = CalendarSystem::jalali())
{
    auto *layout = new QVBoxLayout(&host);
    auto *calendar = new JalaliCalendar(system, &host);
    layout->addWidget(calendar);
    layout->addStretch();
    host.show();
    test::drainEvents();
    return calendar;
}

QString accessibleDay(JalaliCalendar *calendar, int index)
{
    QAccessibleInterface *me = QAccessible::queryAccessibleInterface(calendar);
    const int own = me->childCount() - int(calendar->cells().size());
    return me->child(own + index)->text(QAccessible::Name);
}

} // namespace

TEST(CalendarGrid, TheJalaliMonthIsSixWeeksFromTheSaturdayOnOrBeforeThe1st)
{
    const QDate sat = firstSaturdayMonth();
    ASSERT_TRUE(sat.isValid());
    const QList<CalendarCell> cells = calendarCells(CalendarSystem::jalali(), sat.addDays(10), CalendarFormat::month);
    ASSERT_EQ(cells.size(), 42);
    EXPECT_EQ(cells.first().date, sat);
    // the grid is the one of the Jalali helpers, neighbouring months dimmed
    const JalaliYmd j = toJalali(sat);
    const QList<JalaliMonthCell> expected = jalaliMonthGrid(j.year, j.month);
    for (int i = 0; i < 42; ++i) {
        EXPECT_EQ(cells.at(i).date, expected.at(i).date) << i;
        EXPECT_EQ(cells.at(i).inMonth, expected.at(i).inMonth) << i;
    }
    EXPECT_FALSE(cells.last().inMonth);

    const QDate esfand = fromJalali(1404, 12, 5);
    const QList<CalendarCell> march = calendarCells(CalendarSystem::jalali(), esfand, CalendarFormat::month);
    const QList<JalaliMonthCell> helper = jalaliMonthGrid(1404, 12);
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(march.at(i).date, helper.at(i).date) << i;
}

TEST(CalendarGrid, AWeekRowThatCrossesIntoTheNextMonthDimsIt)
{
    // the last days of Farvardin 1405 and the first of Ordibehesht
    const QDate endOfMonth = fromJalali(1405, 1, 31);
    const QList<CalendarCell> week = calendarCells(CalendarSystem::jalali(), endOfMonth, CalendarFormat::week);
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first().date.dayOfWeek(), Qt::Saturday);
    for (const CalendarCell &cell : week)
        EXPECT_EQ(cell.inMonth, toJalali(cell.date).month == 1) << cell.date.toString().toStdString();
    EXPECT_EQ(calendarCells(CalendarSystem::jalali(), endOfMonth, CalendarFormat::twoWeeks), week);
}

TEST(CalendarGrid, StepsByMonthsAndByWeeks)
{
    EXPECT_EQ(calendarStep(CalendarSystem::jalali(), fromJalali(1404, 12, 20), CalendarFormat::month, 1),
              fromJalali(1405, 1, 1));
    EXPECT_EQ(calendarStep(CalendarSystem::jalali(), fromJalali(1405, 1, 20), CalendarFormat::month, -1),
              fromJalali(1404, 12, 1));
    const QDate wednesday(2026, 3, 4);
    ASSERT_EQ(wednesday.dayOfWeek(), Qt::Wednesday);
    EXPECT_EQ(calendarStep(CalendarSystem::jalali(), wednesday, CalendarFormat::week, 1), QDate(2026, 3, 11));
    EXPECT_EQ(calendarStep(CalendarSystem::jalali(), wednesday, CalendarFormat::twoWeeks, -1), QDate(2026, 2, 25));
    EXPECT_EQ(toggledFormat(CalendarFormat::twoWeeks), CalendarFormat::month);
    EXPECT_EQ(toggledFormat(CalendarFormat::month), CalendarFormat::week);
}

TEST(CalendarGrid, TheGregorianMonthStartsOnSunday)
{
    const QList<CalendarCell> cells =
        calendarCells(CalendarSystem::gregorianFromSunday(), QDate(2026, 3, 18), CalendarFormat::month);
    ASSERT_EQ(cells.size(), 42);
    EXPECT_EQ(cells.first().date, QDate(2026, 3, 1)); // 1 March 2026 is a Sunday
    EXPECT_EQ(calendarStep(CalendarSystem::gregorianFromSunday(), QDate(2026, 1, 31), CalendarFormat::month, 1),
              QDate(2026, 2, 1));
    EXPECT_EQ(calendarWeekdayLetters(CalendarSystem::jalali(), QLocale(QLocale::English)).first(), QStringLiteral("ش"));
    EXPECT_EQ(calendarWeekdayLetters(CalendarSystem::gregorianFromSunday(), QLocale(QLocale::English)).first(), "S");
}

TEST(CalendarGrid, VisitCountsPastNinetyNineReadNinetyNinePlus)
{
    EXPECT_EQ(visitCountText(7, false), "7");
    EXPECT_EQ(visitCountText(120, false), "99+");
    EXPECT_EQ(visitCountText(120, true), QStringLiteral("۹۹+"));
    EXPECT_EQ(visitCountText(99, true), QStringLiteral("۹۹"));
}

TEST(JalaliCalendar, DaysAreAccessibleWithTheirDateAndSpokenCount)
{
    for (const char *language : {"fa", "en"}) {
        SCOPED_TRACE(language);
        const bool fa = QLatin1String(language) == QLatin1String("fa");
        test::PageHost host(QString::fromLatin1(language), QSize(420, 520));
        JalaliCalendar *calendar = openCalendar(host);
        const QDate day = fromJalali(1405, 1, 10);
        calendar->setFocusedDate(day);
        calendar->setSelectedDate(day);
        calendar->setVisitCounts([day](const QDate &d) { return d == day ? 120 : 0; });
        int index = -1;
        for (int i = 0; i < calendar->cells().size(); ++i)
            if (calendar->cells().at(i).date == day)
                index = i;
        ASSERT_GE(index, 0);
        const QString name = accessibleDay(calendar, index);
        EXPECT_TRUE(name.endsWith(fa ? QStringLiteral("۱۲۰ نوبت") : QStringLiteral("120 appointments")))
            << name.toStdString();
        EXPECT_FALSE(accessibleDay(calendar, index + 1).contains(fa ? QStringLiteral("نوبت") : QStringLiteral("appoint")));
        EXPECT_EQ(calendar->title(), jalaliMonthYear(day));
        EXPECT_EQ(calendar->formatButton()->text(), fa ? QStringLiteral("هفته") : QStringLiteral("Week"));
        test::renderToPng(&host, QStringLiteral("jalali_calendar_month_%1").arg(QString::fromLatin1(language)),
                          host.size());
    }
}

TEST(JalaliCalendar, TheWeekFormatsUseTheWeekWordingAndTheToggleAsksForTheMonth)
{
    test::PageHost host(QStringLiteral("en"), QSize(420, 300));
    JalaliCalendar *calendar = openCalendar(host);
    calendar->setFormat(CalendarFormat::twoWeeks);
    EXPECT_EQ(calendar->cells().size(), 7);
    EXPECT_EQ(calendar->previousButton()->toolTip(), "Previous week");
    EXPECT_EQ(calendar->nextButton()->toolTip(), "Next week");
    EXPECT_EQ(calendar->formatButton()->text(), "Month");
    std::optional<CalendarFormat> asked;
    QObject::connect(calendar, &JalaliCalendar::formatToggled, [&](CalendarFormat f) { asked = f; });
    calendar->formatButton()->click();
    EXPECT_EQ(asked, CalendarFormat::month);
}

TEST(JalaliCalendar, ArrowKeysMoveTheFocusAndEnterPicks)
{
    test::PageHost host(QStringLiteral("fa"), QSize(420, 520));
    JalaliCalendar *calendar = openCalendar(host);
    const QDate day = fromJalali(1405, 1, 10);
    calendar->setFocusedDate(day);
    calendar->setFocus();
    std::optional<QDate> picked;
    QObject::connect(calendar, &JalaliCalendar::dayTapped, [&](const QDate &d, const QDate &) { picked = d; });
    // right to left: the left arrow goes on to the next day
    QTest::keyClick(calendar, Qt::Key_Left);
    QTest::keyClick(calendar, Qt::Key_Down);
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(picked, day.addDays(8));
    // a tap picks the day under it
    picked.reset();
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->cellRect(3).center());
    EXPECT_EQ(picked, calendar->cells().at(3).date);
}

TEST(JalaliCalendar, TodayThatIsSelectedIsDrawnInTheSelectedColours)
{
    test::PageHost host(QStringLiteral("fa"), QSize(420, 520));
    JalaliCalendar *calendar = openCalendar(host);
    const QDate day = fromJalali(1405, 1, 10);
    calendar->setFocusedDate(day);
    calendar->setToday(day);
    calendar->setSelectedDate(day);
    int index = 0;
    while (calendar->cells().at(index).date != day)
        ++index;
    const QImage image = calendar->grab().toImage();
    const QRect r = calendar->cellRect(index);
    // just inside the circle's edge, clear of the number
    const QColor edge = image.pixelColor(r.center().x(), r.center().y() + tokens::size::dayCircle / 2 - 3);
    EXPECT_EQ(edge.name(), Theme::mc(calendar).brand.name());
}

TEST(BookingDateDialog, PersianPicksAnyDayAndConfirmAnswersMidnight)
{
    test::PageHost host(QStringLiteral("fa"), QSize(700, 800));
    host.show();
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
    auto asking = pickAppointmentDate(&host, QDateTime(fromJalali(1390, 5, 3), QTime(14, 30)), now);
    test::drainEvents();
    auto *dialog = dynamic_cast<JalaliBookingDateDialog *>(ModalLayer::of(&host).top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selected(), fromJalali(1390, 5, 3));
    test::renderToPng(&host, QStringLiteral("booking_date_dialog_month_fa"), host.size());
    dialog->todayButton()->click();
    EXPECT_EQ(dialog->selected(), now.date());
    EXPECT_EQ(ModalLayer::of(&host).top(), dialog); // still open
    dialog->calendar()->formatButton()->click();
    EXPECT_EQ(dialog->calendar()->format(), CalendarFormat::week);
    test::renderToPng(&host, QStringLiteral("booking_date_dialog_week_fa"), host.size());
    const QDate first = dialog->calendar()->cells().first().date;
    QTest::mouseClick(dialog->calendar(), Qt::LeftButton, {}, dialog->calendar()->cellRect(0).center());
    dialog->confirmButton()->click();
    const std::optional<QDateTime> picked = test::run(std::move(asking));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, QDateTime(first, QTime(0, 0)));
}

TEST(BookingDateDialog, EnglishIsBoundedAndCancelAnswersNothing)
{
    test::PageHost host(QStringLiteral("en"), QSize(700, 800));
    host.show();
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
    auto asking = pickAppointmentDate(&host, QDateTime(QDate(2015, 4, 9), QTime(9, 0)), now);
    test::drainEvents();
    auto *dialog = dynamic_cast<BoundedDateDialog *>(ModalLayer::of(&host).top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->calendar()->minimumDate(), QDate(2015, 1, 1));
    EXPECT_EQ(dialog->calendar()->maximumDate(), QDate(2056, 12, 31));
    EXPECT_EQ(dialog->calendar()->selectedDate(), QDate(2015, 4, 9));
    test::renderToPng(&host, QStringLiteral("booking_date_dialog_en"), host.size());
    ModalLayer::of(&host).dismissTop();
    EXPECT_FALSE(test::run(std::move(asking)).has_value());
}
