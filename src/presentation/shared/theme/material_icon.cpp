#include "presentation/shared/theme/material_icon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace orvik {

QString MaterialIcon::glyph() const
{
    const std::optional<char32_t> point = AppFonts::iconCodePoint(name);
    if (!point)
        return {};
    return QString::fromUcs4(&*point, 1);
}

QFont MaterialIcon::font(double pixelSize) const
{
    QFont f(AppFonts::iconFamily(style));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QIcon MaterialIcon::icon(const QColor &colour, int size, Qt::LayoutDirection direction) const
{
    const int scale = 2; // drawn at twice the size for sharp scaling
    QPixmap pixmap(size * scale, size * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (mirrored && direction == Qt::RightToLeft) {
        p.translate(pixmap.width(), 0);
        p.scale(-1, 1);
    }
    p.setFont(font(size * scale));
    p.setPen(colour);
    p.drawText(QRect(0, 0, pixmap.width(), pixmap.height()), Qt::AlignCenter, glyph());
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return QIcon(pixmap);
}

} // namespace orvik
