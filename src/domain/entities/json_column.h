#pragma once

#include "core/json/ordered_json.h"

#include <QString>

#include <optional>

namespace orvik::jsoncol {

// Shared reads of the JSON texts kept inside table columns. A "strict" read clears `ok` when the
// member holds a value of the wrong kind, so a codec can fail the whole column; a missing member or
// null reads as absent and leaves `ok` alone.

// The parsed text; absent when the text is blank or does not parse.
std::optional<json::Value> parse(const QString &text);
std::optional<json::Value> parse(const std::optional<QString> &text);

// Text member: missing or null is the empty text.
QString strictText(const json::Object &o, const QString &key, bool &ok);
// Text member that may be absent: missing or null is absent.
std::optional<QString> strictOptionalText(const json::Object &o, const QString &key, bool &ok);
// Boolean member: missing or null is the fallback.
bool strictBool(const json::Object &o, const QString &key, bool fallback, bool &ok);
// Number member (integer or real): missing or null is absent.
std::optional<double> strictNumber(const json::Object &o, const QString &key, bool &ok);

// Compact text of an array or object.
inline QString write(const json::Value &value)
{
    return value.toJson();
}

} // namespace orvik::jsoncol
