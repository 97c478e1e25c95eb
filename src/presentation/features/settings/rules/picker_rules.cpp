#include "presentation/features/settings/rules/picker_rules.h"

#include "l10n/app_localizations.h"

namespace orvik {

QStringList timezoneMatches(const QStringList &sortedNames, const QString &query)
{
    QString q = query.trimmed().toLower();
    q.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (q.isEmpty())
        return sortedNames;
    QStringList found;
    for (const QString &name : sortedNames)
        if (name.toLower().contains(q))
            found << name;
    return found;
}

bool offersDeviceZone(const QString &deviceZone, const QString &currentZone, const QStringList &matches)
{
    return !deviceZone.isEmpty() && deviceZone != currentZone && matches.contains(deviceZone);
}

QList<EmailPreviewLine> emailPreviewLines(const AppLocalizations &l10n, const ReminderEmailCopy &copy)
{
    QList<EmailPreviewLine> lines;
    if (!copy.greeting.isEmpty()) {
        QString greeting = copy.greeting;
        greeting.replace(QStringLiteral("{name}"), l10n.emailPreviewSampleName());
        lines.append({greeting, false});
    }
    lines.append({l10n.emailPreviewPlaceholder(), true});
    if (!copy.footerNote.isEmpty())
        lines.append({copy.footerNote, false});
    if (!copy.signOff.isEmpty())
        lines.append({copy.signOff, false});
    return lines;
}

} // namespace orvik
