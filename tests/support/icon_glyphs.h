#pragma once

#include "core/theme/app_fonts.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

namespace orvik::test {

// The icon's name shapes to one existing, drawn glyph of the shipped font of that style.
inline void expectIconGlyph(const QString &name, AppFonts::IconStyle style)
{
    SCOPED_TRACE(name.toStdString());
    const auto point = AppFonts::iconCodePoint(name);
    ASSERT_TRUE(point);
    QFont font(AppFonts::iconFamily(style));
    font.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    EXPECT_TRUE(raw.supportsCharacter(*point));
    const auto indexes = raw.glyphIndexesForString(QString::fromUcs4(&*point, 1));
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_NE(indexes.front(), 0u);
    EXPECT_FALSE(raw.pathForGlyph(indexes.front()).isEmpty());
}

} // namespace orvik::test
