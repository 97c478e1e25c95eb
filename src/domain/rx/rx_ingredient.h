#pragma once

#include <QString>

namespace orvik {

// The display name of a dose-limited ingredient by its key ("acetaminophen", "ibuprofen", ...), in
// Persian or English; the empty text for a key that has no dose limit.
QString rxIngredientLabel(const QString &key, bool fa);

} // namespace orvik
