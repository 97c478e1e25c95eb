#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvik {

// What a new clinic starts with, by the language and country of the device that sets it up.

// The opening window rule: start 0..23, end 1..24, and an end not after the start becomes start + 1.
std::pair<int, int> normalizeDayWindow(int startHour, int endHour);

// Saturday to Wednesday for Persian, Monday to Friday otherwise (1 Monday .. 7 Sunday).
QList<int> defaultWorkingDays(const QString &languageCode);
QString defaultCurrencySymbol(const QString &languageCode);
// "universal" in the United States, "fdi" everywhere else and without a country.
QString defaultToothNumbering(const std::optional<QString> &countryCode);

// "<word> 1" .. "<word> <count>" in Latin digits; none for a count below 1.
QStringList defaultOperatoryNames(const QString &chairWord, int count);
// The existing names when there are exactly `count` of them, else the default names.
QStringList operatoryNamesForCount(const QString &chairWord, int count, const QStringList &existing);

} // namespace orvik
