#include "domain/settings/onboarding_defaults.h"

#include <algorithm>

namespace orvik {

namespace {
const QString kPersian = QStringLiteral("fa");
} // namespace

std::pair<int, int> normalizeDayWindow(int startHour, int endHour)
{
    const int start = std::clamp(startHour, 0, 23);
    int end = std::clamp(endHour, 1, 24);
    if (end <= start)
        end = start + 1;
    return {start, end};
}

QList<int> defaultWorkingDays(const QString &languageCode)
{
    if (languageCode == kPersian)
        return {1, 2, 3, 6, 7};
    return {1, 2, 3, 4, 5};
}

QString defaultCurrencySymbol(const QString &languageCode)
{
    return languageCode == kPersian ? QStringLiteral("تومان") : QStringLiteral("$");
}

QString defaultToothNumbering(const std::optional<QString> &countryCode)
{
    if (countryCode && countryCode->toUpper() == QLatin1String("US"))
        return QStringLiteral("universal");
    return QStringLiteral("fdi");
}

QStringList defaultOperatoryNames(const QString &chairWord, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << chairWord + QLatin1Char(' ') + QString::number(i);
    return out;
}

QStringList operatoryNamesForCount(const QString &chairWord, int count, const QStringList &existing)
{
    if (count < 1)
        return {};
    if (count == existing.size())
        return existing;
    return defaultOperatoryNames(chairWord, count);
}

} // namespace orvik
