#pragma once

#include "core/json/ordered_json.h"

namespace orvik::json {

// Equal in meaning: objects with the same members in any order, arrays element by element, and an
// integer equal to a real of the same amount.
bool sameStructure(const Value &a, const Value &b);

} // namespace orvik::json
