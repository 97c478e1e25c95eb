#pragma once

#include <QString>

#include <optional>

namespace orvik {

// The text of the first JSON object inside free text (an AI model's answer with prose around
// it). An answer cut off mid-object is repaired by dropping a cut string (and its key when it
// was a value) and closing the open objects; open arrays and trailing commas are left for the
// caller's decoding to judge. Absent when there is no object or nothing but "{" remains.
std::optional<QString> extractBalancedJsonObject(const QString &text);

} // namespace orvik
