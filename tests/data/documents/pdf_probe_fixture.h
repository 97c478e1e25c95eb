#pragma once

// Reads a produced PDF back through poppler's tools, the way a person checking the file would.

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>

namespace orvik::test {

inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    if (process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext's text comparable to a written one: only the direction marks poppler puts around each line and
// each embedded run dropped. Nothing else is folded: a presentation form or a lost non-joiner is a fault.
inline QString foldPdfText(const QString &text)
{
    QString folded = text;
    static const QRegularExpression marks(QStringLiteral("[\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    folded.remove(marks);
    return folded;
}

// foldPdfText without any white space: poppler places the blanks around a number in a Persian line its own way.
inline QString compactPdfText(const QString &text)
{
    QString folded = foldPdfText(text);
    folded.remove(QRegularExpression(QStringLiteral("\\s+")));
    return folded;
}

// pdftotext's text as a reader copies it.
inline QString readerText(const QString &text)
{
    return foldPdfText(text);
}

// The letters, digits, marks and non-joiners of a text in their order: what stays of a Persian line whatever
// poppler does with the blanks and the neutral punctuation (":", ".") next to numbers and Latin runs.
inline QString lettersOf(const QString &text)
{
    QString kept;
    for (const QChar c : readerText(text))
        if (c.isLetterOrNumber() || c.isMark() || c.unicode() == 0x200C)
            kept += c;
    return kept;
}

// The codes of a ToUnicode CMap that map to something (bfchar and bfrange entries).
inline QSet<int> mappedCodes(const QByteArray &cmap)
{
    QSet<int> codes;
    const QString text = QString::fromLatin1(cmap);
    enum { none, chars, ranges } section = none;
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>|\\[|\\]"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("beginbfchar")))
            section = chars;
        else if (line.contains(QLatin1String("beginbfrange")))
            section = ranges;
        else if (line.contains(QLatin1String("endbf")))
            section = none;
        if (section == none)
            continue;
        QStringList values;
        for (auto it = hex.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty())
                values << m.captured(1);
        }
        if (section == chars && values.size() == 2)
            codes.insert(values[0].toInt(nullptr, 16));
        if (section == ranges && values.size() >= 3)
            for (int c = values[0].toInt(nullptr, 16); c <= values[1].toInt(nullptr, 16); ++c)
                codes.insert(c);
    }
    return codes;
}

inline bool isArabicScript(const QString &text)
{
    for (const QChar c : text)
        if ((c.unicode() >= 0x0600 && c.unicode() <= 0x08FF) || (c.unicode() >= 0xFB50 && c.unicode() <= 0xFEFF))
            return true;
    return false;
}

struct PdfWord {
    QString text;
    QRectF box; // points, y down from the page's top
    int page = 0;
};

// A PDF kept in the test-output folder, with its pages as PNG beside it.
class PdfProbe {
public:
    PdfProbe(const QByteArray &bytes, const QString &name) : path_(testOutputDir() + QLatin1Char('/') + name + ".pdf")
    {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path_.toStdString();
        file.close();
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), path_,
                 testOutputDir() + QLatin1Char('/') + name});
    }

    const QString &path() const { return path_; }

    int pages() const { return info().value(QStringLiteral("Pages")).toInt(); }

    QMap<QString, QString> info() const
    {
        QMap<QString, QString> fields;
        for (const QString &line : runTool(QStringLiteral("pdfinfo"), {path_}).split(QLatin1Char('\n'))) {
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        return fields;
    }

    QSizeF pageSize() const
    {
        static const QRegularExpression size(QStringLiteral("([\\d.]+) x ([\\d.]+) pts"));
        const auto m = size.match(info().value(QStringLiteral("Page size")));
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }

    // pdffonts' rows: name, type, encoding, emb, sub, uni.
    QList<QStringList> fonts() const
    {
        QList<QStringList> rows;
        const QStringList lines = runTool(QStringLiteral("pdffonts"), {path_}).split(QLatin1Char('\n'));
        for (int i = 2; i < lines.size(); ++i) {
            QStringList cols = lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (cols.size() < 7)
                continue;
            // name, type (two words for "CID TrueType"), encoding, emb, sub, uni, object, id
            const QString name = cols[0];
            const QString type = cols[1] == QLatin1String("CID") ? cols[1] + " " + cols[2] : cols[1];
            const int at = cols[1] == QLatin1String("CID") ? 3 : 2;
            rows.append({name, type, cols.value(at), cols.value(at + 1), cols.value(at + 2), cols.value(at + 3)});
        }
        return rows;
    }

    QString text(int page) const
    {
        return runTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path_,
                        QStringLiteral("-")});
    }
    QString foldedText(int page) const { return foldPdfText(text(page)); }

    // All pages as pdftotext -layout gives them.
    QString layoutText() const
    {
        return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path_, QStringLiteral("-")});
    }

    // All pages through a second, independent reader (MuPDF), or nothing when it is not installed.
    std::optional<QString> mupdfText() const
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
            return std::nullopt;
        return runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                                                  QStringLiteral("txt"), path_});
    }

    // For each embedded font (by name), the glyphs of its subset that no ToUnicode entry maps to a text, read
    // from the file's objects through qpdf. Empty when qpdf is not installed.
    std::optional<QMap<QString, QList<int>>> unmappedGlyphs() const
    {
        if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
            return std::nullopt;
        const QString json =
            runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-stream-data=inline"),
                                             QStringLiteral("--decode-level=generalized"), path_, QStringLiteral("-")});
        const QJsonObject objects = QJsonDocument::fromJson(json.toUtf8())["qpdf"].toArray()[1].toObject();
        auto object = [&](const QJsonValue &ref) { return objects["obj:" + ref.toString()].toObject(); };
        auto streamBytes = [&](const QJsonValue &ref) {
            return QByteArray::fromBase64(object(ref)["stream"].toObject()["data"].toString().toLatin1());
        };
        QMap<QString, QList<int>> unmapped;
        for (const QJsonValue &o : objects) {
            const QJsonObject font = o.toObject()["value"].toObject();
            if (font["/Subtype"].toString() != QLatin1String("/Type0"))
                continue;
            const QString name = font["/BaseFont"].toString();
            const QSet<int> mapped = mappedCodes(streamBytes(font["/ToUnicode"]));
            const QJsonObject cid = object(font["/DescendantFonts"].toArray()[0])["value"].toObject();
            const QJsonObject descriptor = object(cid["/FontDescriptor"])["value"].toObject();
            // the subset's glyph count: maxp's numGlyphs in the embedded TrueType
            const QByteArray ttf = streamBytes(descriptor["/FontFile2"]);
            int glyphs = 0;
            const int tables = ttf.size() >= 6 ? (uchar(ttf[4]) << 8 | uchar(ttf[5])) : 0;
            for (int t = 0; t < tables && 12 + 16 * t + 16 <= ttf.size(); ++t) {
                const char *entry = ttf.constData() + 12 + 16 * t;
                if (qstrncmp(entry, "maxp", 4) != 0)
                    continue;
                const quint32 at = (uchar(entry[8]) << 24) | (uchar(entry[9]) << 16) | (uchar(entry[10]) << 8)
                    | uchar(entry[11]);
                if (at + 6 <= quint32(ttf.size()))
                    glyphs = uchar(ttf[at + 4]) << 8 | uchar(ttf[at + 5]);
            }
            if (glyphs == 0)
                unmapped[name].append(-1);
            for (int g = 1; g < glyphs; ++g) // glyph 0 is .notdef, never drawn
                if (!mapped.contains(g))
                    unmapped[name].append(g);
        }
        return unmapped;
    }

    QList<PdfWord> words() const
    {
        QList<PdfWord> found;
        const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path_, QStringLiteral("-")});
        QXmlStreamReader xml(html);
        int page = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("page")) {
                ++page;
            } else if (xml.name() == QLatin1String("word")) {
                const auto a = xml.attributes();
                const QRectF box(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()),
                                 QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()));
                found.append({xml.readElementText(), box, page});
            }
        }
        // poppler gives a Persian word glyph by glyph from left to right: touching glyphs of one line make one
        // word again, in reading order
        QList<PdfWord> merged;
        for (const PdfWord &w : found) {
            if (!merged.isEmpty()) {
                PdfWord &last = merged.last();
                const bool sameLine = last.page == w.page && qAbs(last.box.top() - w.box.top()) < 1.0;
                if (sameLine && isArabicScript(last.text) && isArabicScript(w.text)
                    && qAbs(w.box.left() - last.box.right()) < 1.5) {
                    last.text = w.text + last.text;
                    last.box = last.box.united(w.box);
                    continue;
                }
            }
            merged.append(w);
        }
        return merged;
    }

    // Words whose folded text equals `word`.
    QList<PdfWord> find(const QString &word) const
    {
        QList<PdfWord> hits;
        const QString wanted = foldPdfText(word);
        for (const PdfWord &w : words())
            if (foldPdfText(w.text) == wanted)
                hits.append(w);
        return hits;
    }

    QImage pageImage(int page, int dpi = 72) const
    {
        const QString prefix = testOutputDir() + QStringLiteral("/probe-%1").arg(QFileInfo(path_).completeBaseName());
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                 QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                 path_, prefix});
        return QImage(prefix + ".png");
    }

    int imageCount() const
    {
        const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path_})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int count = 0;
        for (int i = 2; i < lines.size(); ++i)
            if (lines[i].contains(QLatin1String(" image ")))
                ++count;
        return count;
    }

private:
    QString path_;
};

} // namespace orvik::test
