#include "core/alerts/alert_catalog.h"

#include <QHash>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The routes the screen registry gives these surfaces.
std::optional<QString> registryRoute(const QString &surfaceId)
{
    static const QHash<QString, QString> routes = {
        {QStringLiteral("inventory"), QStringLiteral("/inventory")},
        {QStringLiteral("waitlist"), QStringLiteral("/waitlist")},
        {QStringLiteral("lab.cases"), QStringLiteral("/lab-cases")},
        {QStringLiteral("confirmations"), QStringLiteral("/confirmations")},
        {QStringLiteral("today"), QStringLiteral("/today")},
        {QStringLiteral("patients.ledger"), QStringLiteral("/patients/:id/ledger")},
    };
    if (!routes.contains(surfaceId))
        return std::nullopt;
    return routes.value(surfaceId);
}

QString route(AlertKind kind, const QJsonObject &args = {}, std::optional<QString> entity = std::nullopt,
              std::optional<QString> patient = std::nullopt)
{
    return AlertCatalog::routeOf(kind, args, entity, patient, registryRoute);
}

} // namespace

TEST(AlertCatalog, SevenKindsInOrderWithCodesSeveritiesAndSurfaces)
{
    struct Row {
        AlertKind kind;
        const char *code;
        AlertSeverity severity;
        const char *surface;
        bool namesPatient;
    };
    const Row expected[] = {
        {AlertKind::lowStock, "low_stock", AlertSeverity::attention, "inventory", false},
        {AlertKind::appointmentCancelled, "appointment_cancelled", AlertSeverity::urgent, "waitlist", true},
        {AlertKind::urgentRequest, "urgent_request", AlertSeverity::urgent, "waitlist", true},
        {AlertKind::labCaseLate, "lab_case_late", AlertSeverity::urgent, "lab.cases", true},
        {AlertKind::unconfirmedTomorrow, "unconfirmed_tomorrow", AlertSeverity::attention, "confirmations", false},
        {AlertKind::medicalAlertToday, "medical_alert_today", AlertSeverity::attention, "today", true},
        {AlertKind::overdueBalance, "overdue_balance", AlertSeverity::attention, "patients.ledger", true},
    };
    const auto &all = AlertCatalog::all();
    ASSERT_EQ(all.size(), 7);
    for (int i = 0; i < all.size(); ++i) {
        const Row &row = expected[i];
        EXPECT_EQ(all[i].kind, row.kind);
        EXPECT_EQ(allAlertKinds[i], row.kind);
        const AlertSpec &spec = AlertCatalog::of(row.kind);
        EXPECT_EQ(spec.code, QLatin1String(row.code));
        EXPECT_EQ(spec.severity, row.severity) << row.code;
        EXPECT_EQ(spec.surfaceId, QLatin1String(row.surface));
        EXPECT_EQ(spec.namesPatient, row.namesPatient) << row.code;
        EXPECT_EQ(AlertCatalog::kindOf(QLatin1String(row.code)), row.kind);
    }
    EXPECT_EQ(AlertCatalog::of(AlertKind::appointmentCancelled).slotArg, QStringLiteral("startIso"));
    EXPECT_EQ(AlertCatalog::of(AlertKind::lowStock).itemParam, QStringLiteral("item"));
    EXPECT_FALSE(AlertCatalog::of(AlertKind::overdueBalance).slotArg.has_value());
    EXPECT_LT(alertSeverityRank(AlertSeverity::info), alertSeverityRank(AlertSeverity::attention));
    EXPECT_EQ(alertSeverityRank(AlertSeverity::urgent), 3);
}

TEST(AlertCatalog, CodesMatchExactly)
{
    ASSERT_TRUE(AlertCatalog::byCode(QStringLiteral("low_stock")).has_value());
    EXPECT_EQ(AlertCatalog::byCode(QStringLiteral("low_stock"))->kind, AlertKind::lowStock);
    for (const char *code : {"LOW_STOCK", "low_stock ", "", "lowStock", "unknown"}) {
        EXPECT_FALSE(AlertCatalog::byCode(QLatin1String(code)).has_value()) << code;
        EXPECT_FALSE(AlertCatalog::kindOf(QLatin1String(code)).has_value()) << code;
    }
}

TEST(AlertCatalog, RoutesFillThePatientTheSlotAndTheItem)
{
    struct Case {
        const char *name;
        QString got;
        const char *want;
    };
    const QJsonObject validSlot{{QStringLiteral("startIso"), QStringLiteral("2024-05-01T09:30:00.000Z")}};
    const QJsonObject badSlot{{QStringLiteral("startIso"), QStringLiteral("tomorrow at nine")}};
    const QJsonObject numberSlot{{QStringLiteral("startIso"), 1714555800}};
    const Case cases[] = {
        {"overdue balance without patient", route(AlertKind::overdueBalance), "/patients"},
        {"overdue balance blank patient", route(AlertKind::overdueBalance, {}, {}, QStringLiteral("  ")), "/patients"},
        {"overdue balance with patient", route(AlertKind::overdueBalance, {}, {}, QStringLiteral(" p1 ")),
         "/patients/p1/ledger"},
        {"patient id cannot change the path", route(AlertKind::overdueBalance, {}, {}, QStringLiteral("../admin?x=1#y")),
         "/patients/..%2Fadmin%3Fx%3D1%23y/ledger"},
        {"cancelled with slot", route(AlertKind::appointmentCancelled, validSlot),
         "/waitlist?slot=2024-05-01T09%3A30%3A00.000Z"},
        {"cancelled with bad slot", route(AlertKind::appointmentCancelled, badSlot), "/waitlist"},
        {"cancelled with a number slot", route(AlertKind::appointmentCancelled, numberSlot), "/waitlist"},
        {"cancelled without args", route(AlertKind::appointmentCancelled), "/waitlist"},
        {"low stock with item", route(AlertKind::lowStock, {}, QStringLiteral("i 1")), "/inventory?item=i%201"},
        {"low stock item with query marks", route(AlertKind::lowStock, {}, QStringLiteral("a&b=c")),
         "/inventory?item=a%26b%3Dc"},
        {"low stock blank item", route(AlertKind::lowStock, {}, QStringLiteral(" ")), "/inventory"},
        {"item ignored where the kind carries none", route(AlertKind::urgentRequest, {}, QStringLiteral("r1")),
         "/waitlist"},
        {"lab case", route(AlertKind::labCaseLate, {}, QStringLiteral("l1"), QStringLiteral("p1")), "/lab-cases"},
        {"unconfirmed", route(AlertKind::unconfirmedTomorrow), "/confirmations"},
        {"medical", route(AlertKind::medicalAlertToday), "/today"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QLatin1String(c.want)) << c.name;
}

TEST(AlertCatalog, UnregisteredSurfaceOpensHome)
{
    const SurfaceRouteLookup none = [](const QString &) { return std::optional<QString>(); };
    EXPECT_EQ(AlertCatalog::routeOf(AlertKind::lowStock, {}, QStringLiteral("i1"), std::nullopt, none),
              QStringLiteral("/home?item=i1"));
}
