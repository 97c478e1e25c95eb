#include "core/theme/window_size_class.h"

#include <algorithm>
#include <cmath>

namespace orvik {

WindowSizeClass windowSizeClassFor(double width)
{
    if (std::isnan(width))
        return WindowSizeClass::extraLarge;
    if (width < 600)
        return WindowSizeClass::compact;
    if (width < 840)
        return WindowSizeClass::medium;
    if (width < 1200)
        return WindowSizeClass::expanded;
    if (width < 1600)
        return WindowSizeClass::large;
    return WindowSizeClass::extraLarge;
}

bool showsTwoPanes(double width)
{
    return windowSizeClassFor(width) >= WindowSizeClass::expanded;
}

int columnsFor(double width, double minTileWidth, int maxColumns)
{
    if (!std::isfinite(width) || width <= 0 || !(minTileWidth > 0))
        return 1;
    const double whole = std::floor(width / minTileWidth);
    return static_cast<int>(std::clamp(whole, 1.0, static_cast<double>(std::max(1, maxColumns))));
}

} // namespace orvik
