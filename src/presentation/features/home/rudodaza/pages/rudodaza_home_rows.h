#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The finished rows and tiles the home's views show: texts and numbers made by the presenter, actions added by
// the gates. No widget here.
namespace orvik {

enum class RudodazaChipStatus { booked, inChair, completed, confirmed, unconfirmed, arrived };

struct RudodazaQueueRowData {
    QString rank; // "01" … "05"
    QString title;
    QString subtitle;
    std::optional<QString> amount;
    QString actionLabel;
    std::function<void()> onAction;
};

struct RudodazaUpNextRowData {
    QString name;
    QString detail;
    RudodazaChipStatus status = RudodazaChipStatus::unconfirmed;
    QString statusLabel;
    std::function<void()> onTap; // none: the row does not react
};

struct RudodazaWeekDayData {
    QString label;
    double fill = 0;
};

struct RudodazaDeltaData {
    bool up = true;
    QString text;
};

// One KPI tile: a sparkline of the points, the aging bar, or no picture.
struct RudodazaKpiTileData {
    enum class Visual { none, sparkline, aging };
    QString label;
    QString value;
    std::optional<QString> sub;
    std::optional<RudodazaDeltaData> delta;
    Visual visual = Visual::none;
    QList<double> points;
};

} // namespace orvik
