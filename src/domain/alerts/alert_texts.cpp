#include "domain/alerts/alert_texts.h"

#include "core/text/text_search.h"
#include "core/utils/app_date.h"
#include "core/utils/sync_date.h"

namespace orvik {

namespace {

bool persianCatalogue(const AppLocalizations &catalogue)
{
    return catalogue.localeName().startsWith(QLatin1String("fa"));
}

std::optional<QDateTime> isoArg(const Alert &alert, const QString &key)
{
    const json::Value &v = alert.args.value(key);
    if (!v.isString())
        return std::nullopt;
    return SyncDate::parse(v.toString());
}

QString itemName(const AppLocalizations &catalogue, const Alert &alert)
{
    const QString name = alert.label.trimmed();
    return isolatedText(name.isEmpty() ? catalogue.alertUnnamedItem() : name);
}

bool outOfStock(const Alert &alert)
{
    const json::Value &quantity = alert.args.value(QStringLiteral("quantity"));
    return quantity.isNumber() && quantity.toDouble() <= 0;
}

bool labCaseOverdue(const Alert &alert, const QDateTime &now)
{
    if (alert.args.value(QStringLiteral("overdue")) == json::Value(true))
        return true;
    const auto expected = isoArg(alert, QStringLiteral("expectedIso"));
    return expected && expected->toLocalTime().date() < now.toLocalTime().date();
}

QString unconfirmedTitle(const AppLocalizations &catalogue, const Alert &alert, const QDateTime &now)
{
    const auto at = isoArg(alert, QStringLiteral("dateIso"));
    if (!at)
        return catalogue.alertUnconfirmedTitle();
    const QDate day = at->toLocalTime().date();
    if (day == now.toLocalTime().date().addDays(1))
        return catalogue.alertUnconfirmedTitle();
    return catalogue.alertUnconfirmedTitleOn(AppDate::formatFor(day, persianCatalogue(catalogue), true));
}

} // namespace

QString alertTitle(const AppLocalizations &catalogue, const Alert &alert, const QDateTime &now)
{
    switch (alert.kind) {
    case AlertKind::lowStock:
        return outOfStock(alert) ? catalogue.alertOutOfStockTitle(itemName(catalogue, alert))
                                 : catalogue.alertLowStockTitle(itemName(catalogue, alert));
    case AlertKind::appointmentCancelled:
        return catalogue.alertCancelledTitle();
    case AlertKind::urgentRequest:
        return catalogue.alertUrgentTitle();
    case AlertKind::labCaseLate:
        return labCaseOverdue(alert, now) ? catalogue.alertLabCaseOverdueTitle() : catalogue.alertLabCaseLateTitle();
    case AlertKind::unconfirmedTomorrow:
        return unconfirmedTitle(catalogue, alert, now);
    case AlertKind::medicalAlertToday:
        return catalogue.alertMedicalTitle();
    case AlertKind::overdueBalance:
        return catalogue.alertOverdueTitle();
    }
    return {};
}

QString alertNotificationBody(const AppLocalizations &catalogue, const QList<Alert> &alerts, const QDateTime &now)
{
    if (alerts.isEmpty())
        return {};
    if (alerts.size() == 1 && !alerts.first().spec().namesPatient)
        return alertTitle(catalogue, alerts.first(), now);
    return catalogue.alertNewAlertsCount(alerts.size());
}

} // namespace orvik
