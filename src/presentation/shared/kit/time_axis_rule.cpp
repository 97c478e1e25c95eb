#include "presentation/shared/kit/time_axis_rule.h"

#include "core/utils/digits.h"

#include <algorithm>
#include <cmath>

namespace orvik {

RibbonWindow RibbonWindow::hours(int startHour, int endHour)
{
    const int start = std::clamp(startHour, 0, 23);
    const int end = std::clamp(endHour, 0, 24);
    return RibbonWindow{start * 60, start < end ? end * 60 : start * 60 + 60};
}

QList<int> ribbonHourTicks(const RibbonWindow &window)
{
    const int startHour = static_cast<int>(std::floor(window.startMinute / 60.0));
    const int endHour = static_cast<int>(std::ceil(window.endMinute / 60.0));
    const int span = std::max(0, endHour - startHour);
    int step = 1;
    while (span / step + 1 > 10)
        ++step;
    QList<int> ticks;
    for (int h = startHour; h <= endHour; h += step)
        ticks << h;
    if (ticks.isEmpty() || ticks.last() != endHour)
        ticks << endHour;
    return ticks;
}

QList<AxisLabel> timeAxisLabels(const RibbonWindow &window, std::optional<double> nowFraction, double width,
                                bool rightToLeft, bool persian)
{
    const QList<int> ticks = ribbonHourTicks(window);
    const double span = std::max(1, window.endMinute - window.startMinute);
    QList<AxisLabel> labels;
    for (int i = 0; i < ticks.size(); ++i) {
        const int h = ticks.at(i);
        const double f = std::clamp((h * 60 - window.startMinute) / span, 0.0, 1.0);
        if (nowFraction && std::abs(f - *nowFraction) < 0.03)
            continue;
        const bool first = i == 0;
        const bool last = i == ticks.size() - 1;
        AxisLabel label;
        label.hour = h;
        const QString number = QString::number(h) + (first || last ? QStringLiteral(":00") : QString());
        label.text = persian ? faDigits(number) : number;
        if (first) {
            label.anchor = AxisLabel::Anchor::start;
            label.x = rightToLeft ? width : 0;
        } else if (last) {
            label.anchor = AxisLabel::Anchor::end;
            label.x = rightToLeft ? 0 : width;
        } else {
            label.anchor = AxisLabel::Anchor::centre;
            label.x = rightToLeft ? (1.0 - f) * width : f * width;
        }
        labels << label;
    }
    return labels;
}

} // namespace orvik
