#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QPointF;
class QTextLayout;

// The text a PDF reader gets back. Qt's PDF writer maps a glyph back to a character only when the font's own
// character map leads to it, so the joined Persian forms and the ligatures reached through shaping came out
// missing or as presentation forms. The engine draws each glyph run itself, records the characters every drawn
// glyph stands for (a joined form its one letter, a ligature its letters in logical order, the non-joiner
// itself), and after Qt has written the file completes the ToUnicode map of every embedded font from that
// record.
namespace orvik::pdf {

struct DrawnGlyph {
    quint32 glyph = 0; // the glyph of the font as drawn
    QString text; // what it stands for; empty when the shaping gave it no character of its own
};

// The glyphs drawn while a document is painted, in drawing order. One is current on the painting thread while
// a TextLayer::Recording lives; text painted without one is drawn the same way and recorded nowhere.
class TextLayer {
public:
    class Recording {
    public:
        explicit Recording(TextLayer &layer);
        ~Recording();
        Recording(const Recording &) = delete;
        Recording &operator=(const Recording &) = delete;

    private:
        TextLayer *previous_;
    };

    static TextLayer *current();
    void add(std::vector<DrawnGlyph> glyphs);
    const std::vector<DrawnGlyph> &glyphs() const { return glyphs_; }

    // The blank character whose glyph carries `rest` in this document, or 0 when all are taken. A glyph maps to
    // one text for the whole file, so each rest gets a carrier of its own.
    char32_t carrierOf(const QString &rest);

private:
    std::vector<DrawnGlyph> glyphs_;
    std::vector<QString> carried_;
};

// Draws the laid-out text at `at` run by run as QTextLayout::draw would (the same glyphs at the same places,
// without the invisible glyphs the shaping put in for direction marks), recording the characters of each glyph
// in the current TextLayer. The zero-width space, non-joiner and joiner are drawn as the font's own (blank)
// glyphs of them, so that they read back as themselves rather than as spaces. A right-to-left ligature (lam with
// alef, heh with hamza) maps to its first letter, and a blank glyph of a direction mark just after it in reading
// order carries the rest: poppler reverses the letters of one right-to-left glyph, and readers that take the
// drawing order read the two glyphs in order all the same.
void drawTextLayout(QPainter &painter, const QTextLayout &layout, QPointF at);

struct TextLayerResult {
    QByteArray bytes;
    QString failure; // empty when every font's map was completed
};

// The PDF that Qt wrote with each embedded font's ToUnicode map made complete from `drawn` (the glyphs in the
// order the file's pages draw them). The file is checked against the record first: when its text does not
// correspond glyph for glyph, the bytes come back unchanged with the reason.
TextLayerResult completeTextLayer(const QByteArray &pdf, const std::vector<DrawnGlyph> &drawn);

} // namespace orvik::pdf
