#include "core/utils/color_hex.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orvik {

std::optional<QColor> colorFromHex(const QString &text)
{
    QString s = text.trimmed();
    const qsizetype hash = s.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        s.remove(hash, 1);
    if (s.size() == 6)
        s.prepend(QStringLiteral("FF"));
    if (s.size() != 8)
        return std::nullopt;
    for (QChar c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return std::nullopt;
    }
    bool ok = false;
    const uint argb = s.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(argb);
}

std::optional<QColor> colorFromHex(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return colorFromHex(*text);
}

QString colorToHex(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    auto channel = [](float f) {
        const int v = std::clamp(static_cast<int>(std::lround(f * 255.0f)), 0, 255);
        return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
    };
    return (QLatin1Char('#') + channel(rgb.redF()) + channel(rgb.greenF()) + channel(rgb.blueF())).toUpper();
}

} // namespace orvik
