#include "data/local/config/clinic_config.h"

#include "core/utils/color_hex.h"
#include "core/utils/money.h"
#include "core/utils/phone.h"
#include "data/local/session/clinic_session.h"

#include <QRegularExpression>

#include <cmath>

namespace orvik {

namespace {

const QStringList &defaultOperatories()
{
    static const QStringList list{QStringLiteral("Op 1"), QStringLiteral("Op 2"), QStringLiteral("Op 3"),
                                  QStringLiteral("Hygiene 1"), QStringLiteral("Hygiene 2")};
    return list;
}

const QRegularExpression &arabicScript()
{
    static const QRegularExpression re(QStringLiteral(
        "[\\x{0600}-\\x{06FF}\\x{0750}-\\x{077F}\\x{08A0}-\\x{08FF}\\x{FB50}-\\x{FDFF}\\x{FE70}-\\x{FEFF}]"));
    return re;
}

const QString kLeftToRightIsolate = QStringLiteral("\u2066");
const QString kPopIsolate = QStringLiteral("\u2069");

} // namespace

ClinicConfig &ClinicConfig::instance()
{
    static ClinicConfig config(ClinicSession::instance());
    return config;
}

ClinicConfig::ClinicConfig(ClinicSession &session) : session_(session)
{
    resetValues();
}

void ClinicConfig::resetValues()
{
    settings.reset();
    settingsAbsent = false;
    operatories = defaultOperatories();
    recallIntervalMonths = 6;
    reminderLeadDays = 1;
    inactiveAfterMonths = 18;
    currencySymbol = QStringLiteral("$");
    dailyProductionGoal = 0;
    overdueBalanceDays = 60;
    mutedAlertKinds.clear();
    dayStartHour = 8;
    dayEndHour = 19;
    breakStartHour = 0;
    breakEndHour = 0;
    workingDays.clear();
    toothNumbering = ToothNumberingSystem::fdi;
    onboarding = OnboardingProgress();
    toothStatusColors.clear();
    visitStatusColors.clear();
    confirmationStatusColors.clear();
    procedureCatalog = ProcedureCatalog::fromSettingsJson(std::nullopt);
    brandColorHex.clear();
    logoUrl.clear();
    documentLogoUrl.clear();
    defaultLocale.clear();
    defaultTimezone.clear();
}

void ClinicConfig::apply(const ClinicSettings &row)
{
    settings = row;
    settingsAbsent = false;
    if (!row.operatories.isEmpty())
        operatories = row.operatories;
    if (row.recallIntervalMonths > 0)
        recallIntervalMonths = row.recallIntervalMonths;
    if (row.reminderLeadDays >= 0)
        reminderLeadDays = row.reminderLeadDays;
    if (row.inactiveAfterMonths >= 0)
        inactiveAfterMonths = row.inactiveAfterMonths;
    if (!row.currencySymbol.isEmpty())
        currencySymbol = row.currencySymbol;
    dailyProductionGoal = row.dailyProductionGoal;
    overdueBalanceDays = row.overdueBalanceDays;
    mutedAlertKinds = QSet<QString>(row.mutedAlertKinds.begin(), row.mutedAlertKinds.end());
    if (row.dayStartHour >= 0 && row.dayStartHour < row.dayEndHour) {
        dayStartHour = row.dayStartHour;
        dayEndHour = row.dayEndHour;
    }
    breakStartHour = row.breakStartHour;
    breakEndHour = row.breakEndHour;
    workingDays = row.workingDays;
    toothNumbering = parseToothNumbering(row.toothNumbering);
    onboarding = OnboardingProgress::fromJson(row.onboardingJson);
    toothStatusColors = row.toothStatusColors;
    visitStatusColors = row.visitStatusColors;
    confirmationStatusColors = row.confirmationStatusColors;
    procedureCatalog = ProcedureCatalog::fromSettingsJson(row.procedureCatalogJson);
    brandColorHex = row.brandColor.value_or(QString());
    logoUrl = row.logoUrl.value_or(QString());
    documentLogoUrl = row.documentLogoUrl.value_or(QString());
    defaultLocale = row.defaultLocale.value_or(QString());
    defaultTimezone = row.defaultTimezone.value_or(QString());
    bump();
}

void ClinicConfig::clear()
{
    resetValues();
    bump();
}

void ClinicConfig::markSettingsAbsent()
{
    if (settings.has_value() || settingsAbsent)
        return;
    settingsAbsent = true;
    bump();
}

bool ClinicConfig::currencySymbolAfter() const
{
    return currencySymbol.contains(arabicScript());
}

QString ClinicConfig::money(bool fa, double amount, int decimals) const
{
    const double magnitude = amount == 0 ? 0.0 : std::fabs(amount);
    const bool negative = amount < 0 && formatAmount(magnitude, decimals) != QLatin1String("0");
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString figure = formatMoney(fa, magnitude, decimals);
    if (currencySymbolAfter())
        return sign + figure + QLatin1Char(' ') + currencySymbol;
    return sign + currencySymbol + figure;
}

QString ClinicConfig::isolatedMoney(bool fa, double amount, int decimals) const
{
    const QString text = money(fa, amount, decimals);
    if (fa && !currencySymbolAfter())
        return kLeftToRightIsolate + text + kPopIsolate;
    return text;
}

QString ClinicConfig::phone(const QString &raw) const
{
    return displayPhone(raw, true);
}

QString ClinicConfig::isolatedPhone(const QString &raw) const
{
    return orvik::isolatedPhone(raw, true);
}

QString ClinicConfig::tooth(std::optional<int> fdi, bool fa) const
{
    if (!fdi)
        return QStringLiteral("—");
    return toothLabel(*fdi, toothNumbering, fa);
}

ClinicDay ClinicConfig::day() const
{
    return ClinicDay{dayStartHour, dayEndHour, breakStartHour, breakEndHour};
}

bool ClinicConfig::worksOn(int weekday) const
{
    return workingDays.isEmpty() || workingDays.contains(weekday);
}

std::optional<QColor> ClinicConfig::brandColor() const
{
    return colorFromHex(brandColorHex);
}

QString ClinicConfig::documentClinicName() const
{
    if (settings) {
        const QString name = settings->clinicName.trimmed();
        if (!name.isEmpty())
            return name;
    }
    return session_.clinicName.trimmed();
}

} // namespace orvik
