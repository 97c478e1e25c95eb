#include "domain/alerts/alert_texts.h"

#include "core/text/text_search.h"
#include "core/utils/app_date.h"
#include "domain/alerts/alert_view.h"
#include "l10n/message_format.h"

namespace orvik {

namespace {

// The notification's own texts, English and Persian.
struct Texts {
    const char *lowStock; // %1: the item's isolated name
    const char *outOfStock;
    const char *unconfirmedTomorrow;
    const char *unconfirmedOn; // %1: the day with its weekday
    const char *unnamedItem;
    const char *oneNewAlert;
    const char *newAlerts; // %1: the count
    const char *cancelled;
    const char *urgent;
    const char *labOverdue;
    const char *labLate;
    const char *medical;
    const char *overdue;
};

const Texts kEnglish{
    "%1 is running low",      "%1 is out of stock",    "Tomorrow is not confirmed", "%1 is not confirmed",
    "Unnamed item",           "1 new alert",           "%1 new alerts",
    "Appointment cancelled",  "Urgent patient waiting", "Lab case is overdue",      "Lab case will be late",
    "Medical alert today",    "Balance overdue",
};

const Texts kPersian{
    "%1 رو به اتمام است",
    "%1 تمام شده است",
    "نوبت\u200Cهای فردا تأیید نشده",
    "نوبت\u200Cهای %1 تأیید نشده",
    "قلم بی\u200Cنام",
    "۱ هشدار جدید",
    "%1 هشدار جدید",
    "نوبت لغو شد",
    "بیمار فوری در انتظار",
    "کار لابراتوار دیر کرده است",
    "کار لابراتوار دیر می\u200Cرسد",
    "هشدار پزشکی امروز",
    "بدهی معوق",
};

bool persianCatalogue(const AppLocalizations &catalogue)
{
    return catalogue.localeName().startsWith(QLatin1String("fa"));
}

const Texts &textsOf(const AppLocalizations &catalogue)
{
    return persianCatalogue(catalogue) ? kPersian : kEnglish;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString itemName(const AppLocalizations &catalogue, const Alert &alert)
{
    const QString name = alert.label.trimmed();
    return isolatedText(name.isEmpty() ? text(textsOf(catalogue).unnamedItem) : name);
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
    const auto expected = alertTimeArg(alert, QStringLiteral("expectedIso"));
    return expected && expected->toLocalTime().date() < now.toLocalTime().date();
}

QString unconfirmedTitle(const AppLocalizations &catalogue, const Alert &alert, const QDateTime &now)
{
    const auto at = alertTimeArg(alert, QStringLiteral("dateIso"));
    const Texts &t = textsOf(catalogue);
    if (!at || at->toLocalTime().date() == now.toLocalTime().date().addDays(1))
        return text(t.unconfirmedTomorrow);
    return text(t.unconfirmedOn)
        .arg(AppDate::formatFor(at->toLocalTime().date(), persianCatalogue(catalogue), true));
}

} // namespace

QString alertTitle(const AppLocalizations &catalogue, const Alert &alert, const QDateTime &now)
{
    const Texts &t = textsOf(catalogue);
    switch (alert.kind) {
    case AlertKind::lowStock:
        return text(outOfStock(alert) ? t.outOfStock : t.lowStock).arg(itemName(catalogue, alert));
    case AlertKind::appointmentCancelled:
        return text(t.cancelled);
    case AlertKind::urgentRequest:
        return text(t.urgent);
    case AlertKind::labCaseLate:
        return text(labCaseOverdue(alert, now) ? t.labOverdue : t.labLate);
    case AlertKind::unconfirmedTomorrow:
        return unconfirmedTitle(catalogue, alert, now);
    case AlertKind::medicalAlertToday:
        return text(t.medical);
    case AlertKind::overdueBalance:
        return text(t.overdue);
    }
    return {};
}

QString alertNotificationBody(const AppLocalizations &catalogue, const QList<Alert> &alerts, const QDateTime &now)
{
    if (alerts.isEmpty())
        return {};
    if (alerts.size() == 1 && !alerts.first().spec().namesPatient)
        return alertTitle(catalogue, alerts.first(), now);
    const Texts &t = textsOf(catalogue);
    const qsizetype count = alerts.size();
    if (count == 1)
        return text(t.oneNewAlert);
    const MessageLanguage lang = persianCatalogue(catalogue) ? MessageLanguage::fa : MessageLanguage::en;
    return text(t.newAlerts).arg(formatCount(lang, count));
}

} // namespace orvik
