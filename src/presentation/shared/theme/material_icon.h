#pragma once

#include "core/theme/app_fonts.h"

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace orvik {

// A glyph of the Material icon fonts, by its name in the font ("add", "inventory_2").
struct MaterialIcon {
    QString name;
    AppFonts::IconStyle style = AppFonts::IconStyle::regular;
    // Drawn mirrored in right-to-left pages (chevrons, back arrows, the marked icons): Qt does not mirror
    // glyphs itself.
    bool mirrored = false;

    // The glyph as text of the icon font; empty when the font has no such name.
    QString glyph() const;
    QFont font(double pixelSize) const;
    // Painted in the colour at the size, mirrored when the direction asks for it.
    QIcon icon(const QColor &colour, int size, Qt::LayoutDirection direction = Qt::LeftToRight) const;
};

} // namespace orvik
