#pragma once

namespace orvik {

// The width classes of a window, in logical pixels; each lower bound belongs to its class.
enum class WindowSizeClass { compact, medium, expanded, large, extraLarge };

// Below 600 compact, below 840 medium, below 1200 expanded, below 1600 large, else (and not a number)
// extra large.
WindowSizeClass windowSizeClassFor(double width);

// Two panes from the expanded class on (840).
bool showsTwoPanes(double width);

// The columns of a grid: the whole part of width ÷ minimum tile width within 1 … maxColumns; 1 for a width
// that is infinite, not a number, zero or negative. The spacing is not subtracted.
int columnsFor(double width, double minTileWidth, int maxColumns = 4);

} // namespace orvik
