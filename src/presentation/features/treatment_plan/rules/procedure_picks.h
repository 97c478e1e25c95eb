#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/treatment_plan.h"
#include "presentation/features/treatment_plan/rules/material_picks.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace orvik {

// One procedure chosen in the picker: it becomes one plan line. "CUSTOM" is a one-off service the
// catalogue does not keep.
struct PickedProcedure {
    QString code;
    QString name; // the line's description
    double fee = 0;
    std::optional<int> tooth;
    QList<MaterialPick> materials;
};

inline const QString kOneOffServiceCode = QStringLiteral("CUSTOM");
inline const QString kUsageCountsPreference = QStringLiteral("procedure_usage_counts_v1");

// A letter of the Arabic script (digits are not letters).
bool hasArabicScriptLetter(const QString &text);
// Money inside a Persian sentence: wrapped in a left-to-right isolate when it holds no Arabic-script letter,
// so "$۱۲۰" is not split by the sentence around it.
QString inlineMoney(const QString &money, bool persian);

// The fee typed in the detail dialog: blank is 0; a finite amount of 0 or more; none for anything else.
std::optional<double> typedDetailFee(const QString &text);
// The price box is offered for a typed fee above 0 that differs from the stored one; it starts ticked only
// when there is no stored price, and the user's own tick wins.
bool offerSavePrice(bool canSavePrice, std::optional<double> typed, std::optional<double> stored);
bool savePriceChosen(bool canSavePrice, std::optional<double> typed, std::optional<double> stored,
                     std::optional<bool> choice);

// The teeth in chart order: upper permanent 18-11, 21-28, upper primary 55-51, 61-65, lower primary
// 85-81, 71-75, lower permanent 48-41, 31-38.
QList<int> teethInChartOrder(const QSet<int> &teeth);

// One row of the tooth grid, always laid left to right: its cells (none: a blank slot), the space above it,
// and, on a wide grid, the slot after which the midline gap stands (-1: none).
struct ToothGridRow {
    QList<std::optional<int>> cells;
    int midlineAfter = -1;
    bool newArch = false; // the first row of an arch
    bool primary = false;
    bool operator==(const ToothGridRow &) const = default;
};
// Each arch's halves padded to 8 cells towards the midline; wide: one row an arch, else two.
QList<ToothGridRow> toothGridRows(bool wide, bool showPrimary);

// The picker's use counts: numbers truncated to whole counts, other values dropped; none for text that
// is no JSON object.
std::optional<QHash<QString, int>> decodeUsageCounts(const std::optional<QString> &text);
QString encodeUsageCounts(const QHash<QString, int> &counts);

// The picker's list, as sections.
struct ProcedureListSection {
    enum class Kind { frequent, category, flat } kind = Kind::flat;
    std::optional<ProcedureCategory> category;
    QList<DentalProcedure> procedures;
};
// Frequent first (only with no query and no category), then the results grouped by category (no query, no
// category) or flat; no section at all when nothing matches.
QList<ProcedureListSection> procedureListSections(const ProcedureCatalog &catalog, const QString &query,
                                                  std::optional<ProcedureCategory> category,
                                                  const QHash<QString, int> &useCounts,
                                                  const QList<ProcedureCategory> &focus);

// The lines and their materials (by line id, only lines that have some) for the picks, in pick order:
// "Planned", "Undecided", visit 1, sequence from firstOrder.
struct PlanItemsBuilt {
    QList<TreatmentPlanItem> items;
    QMap<QString, QList<TreatmentMaterial>> materials;
};
PlanItemsBuilt buildPlanItems(const QString &planId, const QList<PickedProcedure> &picks, int firstOrder);

// The fee each code is to keep as the clinic's price: the later pick of a code wins.
QList<std::pair<QString, double>> learnedFees(const QList<PickedProcedure> &learned);

} // namespace orvik

namespace orvik {

// The detail dialog's grid takes one row an arch, and its content may grow, on a window this wide.
bool detailGridWide(int windowWidth, bool toothSpecific);
// The widest the detail dialog's content grows.
int detailContentMax(int windowWidth, bool toothSpecific);
// Below this window width the dialog keeps close to the window's edges.
bool detailOnNarrowWindow(int windowWidth);
// The dialog's width: its content's widest with the dialog's own margins, kept inside the window's edges.
int detailDialogWidth(int windowWidth, bool toothSpecific, int margins);

} // namespace orvik
