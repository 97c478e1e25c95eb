#pragma once

#include "core/json/ordered_json.h"

namespace orvik::json {

// JSON text with each array element and object member on its own line, indented by `spaces` per level
// (members as `"key": value`); empty arrays and objects stay "[]" and "{}".
QString writeIndented(const Value &value, int spaces);

} // namespace orvik::json
