#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orvik {

class AppLocalizations;
struct DemoPlannedVisit;
struct ExportSyncState;

// The texts and decisions of the settings page's data and account cards, without widgets.

// The demo patient's name as both languages show it: Latin letters, isolated from the text around it.
QString demoPatientName();
// The visit's start as hours and minutes of the 24-hour clock, two digits each ("10:00").
QString demoVisitTime(const QDateTime &start);
// The body of the add confirmation: the date with its weekday, the time and the chair; digits of the
// time and the chair Persian in Persian.
QString demoConfirmationText(const AppLocalizations &l10n, const DemoPlannedVisit &visit);

// The sample-data button's label for a count (a pending or failed count reads as 0).
QString sampleButtonLabel(const AppLocalizations &l10n, int count);

// The lines of the stale-copy question, empty when the export needs no question: none when a sync has
// completed since the app started and nothing is unsent or parked.
QStringList staleCopyLines(const AppLocalizations &l10n, const ExportSyncState &state);

// The word the deletion dialog asks for: "DELETE" in English, "حذف" in Persian.
QString deletionWord(const AppLocalizations &l10n);
// Whether the typed confirmation, trimmed and in upper case, is the word in upper case.
bool deletionWordMatches(const AppLocalizations &l10n, const QString &typed);

} // namespace orvik
