#pragma once

#include "domain/entities/alert.h"
#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvik {

// The one-line title of an alert of a kind that names no patient (low stock, unconfirmed visits); the other
// kinds get their kind's fixed title. `now` decides whether a day is tomorrow.
QString alertTitle(const AppLocalizations &catalogue, const Alert &alert, const QDateTime &now);
// The body of the desktop notification announcing these alerts: a lone alert naming no patient by its title,
// otherwise only the count, so no patient's name reaches a notification.
QString alertNotificationBody(const AppLocalizations &catalogue, const QList<Alert> &alerts, const QDateTime &now);

} // namespace orvik
