#include "presentation/features/setup/rules/setup_checklist_rules.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace orvik {

QStringList unpricedServicesInUse(const QSet<QString> &codesInUse, const ProcedureCatalog &catalog)
{
    QStringList out;
    for (const QString &code : codesInUse) {
        if (!catalog.byCode(code))
            continue;
        const std::optional<double> fee = catalog.feeFor(code);
        if (!fee || *fee <= 0)
            out << code;
    }
    out.sort();
    return out;
}

bool checklistFeesSetUp(const ProcedureCatalog &catalog, const QStringList &unpriced)
{
    return !catalog.fees().isEmpty() && unpriced.isEmpty();
}

ChecklistRowFacts checklistRowFacts(const std::optional<ClinicSettings> &row)
{
    ChecklistRowFacts facts;
    if (!row)
        return facts;
    facts.contactSet = !row->clinicPhone.trimmed().isEmpty() && !row->clinicAddress.trimmed().isEmpty();
    facts.brandingSet = !row->brandColor.value_or(QString()).isEmpty() || !row->logoUrl.value_or(QString()).isEmpty();
    facts.bookingEnabled = row->publicBookingEnabled;
    return facts;
}

bool checklistShows(const std::optional<QList<OnboardingChecklistItem>> &items, bool dismissed, bool hiddenHere)
{
    if (!items || items->isEmpty() || dismissed || hiddenHere)
        return false;
    return checklistDoneCount(*items) < items->size();
}

int checklistDoneCount(const QList<OnboardingChecklistItem> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const OnboardingChecklistItem &i) { return i.done; }));
}

double checklistFraction(const QList<OnboardingChecklistItem> &items)
{
    return items.isEmpty() ? 0.0 : double(checklistDoneCount(items)) / double(items.size());
}

QList<OnboardingChecklistItem> checklistRowsShown(const QList<OnboardingChecklistItem> &items, bool expanded,
                                                  int collapsed)
{
    return expanded ? items : items.mid(0, collapsed);
}

bool checklistHasMore(const QList<OnboardingChecklistItem> &items, int collapsed)
{
    return items.size() > collapsed;
}

QString checklistDoneText(const AppLocalizations &texts, const QList<OnboardingChecklistItem> &items)
{
    return texts.setupChecklistDoneOf(checklistDoneCount(items), items.size());
}

QString checklistRowLine(const AppLocalizations &texts, const OnboardingChecklistItem &item, int unpriced)
{
    if (item.done)
        return {};
    if (item.task == OnboardingTask::fees && unpriced > 0)
        return texts.checklistUnpricedServices(unpriced);
    return onboardingTaskLine(texts, item.task);
}

} // namespace orvik
