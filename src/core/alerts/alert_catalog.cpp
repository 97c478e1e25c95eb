#include "core/alerts/alert_catalog.h"

#include <QDateTime>
#include <QUrl>

namespace orvik {

namespace {

QString encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Accepts the ISO-8601 forms the alert rules write ("2024-05-01T09:30:00.000Z", with or without
// zone or fraction, "T" or a space between date and time).
bool parsesAsDateTime(QString text)
{
    text = text.trimmed();
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    return QDateTime::fromString(text, Qt::ISODateWithMs).isValid();
}

} // namespace

const QList<AlertSpec> &AlertCatalog::all()
{
    static const QList<AlertSpec> rows = {
        {AlertKind::lowStock, QStringLiteral("low_stock"), AlertSeverity::attention, QStringLiteral("inventory"), false,
         std::nullopt, QStringLiteral("item")},
        {AlertKind::appointmentCancelled, QStringLiteral("appointment_cancelled"), AlertSeverity::urgent,
         QStringLiteral("waitlist"), true, QStringLiteral("startIso"), std::nullopt},
        {AlertKind::urgentRequest, QStringLiteral("urgent_request"), AlertSeverity::urgent, QStringLiteral("waitlist"),
         true, std::nullopt, std::nullopt},
        {AlertKind::labCaseLate, QStringLiteral("lab_case_late"), AlertSeverity::urgent, QStringLiteral("lab.cases"),
         true, std::nullopt, std::nullopt},
        {AlertKind::unconfirmedTomorrow, QStringLiteral("unconfirmed_tomorrow"), AlertSeverity::attention,
         QStringLiteral("confirmations"), false, std::nullopt, std::nullopt},
        {AlertKind::medicalAlertToday, QStringLiteral("medical_alert_today"), AlertSeverity::attention,
         QStringLiteral("today"), true, std::nullopt, std::nullopt},
        {AlertKind::overdueBalance, QStringLiteral("overdue_balance"), AlertSeverity::attention,
         QStringLiteral("patients.ledger"), true, std::nullopt, std::nullopt},
    };
    return rows;
}

const AlertSpec &AlertCatalog::of(AlertKind kind)
{
    // rows are in enumeration order
    return all()[static_cast<int>(kind)];
}

std::optional<AlertSpec> AlertCatalog::byCode(const QString &code)
{
    for (const AlertSpec &spec : all()) {
        if (spec.code == code)
            return spec;
    }
    return std::nullopt;
}

std::optional<AlertKind> AlertCatalog::kindOf(const QString &code)
{
    if (auto spec = byCode(code))
        return spec->kind;
    return std::nullopt;
}

QString AlertCatalog::routeOf(AlertKind kind, const QJsonObject &args, const std::optional<QString> &entityId,
                              const std::optional<QString> &patientId, const SurfaceRouteLookup &surfaceRoute)
{
    const AlertSpec &spec = of(kind);
    std::optional<QString> route = surfaceRoute ? surfaceRoute(spec.surfaceId) : std::nullopt;
    QString location = route.value_or(QStringLiteral("/home"));

    const QString idToken = QStringLiteral(":id");
    const qsizetype at = location.indexOf(idToken);
    if (at >= 0) {
        const QString patient = patientId.value_or(QString()).trimmed();
        if (patient.isEmpty())
            return QStringLiteral("/patients");
        location.replace(at, idToken.size(), encodeComponent(patient));
    }

    if (spec.slotArg) {
        const QJsonValue slot = args.value(*spec.slotArg);
        if (slot.isString() && parsesAsDateTime(slot.toString()))
            location += QStringLiteral("?slot=") + encodeComponent(slot.toString());
    }

    if (spec.itemParam) {
        const QString item = entityId.value_or(QString()).trimmed();
        if (!item.isEmpty()) {
            location += location.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
            location += *spec.itemParam + QLatin1Char('=') + encodeComponent(item);
        }
    }
    return location;
}

} // namespace orvik
