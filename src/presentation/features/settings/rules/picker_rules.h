#pragma once

#include "domain/entities/reminder_email_copy.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvik {

class AppLocalizations;

// The time-zone picker's matches: the query trimmed, lower-cased, blanks as "_", found in the lower-cased
// names, in the names' order; an empty query keeps every name.
QStringList timezoneMatches(const QStringList &sortedNames, const QString &query);
// The device's own zone is offered when known, not the current setting and among the matches.
bool offersDeviceZone(const QString &deviceZone, const QString &currentZone, const QStringList &matches);

// One line of the reminder e-mail preview.
struct EmailPreviewLine {
    QString text;
    bool placeholder = false;
};
// The clinic's own words as a patient reads them, the sample name in every "{name}"; never the reply-to.
QList<EmailPreviewLine> emailPreviewLines(const AppLocalizations &l10n, const ReminderEmailCopy &copy);

} // namespace orvik
