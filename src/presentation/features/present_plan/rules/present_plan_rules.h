#pragma once

#include "domain/use_cases/chart/chart_presentation.h"

#include <QString>

namespace orvik {

class AppLocalizations;
class ChartTexts;

// The card of planned work in plain words: "Treating the decay on the front-facing side, chewing surface".
QString planCardText(const ChartTexts &texts, const AppLocalizations &l10n, const PlanCard &card);
// A surface in words a patient knows, by the tooth it is on; other codes as they are.
QString plainSurfaceName(const ChartTexts &texts, const QString &surface, int tooth);

// The card index a step lands on: wrapped into 0 … n − 1 (−1 is the last card, n the first).
int wrapCardIndex(int index, int count);
// A card is the strip's free width less 8, at most 264 and never negative.
double planCardWidth(double available);
// Where the strip scrolls for card i: the card stands up to 40 from the start, the previous one peeking in.
double planStripScrollTarget(int index, double cardWidth, double viewport, double maxScroll);
// The Before/After switch stands in the header row from a header 600 wide; narrower, under it.
bool planSwitchInHeaderRow(int headerWidth);
// "treatment-plan.png", or "treatment-plan-after.png" while After is shown.
QString planShareFileName(bool after);
// The shared picture's size: 1600 wide, as high as the view's aspect gives (1 when it has no height).
QSize planShareSize(QSizeF view);

} // namespace orvik
