#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/clinic_settings.h"
#include "domain/use_cases/onboarding/onboarding_checklist.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

class AppLocalizations;

// The setup checklist card's rules without widgets: the facts gathered from a settings row, which rows show
// and the texts of the header and the rows.

inline constexpr int kChecklistCollapsedRows = 3;

// The codes in use that the catalogue knows and whose fee is missing or not above 0, sorted.
QStringList unpricedServicesInUse(const QSet<QString> &codesInUse, const ProcedureCatalog &catalog);
// The catalogue has at least one fee and no service in use lacks one.
bool checklistFeesSetUp(const ProcedureCatalog &catalog, const QStringList &unpriced);

// What the facts that do not need a store read say of a settings row (none: nothing set).
struct ChecklistRowFacts {
    bool contactSet = false; // phone and address both non-blank after trimming
    bool brandingSet = false; // a brand colour or a logo address
    bool bookingEnabled = false;
    bool operator==(const ChecklistRowFacts &) const = default;
};
ChecklistRowFacts checklistRowFacts(const std::optional<ClinicSettings> &row);

// The card shows: items, not dismissed nor hidden here, and one of them not done.
bool checklistShows(const std::optional<QList<OnboardingChecklistItem>> &items, bool dismissed, bool hiddenHere);
int checklistDoneCount(const QList<OnboardingChecklistItem> &items);
// done ÷ all, 0 without items.
double checklistFraction(const QList<OnboardingChecklistItem> &items);
// The first `collapsed` items (done ones count), or all of them when expanded.
QList<OnboardingChecklistItem> checklistRowsShown(const QList<OnboardingChecklistItem> &items, bool expanded,
                                                  int collapsed = kChecklistCollapsedRows);
// "Show all" / "Show less" stands under the rows.
bool checklistHasMore(const QList<OnboardingChecklistItem> &items, int collapsed = kChecklistCollapsedRows);

// "8 of 9 done", "۸ از ۹ انجام شد".
QString checklistDoneText(const AppLocalizations &texts, const QList<OnboardingChecklistItem> &items);
// The line under a row that is not done: the task's line, or for fees while services lack a price, the
// unpriced note; empty for a done row.
QString checklistRowLine(const AppLocalizations &texts, const OnboardingChecklistItem &item, int unpriced);

} // namespace orvik
