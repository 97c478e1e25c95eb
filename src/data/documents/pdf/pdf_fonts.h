#pragma once

#include "data/documents/pdf/pdf_elements.h"

#include <QByteArray>
#include <QString>

namespace orvik {

// A copy of TrueType bytes in which the zero-width space, non-joiner and joiner draw nothing: a control glyph
// with an outline gets its first 12 bytes (contour count and box) zeroed. A glyph that is already empty is left
// as it is, the font's last glyph is never touched, and bytes that do not read as a font come back unchanged.
QByteArray blankControlGlyphs(const QByteArray &font);

// The two document faces (Vazirmatn Regular and Bold, application resources), patched and registered once in
// the process. Documents name only this family and never merge in a system font.
class PdfFonts {
public:
    // The registered family of each face; throws when a face cannot be read or registered (a failed load is
    // not kept, the next document tries again).
    static QString regular();
    static QString bold();
    // The clinical document theme: Vazirmatn, 12 pt, black; bold text in the bold face, italic in the regular.
    static pdf::Theme theme();
    // The plain document theme: the same faces and the facility's defaults (12 pt black).
    static pdf::Theme plainTheme();

    static QByteArray _load(const QString &asset);
};

} // namespace orvik
