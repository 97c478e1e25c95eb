#include "presentation/features/settings/rules/data_card_rules.h"

#include "core/text/text_search.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "data/services/clinic_data_export.h"
#include "data/services/demo_seed_service.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/setting_texts.h"

namespace orvik {

QString demoPatientName()
{
    return isolatedText(QStringLiteral("Pelusan Quorin"));
}

QString demoVisitTime(const QDateTime &start)
{
    return start.toLocalTime().time().toString(QStringLiteral("HH:mm"));
}

QString demoConfirmationText(const AppLocalizations &l10n, const DemoPlannedVisit &visit)
{
    const bool fa = isPersian(l10n);
    const QString date = AppDate::formatFor(visit.start.toLocalTime().date(), fa, true);
    const QString time = localDigits(demoVisitTime(visit.start), fa);
    // a chair named in the other script keeps its own direction inside the sentence
    const QString chair = isolatedText(localDigits(visit.chair, fa));
    return l10n.demoAddBody(demoPatientName(), date, time, chair);
}

QString sampleButtonLabel(const AppLocalizations &l10n, int count)
{
    return count < 1 ? l10n.sampleCardNone() : l10n.sampleCardRemove(count);
}

QStringList staleCopyLines(const AppLocalizations &l10n, const ExportSyncState &state)
{
    const int unsent = state.unsyncedChanges + state.parkedChanges;
    QStringList lines;
    if (!state.lastSyncedAt)
        lines << l10n.exportNotSyncedLine();
    if (unsent > 0)
        lines << l10n.exportUnsentLine(unsent);
    return lines;
}

QString deletionWord(const AppLocalizations &l10n)
{
    return l10n.deleteAccountWord();
}

bool deletionWordMatches(const AppLocalizations &l10n, const QString &typed)
{
    return typed.trimmed().toUpper() == deletionWord(l10n).toUpper();
}

} // namespace orvik
