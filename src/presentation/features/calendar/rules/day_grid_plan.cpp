#include "presentation/features/calendar/rules/day_grid_plan.h"

#include "domain/entities/visit_status.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

constexpr int kDayMinutes = 1440;
constexpr double kHeaderTextPad = 4;

bool overlaps(const GridSlot &a, const GridSlot &b)
{
    return a.startMin < b.endMin && b.startMin < a.endMin;
}

GridSlot clipped(const GridSlot &span, const GridSlot &window)
{
    return {std::max(span.startMin, window.startMin), std::min(span.endMin, window.endMin)};
}

} // namespace

GridSlot daySlotOf(const Appointment &appointment)
{
    const QTime t = appointment.startTime.time();
    const int start = t.hour() * 60 + t.minute();
    const qint64 minutes = std::max<qint64>(0, appointment.startTime.secsTo(appointment.endTime) / 60);
    return {start, static_cast<int>(std::min<qint64>(start + minutes, kDayMinutes))};
}

bool isOffVisit(const Appointment &appointment)
{
    const auto off = [](const QString &s) { return s == VisitStatus::cancelled || s == VisitStatus::noShow; };
    return off(VisitStatus::normalize(appointment.visitStatus)) || off(VisitStatus::normalize(appointment.status));
}

QString offStatusOf(const Appointment &appointment)
{
    const QString visit = VisitStatus::normalize(appointment.visitStatus);
    if (visit == VisitStatus::cancelled || visit == VisitStatus::noShow)
        return visit;
    return VisitStatus::normalize(appointment.status);
}

QDateTime dayGridDateAtMinute(const QDate &date, int minute)
{
    if (minute >= kDayMinutes)
        return date.addDays(1).startOfDay();
    return QDateTime(date, QTime(minute / 60, minute % 60));
}

QString appointmentPatientName(const Appointment &appointment, const QString &fallback)
{
    if (!appointment.patient)
        return fallback;
    return appointment.patient->firstName + QLatin1Char(' ') + appointment.patient->lastName;
}

QList<int> DayGridPlan::focusOrder() const
{
    QList<int> order;
    for (int i = 0; i < blocks.size(); ++i)
        if (!blocks.at(i).inert)
            order << i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const DayGridBlock &x = blocks.at(a);
        const DayGridBlock &y = blocks.at(b);
        if (x.column != y.column)
            return x.column < y.column;
        if (x.drawn.startMin != y.drawn.startMin)
            return x.drawn.startMin < y.drawn.startMin;
        return x.lane.index < y.lane.index;
    });
    return order;
}

DayGridPlan planDayGrid(const QDate &date, const QList<Appointment> &appointments, const DayGridClinic &clinic,
                        const std::function<double(const QString &chair)> &unlistedHeaderHeight)
{
    DayGridPlan plan;
    QList<GridSlot> daySlots;
    daySlots.reserve(appointments.size());
    for (const Appointment &a : appointments)
        daySlots << daySlotOf(a);
    const int openMin = clinic.day.dayStartHour * 60;
    const int closeMin = clinic.day.dayEndHour * 60;
    plan.window = dayGridWindow(openMin, closeMin, daySlots);
    plan.gridHeight = (plan.window.endMin - plan.window.startMin) * DayGridGeometry::pixelsPerMinute;
    for (int h = (plan.window.startMin + 59) / 60; h * 60 <= plan.window.endMin; ++h)
        plan.hours << h;
    plan.normallyClosed = clinic.worksOn && !clinic.worksOn(date.dayOfWeek());

    QList<DayGridChair> chairs;
    QSet<QString> listed;
    for (const QString &name : clinic.chairs) {
        if (listed.contains(name))
            continue;
        listed.insert(name);
        chairs << DayGridChair{name, true};
    }
    QStringList unlisted;
    for (const Appointment &a : appointments)
        if (!listed.contains(a.operatoryId) && !unlisted.contains(a.operatoryId))
            unlisted << a.operatoryId;
    std::sort(unlisted.begin(), unlisted.end());
    for (const QString &name : unlisted) {
        chairs << DayGridChair{name, false};
        if (unlistedHeaderHeight)
            plan.headerHeight = std::max(plan.headerHeight, std::ceil(unlistedHeaderHeight(name) + kHeaderTextPad));
    }

    const std::optional<DayMinutes> breakSpan = clinic.day.breakSpan();
    double x = 0;
    for (int c = 0; c < chairs.size(); ++c) {
        DayGridColumn column;
        column.chair = chairs.at(c);
        QList<int> live, off;
        for (int i = 0; i < appointments.size(); ++i)
            if (appointments.at(i).operatoryId == column.chair.name)
                (isOffVisit(appointments.at(i)) ? off : live) << i;
        const auto layout = [&](const QList<int> &group) {
            QList<GridSlot> spans;
            for (int i : group)
                spans << daySlots.at(i);
            return layoutColumnBlocks(spans, plan.window.startMin, plan.window.endMin);
        };
        const QList<GridBlock> liveBlocks = layout(live);
        const QList<GridBlock> offBlocks = layout(off);
        int lanes = 1;
        for (const GridBlock &b : liveBlocks + offBlocks)
            lanes = std::max(lanes, b.lane.count);
        column.x = x;
        column.width = std::max(lanes * dayGrid::laneWidth + dayGrid::columnPad, dayGrid::columnMin);
        x += column.width;

        if (column.chair.listed) {
            if (breakSpan)
                column.shaded << clipped({breakSpan->startMin, breakSpan->endMin}, plan.window);
            column.shaded << outsideHoursSpans(openMin, closeMin, plan.window.startMin, plan.window.endMin);
        } else {
            column.shaded << plan.window;
        }
        column.shaded.removeIf([](const GridSlot &s) { return s.endMin <= s.startMin; });

        const auto place = [&](const QList<int> &group, const QList<GridBlock> &drawn, bool ghost) {
            for (int k = 0; k < group.size(); ++k) {
                DayGridBlock block;
                block.appointment = group.at(k);
                block.column = c;
                block.slot = daySlots.at(group.at(k));
                block.drawn = drawn.at(k).drawn;
                block.lane = drawn.at(k).lane;
                block.ghost = ghost;
                if (ghost)
                    for (int l : live)
                        block.inert = block.inert || overlaps(block.slot, daySlots.at(l));
                const double laneWidth = (column.width - dayGrid::columnPad) / block.lane.count;
                const double width = laneWidth - (block.lane.count >= 2 ? 2 : 0);
                block.box = QRectF(block.lane.index * laneWidth + dayGrid::columnPad / 2,
                                   plan.yOfMinute(block.drawn.startMin), width,
                                   (block.drawn.endMin - block.drawn.startMin) * DayGridGeometry::pixelsPerMinute);
                column.paintOrder << int(plan.blocks.size());
                plan.blocks << block;
            }
        };
        place(off, offBlocks, true);
        place(live, liveBlocks, false);
        plan.columns << column;
    }
    plan.rowWidth = x;
    return plan;
}

QRectF draggedBox(const DayGridPlan &plan, const DayGridBlock &block, bool resizing, double dy)
{
    QRectF box = block.box;
    if (!resizing) {
        box.moveTop(std::clamp(box.top() + dy, 0.0, std::max(plan.gridHeight - box.height(), 0.0)));
        return box;
    }
    const double low = std::min(box.height(), dayGrid::shortestDrawnMinutes * DayGridGeometry::pixelsPerMinute);
    const double high = std::max(plan.gridHeight - box.top(), low);
    const double real = (block.slot.endMin - block.slot.startMin) * DayGridGeometry::pixelsPerMinute;
    box.setHeight(std::clamp(real + dy, low, high));
    return box;
}

} // namespace orvik
