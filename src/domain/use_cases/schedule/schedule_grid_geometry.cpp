#include "domain/use_cases/schedule/schedule_grid_geometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace orvik {

namespace {

constexpr int kMinDrawnMinutes = 20;
constexpr int kDayMinutes = 1440;

int floorDiv(int a, int b)
{
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}
int ceilDiv(int a, int b)
{
    return -floorDiv(-a, b);
}

// Clamped into [lo, hi], the lower bound checked first.
int clampInto(int x, int lo, int hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

// A block drawn from `start` to `end` kept inside the window, pulled up to keep up to 20 minutes.
GridSlot keepInWindow(int start, int end, int w0, int w1)
{
    if (end > w1) {
        end = w1;
        if (start > w1 - kMinDrawnMinutes)
            start = std::max(w1 - kMinDrawnMinutes, w0);
    }
    return {start, end};
}

bool lanesOverlap(const GridLane &a, const GridLane &b)
{
    const long long i = a.index, n = a.count, j = b.index, m = b.count;
    return i * m < (j + 1) * n && j * n < (i + 1) * m;
}

} // namespace

QString GridSlot::toString() const
{
    return QStringLiteral("GridSlot(%1, %2)").arg(startMin).arg(endMin);
}

QString GridLane::toString() const
{
    return QStringLiteral("GridLane(%1 of %2)").arg(index).arg(count);
}

GridSlot dayGridWindow(int dayStartMin, int dayEndMin, const QList<GridSlot> &spans)
{
    int start = dayStartMin;
    int end = dayEndMin;
    for (const GridSlot &s : spans) {
        const int sEnd = std::max(s.endMin, s.startMin + kMinDrawnMinutes);
        start = std::min(start, floorDiv(s.startMin, 60) * 60);
        end = std::max(end, ceilDiv(sEnd, 60) * 60);
    }
    start = std::max(start, 0);
    end = std::min(end, kDayMinutes);
    if (start >= end) {
        end = start + 60;
        if (end > kDayMinutes)
            return {kDayMinutes - 60, kDayMinutes};
    }
    return {start, end};
}

QList<GridSlot> outsideHoursSpans(int openMin, int closeMin, int windowStartMin, int windowEndMin)
{
    QList<GridSlot> out;
    if (windowStartMin < openMin)
        out.append({windowStartMin, std::min(openMin, windowEndMin)});
    if (closeMin < windowEndMin)
        out.append({std::max(closeMin, windowStartMin), windowEndMin});
    return out;
}

QList<GridLane> packLanes(const QList<GridSlot> &spans)
{
    const int n = static_cast<int>(spans.size());
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (spans[a].startMin != spans[b].startMin)
            return spans[a].startMin < spans[b].startMin;
        return spans[a].endMin > spans[b].endMin;
    });

    QList<GridLane> lanes(n, GridLane{0, 1});
    std::vector<int> cluster;
    std::vector<int> laneEnds;
    int clusterEnd = -1;
    const auto closeCluster = [&] {
        for (int i : cluster)
            lanes[i].count = static_cast<int>(laneEnds.size());
        cluster.clear();
        laneEnds.clear();
    };
    for (int i : order) {
        const int s = spans[i].startMin;
        const int e = spans[i].endMin > s ? spans[i].endMin : s + 1;
        if (!cluster.empty() && s >= clusterEnd)
            closeCluster();
        int lane = 0;
        while (lane < static_cast<int>(laneEnds.size()) && laneEnds[lane] > s)
            ++lane;
        if (lane == static_cast<int>(laneEnds.size()))
            laneEnds.push_back(e);
        else
            laneEnds[lane] = e;
        lanes[i].index = lane;
        clusterEnd = cluster.empty() ? e : std::max(clusterEnd, e);
        cluster.push_back(i);
    }
    if (!cluster.empty())
        closeCluster();
    return lanes;
}

QList<GridBlock> layoutColumnBlocks(const QList<GridSlot> &spans, int windowStartMin, int windowEndMin)
{
    const int w0 = windowStartMin;
    const int w1 = windowEndMin;
    QList<GridSlot> first;
    QList<GridSlot> forLanes;
    for (const GridSlot &s : spans) {
        const int start = clampInto(s.startMin, w0, w1);
        const GridSlot drawn = keepInWindow(start, std::max(start + kMinDrawnMinutes, s.endMin), w0, w1);
        first.append(drawn);
        forLanes.append({drawn.startMin, s.endMin});
    }
    const QList<GridLane> lanes = packLanes(forLanes);

    QList<GridBlock> blocks;
    for (int i = 0; i < spans.size(); ++i) {
        std::optional<int> nextAcross;
        for (int j = 0; j < spans.size(); ++j) {
            if (j == i || first[j].startMin <= first[i].startMin || !lanesOverlap(lanes[i], lanes[j]))
                continue;
            if (!nextAcross || first[j].startMin < *nextAcross)
                nextAcross = first[j].startMin;
        }
        const GridSlot &s = spans[i];
        const int start = clampInto(s.startMin, w0, w1);
        int end = std::max(start + kMinDrawnMinutes, s.endMin);
        if (nextAcross)
            end = std::min(end, std::max({*nextAcross, s.endMin, start}));
        blocks.append({keepInWindow(start, end, w0, w1), lanes[i]});
    }
    return blocks;
}

int linesThatFit(const QList<double> &lineHeights, double available)
{
    if (lineHeights.isEmpty())
        return 0;
    double total = 0;
    int count = 0;
    for (double h : lineHeights) {
        total += h;
        if (count > 0 && total > available + 0.01)
            break;
        ++count;
    }
    return count;
}

int DayGridGeometry::snap(double minutes)
{
    // far beyond any day, kept finite so the conversion to int stays defined
    const double steps = std::clamp(std::round(minutes / snapMinutes), -1.0e6, 1.0e6);
    return static_cast<int>(std::isnan(steps) ? 0.0 : steps) * snapMinutes;
}

GridSlot DayGridGeometry::move(const GridSlot &slot, double dy) const
{
    const int duration = slot.endMin - slot.startMin;
    const int start =
        clampInto(snap(slot.startMin + dy / pixelsPerMinute), startMin, std::max(startMin, endMin - duration));
    return {start, start + duration};
}

GridSlot DayGridGeometry::resizeEnd(const GridSlot &slot, double dy) const
{
    const int end =
        clampInto(snap(slot.endMin + dy / pixelsPerMinute), std::min(slot.startMin + minMinutes, endMin), endMin);
    return {slot.startMin, end};
}

int DayGridGeometry::snappedStartForY(double y) const
{
    return clampInto(snap(startMin + y / pixelsPerMinute), startMin, endMin);
}

} // namespace orvik
