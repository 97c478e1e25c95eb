#pragma once

#include <QString>

#include <optional>

namespace orvik {

enum class PhoneProblem { invalid, daroMobileLength };

// The phone as stored: invisible marks removed, digits made Latin, trimmed; absent when empty.
std::optional<QString> storedPhone(const QString &text);

// The key phones are matched by: the digits, with a leading 0098 or 98 country code of an
// Iranian number turned into a single 0.
QString phoneKey(const QString &text);

// What is wrong with a typed phone, if anything; an empty text has no problem.
std::optional<PhoneProblem> phoneProblem(const QString &text);

// The phone grouped for display ("0912 345 6789", "+98 21 1234 5678", "+1 212 555 0123"), or the
// text exactly as given when it has no known grouping or the user grouped it differently.
// `daroNational`: a number without an international prefix is an Iranian national number.
QString displayPhone(const QString &text, bool daroNational);

// displayPhone inside a left-to-right isolate, so it reads left to right inside Persian text.
QString isolatedPhone(const QString &text, bool daroNational);

} // namespace orvik
