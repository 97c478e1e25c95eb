#pragma once

#include "data/analytics/operations_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orvik {

class TodayTexts;

enum class DayHeadline { noneScheduled, allFellThrough, complete, progress };

// How far the day has got. booked = seen + inChair + waiting + stillToCome + notArrived.
struct DayPulse {
    int total = 0;
    int booked = 0;
    int seen = 0;
    int inChair = 0;
    int waiting = 0;
    int stillToCome = 0;
    int notArrived = 0;
    std::chrono::milliseconds longestWait{0};

    bool isComplete() const { return booked > 0 && seen == booked; }
    // from 15 whole minutes on
    bool waitIsLong() const;
    int longestWaitMinutes() const;
    DayHeadline headline() const;
    bool operator==(const DayPulse &) const = default;
};

// The follow-up worklists, in declaration order.
enum class TodayAlertKey {
    overdueReminders,
    urgentRequests,
    remindersDueToday,
    unconfirmedSoon,
    recallsDue,
    waitingRequests,
    labCasesDue,
    lowStockItems,
    birthdaysSoon,
    insuranceExpiring,
};

struct TodayAlert {
    TodayAlertKey key = TodayAlertKey::overdueReminders;
    int count = 0;
    QString route;
    bool opensSheet = false; // the insurance-expiring sheet instead of a page
    bool urgent = false;
    bool operator==(const TodayAlert &) const = default;
};

// The rules of the Today page over a board and a time; no state, no reads, no timers.
class TodayView {
public:
    using LocationCheck = std::function<bool(const QString &location)>;

    static DayPulse pulse(const TodayBoard &board, const QDateTime &now);
    // Declined, or still not in 30 minutes after the start.
    static bool isNotArriving(const TodayAppointment &appointment, const QDateTime &now);
    // The alerts whose page the member may open: urgent with a count, then others with a count, then the
    // empty ones, each group in table order.
    static QList<TodayAlert> alerts(const TodayBoard &board, const LocationCheck &allows = defaultCheck());
    static bool allClear(const TodayBoard &board, const LocationCheck &allows = defaultCheck());
    static QList<TodayAppointment> schedule(const TodayBoard &board);
    // The position of the first visit starting after now; the length when none does.
    static int nowLineIndex(const QList<TodayAppointment> &schedule, const QDateTime &now);
    // Only while some visit has started and some lies ahead.
    static bool showsNowLine(const QList<TodayAppointment> &schedule, const QDateTime &now);
    static bool dayRolledOver(const QDateTime &openedOn, const QDateTime &now);

    // Access::allowsLocation
    static LocationCheck defaultCheck();
};

QString dayHeadlineText(const TodayTexts &texts, const DayPulse &pulse);

// What the page shows of the rules' values.
QString todayAlertLabel(const TodayTexts &texts, TodayAlertKey key);
// The name of the alert's glyph in the icon font.
QString todayAlertIconName(TodayAlertKey key);
// The timeline's time column: 62 at text scale 1, growing with the scale up to 1.6 (99.2).
double todayRailWidth(double textScale);
// "09:05", with Persian digits in Persian.
QString todayTimeOfDay(const QDateTime &time, bool persian);
// The operatory (in local digits) and the provider, joined as the language joins parts.
QString todayVisitPlace(const TodayAppointment &visit, bool persian);
// The wait shown on a visit's row: only while arrived or in chair, with an arrival time.
std::optional<int> todayRowWaitMinutes(const TodayAppointment &visit, const QDateTime &now);

} // namespace orvik
