#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace orvik {

// "#RRGGBB" or "RRGGBB" (opaque) or "AARRGGBB" (alpha first), one "#" allowed; absent otherwise.
std::optional<QColor> colorFromHex(const QString &text);
std::optional<QColor> colorFromHex(const std::optional<QString> &text);
// "#RRGGBB" in upper case; alpha is not written.
QString colorToHex(const QColor &colour);

} // namespace orvik
