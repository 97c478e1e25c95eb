#pragma once

#include "core/json/ordered_json.h"

#include <QString>

#include <optional>

namespace orvik {

// The answers of a filled form, from field key to answer value (text, boolean, number or list of
// option values), kept in the order they were written so the column text round-trips unchanged.
using FormAnswers = json::Object;

// The answers as a JSON object text.
QString encodeFormAnswers(const FormAnswers &answers);
// Never fails: blank, unparsable or non-object text gives no answers.
FormAnswers decodeFormAnswers(const QString &text);
FormAnswers decodeFormAnswers(const std::optional<QString> &text);

} // namespace orvik
