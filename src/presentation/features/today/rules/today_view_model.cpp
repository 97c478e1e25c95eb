#include "presentation/features/today/rules/today_view_model.h"

#include "domain/access/access.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "l10n/areas/today_texts.h"

#include <algorithm>
#include <array>

namespace orvik {

namespace {

constexpr qint64 kNotArrivingAfterSeconds = 30 * 60;
constexpr int kLongWaitFromMinutes = 15;

struct TodayAlertRow {
    TodayAlertKey key;
    int TodayBoard::*count;
    const char *route;
    bool urgent;
    bool opensSheet;
};

// Table order; it breaks ties when the alerts are sorted.
constexpr std::array<TodayAlertRow, 10> kAlerts{{
    {TodayAlertKey::overdueReminders, &TodayBoard::overdueReminders, "/reminders", true, false},
    {TodayAlertKey::urgentRequests, &TodayBoard::urgentRequests, "/waitlist", true, false},
    {TodayAlertKey::remindersDueToday, &TodayBoard::remindersDueToday, "/reminders", false, false},
    {TodayAlertKey::unconfirmedSoon, &TodayBoard::unconfirmedSoon, "/confirmations", false, false},
    {TodayAlertKey::recallsDue, &TodayBoard::recallsDue, "/recalls", false, false},
    {TodayAlertKey::insuranceExpiring, &TodayBoard::insuranceExpiring, "/patients/:id/insurance", false, true},
    {TodayAlertKey::waitingRequests, &TodayBoard::waitingRequests, "/waitlist", false, false},
    {TodayAlertKey::labCasesDue, &TodayBoard::labCasesDue, "/lab-cases-due", false, false},
    {TodayAlertKey::lowStockItems, &TodayBoard::lowStockItems, "/inventory", false, false},
    {TodayAlertKey::birthdaysSoon, &TodayBoard::birthdaysSoon, "/birthdays", false, false},
}};

int rank(const TodayAlert &alert)
{
    if (alert.count <= 0)
        return 2;
    return alert.urgent ? 0 : 1;
}

} // namespace

int DayPulse::longestWaitMinutes() const
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(longestWait).count());
}

bool DayPulse::waitIsLong() const
{
    return longestWaitMinutes() >= kLongWaitFromMinutes;
}

DayHeadline DayPulse::headline() const
{
    if (total == 0)
        return DayHeadline::noneScheduled;
    if (booked == 0)
        return DayHeadline::allFellThrough;
    if (isComplete())
        return DayHeadline::complete;
    return DayHeadline::progress;
}

DayPulse TodayView::pulse(const TodayBoard &board, const QDateTime &now)
{
    DayPulse pulse;
    pulse.total = static_cast<int>(board.appointments.size());
    for (const TodayAppointment &visit : board.appointments) {
        const QString status = VisitStatus::normalize(visit.visitStatus);
        if (status != VisitStatus::noShow && status != VisitStatus::cancelled)
            ++pulse.booked;
        if (status == VisitStatus::completed || status == VisitStatus::checkedOut) {
            ++pulse.seen;
        } else if (status == VisitStatus::inChair) {
            ++pulse.inChair;
        } else if (status == VisitStatus::arrived) {
            ++pulse.waiting;
            if (visit.arrivedAt && visit.arrivedAt->isValid()) {
                const std::chrono::milliseconds wait(visit.arrivedAt->msecsTo(now));
                pulse.longestWait = std::max(pulse.longestWait, wait);
            }
        } else if (status == VisitStatus::noShow || status == VisitStatus::cancelled) {
            // counted in total only
        } else if (isNotArriving(visit, now)) {
            ++pulse.notArrived;
        } else {
            ++pulse.stillToCome;
        }
    }
    return pulse;
}

bool TodayView::isNotArriving(const TodayAppointment &appointment, const QDateTime &now)
{
    const QString status = VisitStatus::normalize(appointment.visitStatus);
    if (status != VisitStatus::scheduled && status != VisitStatus::confirmed)
        return false;
    if (ConfirmationStatus::normalize(appointment.confirmationStatus) == ConfirmationStatus::declined)
        return true;
    return now >= appointment.startTime.addSecs(kNotArrivingAfterSeconds);
}

QList<TodayAlert> TodayView::alerts(const TodayBoard &board, const LocationCheck &allows)
{
    QList<TodayAlert> kept;
    for (const TodayAlertRow &spec : kAlerts) {
        TodayAlert alert{spec.key, std::max(0, board.*spec.count), QString::fromLatin1(spec.route), spec.opensSheet,
                         spec.urgent};
        if (!allows || allows(alert.route))
            kept.append(alert);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TodayAlert &a, const TodayAlert &b) { return rank(a) < rank(b); });
    return kept;
}

bool TodayView::allClear(const TodayBoard &board, const LocationCheck &allows)
{
    const QList<TodayAlert> shown = alerts(board, allows);
    return std::all_of(shown.begin(), shown.end(), [](const TodayAlert &alert) { return alert.count == 0; });
}

QList<TodayAppointment> TodayView::schedule(const TodayBoard &board)
{
    QList<TodayAppointment> ordered = board.appointments;
    std::stable_sort(ordered.begin(), ordered.end(), [](const TodayAppointment &a, const TodayAppointment &b) {
        return a.startTime < b.startTime;
    });
    return ordered;
}

int TodayView::nowLineIndex(const QList<TodayAppointment> &schedule, const QDateTime &now)
{
    for (int i = 0; i < schedule.size(); ++i)
        if (schedule.at(i).startTime > now)
            return i;
    return static_cast<int>(schedule.size());
}

bool TodayView::showsNowLine(const QList<TodayAppointment> &schedule, const QDateTime &now)
{
    if (schedule.size() <= 1)
        return false;
    const int index = nowLineIndex(schedule, now);
    return index > 0 && index < schedule.size();
}

bool TodayView::dayRolledOver(const QDateTime &openedOn, const QDateTime &now)
{
    return openedOn.toLocalTime().date() != now.toLocalTime().date();
}

TodayView::LocationCheck TodayView::defaultCheck()
{
    return [](const QString &location) { return Access::allowsLocation(location); };
}

QString dayHeadlineText(const TodayTexts &texts, const DayPulse &pulse)
{
    switch (pulse.headline()) {
    case DayHeadline::noneScheduled:
        return texts.todayNoneScheduled();
    case DayHeadline::allFellThrough:
        return texts.todayAllFellThrough();
    case DayHeadline::complete:
        return texts.todayComplete();
    case DayHeadline::progress:
        break;
    }
    return texts.todayProgress(pulse.seen, pulse.booked);
}

QString todayAlertLabel(const TodayTexts &texts, TodayAlertKey key)
{
    switch (key) {
    case TodayAlertKey::overdueReminders:
        return texts.todayAlertOverdue();
    case TodayAlertKey::urgentRequests:
        return texts.todayAlertUrgentRequests();
    case TodayAlertKey::remindersDueToday:
        return texts.todayAlertDueToday();
    case TodayAlertKey::unconfirmedSoon:
        return texts.todayAlertConfirmations();
    case TodayAlertKey::recallsDue:
        return texts.todayAlertRecalls();
    case TodayAlertKey::waitingRequests:
        return texts.todayAlertWaitlist();
    case TodayAlertKey::labCasesDue:
        return texts.todayAlertLabCasesDue();
    case TodayAlertKey::lowStockItems:
        return texts.todayAlertLowStock();
    case TodayAlertKey::birthdaysSoon:
        return texts.todayAlertBirthdays();
    case TodayAlertKey::insuranceExpiring:
        break;
    }
    return texts.todayAlertInsuranceExpiring();
}

QString todayAlertIconName(TodayAlertKey key)
{
    switch (key) {
    case TodayAlertKey::overdueReminders:
        return QStringLiteral("error_outline");
    case TodayAlertKey::urgentRequests:
        return QStringLiteral("priority_high");
    case TodayAlertKey::remindersDueToday:
        return QStringLiteral("notifications");
    case TodayAlertKey::unconfirmedSoon:
        return QStringLiteral("checklist");
    case TodayAlertKey::recallsDue:
        return QStringLiteral("calendar_today");
    case TodayAlertKey::waitingRequests:
        return QStringLiteral("event_available");
    case TodayAlertKey::labCasesDue:
        return QStringLiteral("science");
    case TodayAlertKey::lowStockItems:
        return QStringLiteral("inventory_2");
    case TodayAlertKey::birthdaysSoon:
        return QStringLiteral("star_outline");
    case TodayAlertKey::insuranceExpiring:
        break;
    }
    return QStringLiteral("shield");
}

double todayRailWidth(double textScale)
{
    constexpr double kRail = 62;
    return kRail * std::clamp(textScale, 1.0, 1.6);
}

QString todayTimeOfDay(const QDateTime &time, bool persian)
{
    return localDigits(time.toLocalTime().toString(QStringLiteral("HH:mm")), persian);
}

QString todayVisitPlace(const TodayAppointment &visit, bool persian)
{
    return joinParts({localDigits(visit.operatoryId, persian), visit.providerName.value_or(QString())}, persian);
}

std::optional<int> todayRowWaitMinutes(const TodayAppointment &visit, const QDateTime &now)
{
    const QString status = VisitStatus::normalize(visit.visitStatus);
    if ((status != VisitStatus::arrived && status != VisitStatus::inChair) || !visit.arrivedAt
        || !visit.arrivedAt->isValid())
        return std::nullopt;
    return waitMinutes(visit.arrivedAt, now);
}

} // namespace orvik
