#include "data/documents/pdf/pdf_text_layer.h"

#include <QGlyphRun>
#include <QHash>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <variant>

namespace orvik::pdf {

namespace {

thread_local TextLayer *currentLayer = nullptr;

// Points that a blank control glyph is moved towards the letter after it.
constexpr double kControlNudge = 0.1;

// Characters whose glyphs are blank and never drawn as themselves (the engine drops the direction marks): each
// can carry the rest of one right-to-left ligature.
constexpr char32_t kCarriers[] = {0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0xFEFF};

bool readsRightToLeft(const QString &text)
{
    for (const QChar c : text) {
        const auto d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirNSM)
            return true;
    }
    return false;
}

// ---- the glyphs of a layout and their characters ----

// A glyph of a layout is known by its index and place: runs asked for a part of the text give the same glyphs at
// the same places as the runs of the whole text.
struct GlyphKey {
    quint32 glyph;
    qint64 x, y;
    bool operator==(const GlyphKey &o) const { return glyph == o.glyph && x == o.x && y == o.y; }
};
size_t qHash(const GlyphKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.glyph, k.x, k.y);
}
GlyphKey keyOf(quint32 glyph, QPointF at)
{
    return {glyph, qRound64(at.x() * 4096), qRound64(at.y() * 4096)};
}

std::vector<GlyphKey> keysOf(const QList<QGlyphRun> &runs)
{
    std::vector<GlyphKey> keys;
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i)
            keys.push_back(keyOf(glyphs[i], places[i]));
    }
    return keys;
}

// What becomes of a glyph when it is drawn.
struct GlyphFate {
    QString text;
    bool drop = false; // the shaping's stand-in for a direction mark: invisible, no character
    std::optional<quint32> redraw; // drawn as this glyph instead (a zero-width control's own)
};

bool isZeroWidthControl(char32_t c)
{
    return c == 0x200B || c == 0x200C || c == 0x200D;
}

bool breaksWords(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
}

class LayoutTexts {
public:
    explicit LayoutTexts(const QTextLayout &layout) : layout_(layout), text_(layout.text()) { }

    QHash<GlyphKey, GlyphFate> fates(const QList<QGlyphRun> &runs)
    {
        runs_ = runs;
        if (straightAcross(runs))
            return std::move(fates_);
        const qsizetype n = text_.size();
        qsizetype i = 0;
        while (i < n) {
            if (breaksWords(text_[i])) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < n && !breaksWords(text_[end]))
                ++end;
            word(i, end);
            i = end;
        }
        // the controls after the words: a control the shaping folded into a letter's glyph adds nothing to it
        for (qsizetype c = 0; c < n; ++c) {
            if (text_[c].category() != QChar::Other_Format || text_[c].isSurrogate())
                continue;
            for (const GlyphKey &k : keysOf(layout_.glyphRuns(int(c), 1))) {
                if (fates_.contains(k))
                    continue;
                GlyphFate &fate = fates_[k];
                if (isZeroWidthControl(text_[c].unicode())) {
                    fate.text = text_[c];
                    if (const quint32 own = ownGlyph(text_[c].unicode(), k.glyph))
                        fate.redraw = own;
                } else {
                    fate.drop = true;
                }
            }
        }
        return std::move(fates_);
    }

private:
    // A text without right-to-left letters or controls has its glyphs in the order of its characters: each
    // character whose own glyph comes next takes it, and only where that fails (a ligature, a character drawn as
    // several glyphs) does the layout say which glyphs the character has. False when the text is not of that
    // kind; the word by word reading below then does it all.
    bool straightAcross(const QList<QGlyphRun> &runs)
    {
        if (runs.isEmpty())
            return false;
        for (const QChar c : text_) {
            const auto d = c.direction();
            if (c.isSurrogate() || c.category() == QChar::Other_Format || d == QChar::DirR || d == QChar::DirAL
                || d == QChar::DirAN || d == QChar::DirRLE || d == QChar::DirRLO || d == QChar::DirRLI)
                return false;
        }
        const QRawFont font = runs.front().rawFont();
        for (const QGlyphRun &run : runs)
            if (run.rawFont() != font)
                return false;
        const QList<quint32> own = font.glyphIndexesForString(text_);
        if (own.size() != text_.size())
            return false;
        const std::vector<GlyphKey> keys = keysOf(runs);
        size_t next = 0;
        for (qsizetype c = 0; c < text_.size(); ++c) {
            if (next < keys.size() && own[c] != 0 && keys[next].glyph == own[c]) {
                fates_[keys[next++]].text += text_[c];
                continue;
            }
            const std::vector<GlyphKey> mine = keysOf(layout_.glyphRuns(int(c), 1));
            if (mine.empty())
                continue; // a blank the line break swallowed
            fates_[mine.front()].text += text_[c];
            while (next < keys.size() && std::find(mine.begin(), mine.end(), keys[next]) != mine.end())
                ++next;
        }
        return true;
    }

    // The characters of one word, a glyph at a time: straight across when each glyph is its character's own
    // glyph, else character by character through the glyphs the layout gives for each (a ligature's characters
    // all lead to its one glyph; a character of several glyphs goes to the first).
    void word(qsizetype from, qsizetype to)
    {
        const QList<QGlyphRun> runs = layout_.glyphRuns(int(from), int(to - from));
        const std::vector<GlyphKey> keys = keysOf(runs);
        if (runs.size() == 1 && qsizetype(keys.size()) == to - from) {
            const QList<quint32> own = runs.front().rawFont().glyphIndexesForString(text_.mid(from, to - from));
            bool straight = own.size() == to - from;
            for (qsizetype k = 0; straight && k < own.size(); ++k)
                straight = own[k] == keys[k].glyph && own[k] != 0;
            if (straight) {
                for (qsizetype k = 0; k < own.size(); ++k)
                    fates_[keys[k]].text += text_[from + k];
                return;
            }
        }
        std::optional<GlyphKey> last;
        for (qsizetype c = from; c < to; ++c) {
            // a surrogate pair is one character: its low half goes where its high half went
            const std::vector<GlyphKey> mine =
                text_[c].isLowSurrogate() && last ? std::vector<GlyphKey>{} : keysOf(layout_.glyphRuns(int(c), 1));
            if (!mine.empty())
                last = mine.front();
            else if (!text_[c].isLowSurrogate())
                continue; // no glyph of its own and none shared: nothing to read back
            if (last)
                fates_[*last].text += text_[c];
        }
    }

    quint32 ownGlyph(char32_t c, quint32 drawn) const
    {
        for (const QGlyphRun &run : runs_) {
            if (!run.glyphIndexes().contains(drawn))
                continue;
            const QList<quint32> own = run.rawFont().glyphIndexesForString(QString(QChar(c)));
            return own.size() == 1 ? own.front() : 0;
        }
        return 0;
    }

    const QTextLayout &layout_;
    const QString text_;
    QList<QGlyphRun> runs_;
    QHash<GlyphKey, GlyphFate> fates_;
};

// ---- reading the written file ----

struct Ref {
    int number = 0;
    bool operator<(const Ref &o) const { return number < o.number; }
};
struct Value;
using Array = std::vector<Value>;
using Dict = std::map<QByteArray, Value>;
struct Name {
    QByteArray name;
};
struct Value {
    std::variant<std::monostate, double, Name, QByteArray, Ref, std::shared_ptr<Array>, std::shared_ptr<Dict>> v;

    const Dict *dict() const
    {
        const auto *d = std::get_if<std::shared_ptr<Dict>>(&v);
        return d ? d->get() : nullptr;
    }
    const Array *array() const
    {
        const auto *a = std::get_if<std::shared_ptr<Array>>(&v);
        return a ? a->get() : nullptr;
    }
    std::optional<Ref> ref() const
    {
        const auto *r = std::get_if<Ref>(&v);
        return r ? std::optional<Ref>(*r) : std::nullopt;
    }
    std::optional<double> number() const
    {
        const auto *n = std::get_if<double>(&v);
        return n ? std::optional<double>(*n) : std::nullopt;
    }
    const QByteArray *name() const
    {
        const auto *n = std::get_if<Name>(&v);
        return n ? &n->name : nullptr;
    }
    const QByteArray *string() const { return std::get_if<QByteArray>(&v); }
};

class Malformed : public std::exception { };

// The tokens of PDF syntax: numbers, names, strings (hex strings decoded), brackets and keywords.
class Lexer {
public:
    enum Kind { end, number, name, string, arrayOpen, arrayClose, dictOpen, dictClose, keyword };
    struct Token {
        Kind kind = end;
        QByteArray text;
        double value = 0;
    };

    Lexer(const char *begin, const char *finish) : p_(begin), end_(finish) { }

    const char *position() const { return p_; }

    Token next()
    {
        skipBlanks();
        if (p_ >= end_)
            return {};
        const char c = *p_;
        if (c == '[' || c == ']') {
            ++p_;
            return {c == '[' ? arrayOpen : arrayClose, {}, 0};
        }
        if (c == '<' && p_ + 1 < end_ && p_[1] == '<') {
            p_ += 2;
            return {dictOpen, {}, 0};
        }
        if (c == '>' && p_ + 1 < end_ && p_[1] == '>') {
            p_ += 2;
            return {dictClose, {}, 0};
        }
        if (c == '<')
            return hexString();
        if (c == '(')
            return literalString();
        if (c == '/') {
            const char *start = ++p_;
            while (p_ < end_ && !isDelimiter(*p_) && !isBlank(*p_))
                ++p_;
            return {name, QByteArray(start, p_ - start), 0};
        }
        const char *start = p_;
        while (p_ < end_ && !isDelimiter(*p_) && !isBlank(*p_))
            ++p_;
        if (p_ == start) { // a lone delimiter such as ')' or '{'
            ++p_;
            return {keyword, QByteArray(start, 1), 0};
        }
        if (std::isdigit(uchar(*start)) || *start == '-' || *start == '+' || *start == '.') {
            double v = 0;
            const char *from = *start == '+' ? start + 1 : start;
            const auto [stop, error] = std::from_chars(from, p_, v);
            if (error == std::errc() && stop == p_)
                return {number, {}, v};
        }
        return {keyword, QByteArray(start, p_ - start), 0};
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
    static bool isDelimiter(char c)
    {
        return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
            || c == '%';
    }
    void skipBlanks()
    {
        while (p_ < end_) {
            if (isBlank(*p_)) {
                ++p_;
            } else if (*p_ == '%') {
                while (p_ < end_ && *p_ != '\n' && *p_ != '\r')
                    ++p_;
            } else {
                break;
            }
        }
    }
    Token hexString()
    {
        ++p_;
        QByteArray digits;
        while (p_ < end_ && *p_ != '>') {
            if (std::isxdigit(uchar(*p_)))
                digits += *p_;
            else if (!isBlank(*p_))
                throw Malformed();
            ++p_;
        }
        if (p_ >= end_)
            throw Malformed();
        ++p_;
        if (digits.size() % 2)
            digits += '0';
        return {string, QByteArray::fromHex(digits), 0};
    }
    Token literalString()
    {
        ++p_;
        QByteArray out;
        int depth = 1;
        while (p_ < end_) {
            const char c = *p_++;
            if (c == '\\' && p_ < end_) {
                out += *p_++; // the escapes are never needed here: their bytes are kept as they stand
            } else if (c == '(') {
                ++depth;
                out += c;
            } else if (c == ')') {
                if (--depth == 0)
                    return {string, out, 0};
                out += c;
            } else {
                out += c;
            }
        }
        throw Malformed();
    }

    const char *p_;
    const char *end_;
};

// Objects as values: numbers, names, strings, arrays, dictionaries and "n g R" references.
class Parser {
public:
    explicit Parser(Lexer &lexer) : lexer_(lexer) { }

    Value value() { return valueOf(take()); }

private:
    Lexer::Token take()
    {
        if (pending_.empty())
            return lexer_.next();
        Lexer::Token t = pending_.front();
        pending_.erase(pending_.begin());
        return t;
    }
    void giveBack(std::vector<Lexer::Token> tokens) { pending_.insert(pending_.begin(), tokens.begin(), tokens.end()); }

    Value valueOf(const Lexer::Token &t)
    {
        switch (t.kind) {
        case Lexer::number: {
            const Lexer::Token a = take();
            if (a.kind == Lexer::number) {
                const Lexer::Token b = take();
                if (b.kind == Lexer::keyword && b.text == "R")
                    return {Ref{int(t.value)}};
                giveBack({a, b});
            } else {
                giveBack({a});
            }
            return {t.value};
        }
        case Lexer::name: return {Name{t.text}};
        case Lexer::string: return {t.text};
        case Lexer::arrayOpen: {
            auto array = std::make_shared<Array>();
            for (Lexer::Token e = take(); e.kind != Lexer::arrayClose; e = take()) {
                if (e.kind == Lexer::end)
                    throw Malformed();
                array->push_back(valueOf(e));
            }
            return {array};
        }
        case Lexer::dictOpen: {
            auto dict = std::make_shared<Dict>();
            for (Lexer::Token k = take(); k.kind != Lexer::dictClose; k = take()) {
                if (k.kind != Lexer::name)
                    throw Malformed();
                (*dict)[k.text] = valueOf(take());
            }
            return {dict};
        }
        case Lexer::keyword: return {};
        default: throw Malformed();
        }
    }

    Lexer &lexer_;
    std::vector<Lexer::Token> pending_;
};

struct PdfObject {
    qint64 offset = 0;
    qint64 end = 0; // where the next object (or the cross-reference table) begins
    Value value;
    std::optional<QByteArray> stream; // the raw stream bytes
};

class PdfFile {
public:
    explicit PdfFile(const QByteArray &bytes) : bytes_(bytes)
    {
        const qsizetype sx = bytes_.lastIndexOf("startxref");
        if (sx < 0)
            throw Malformed();
        Lexer tail(bytes_.constData() + sx + 9, bytes_.constData() + bytes_.size());
        const Lexer::Token at = tail.next();
        if (at.kind != Lexer::number)
            throw Malformed();
        xref_ = qint64(at.value);
        if (xref_ <= 0 || xref_ >= bytes_.size() || !bytes_.mid(xref_, 4).startsWith("xref"))
            throw Malformed(); // a cross-reference stream or an update: not what the writer makes
        readTable();
    }

    const QByteArray &bytes() const { return bytes_; }
    qint64 xrefOffset() const { return xref_; }
    const std::map<int, qint64> &offsets() const { return offsets_; }
    const Dict &trailer() const { return *trailer_.dict(); }

    const PdfObject &object(int number)
    {
        auto found = cache_.find(number);
        if (found != cache_.end())
            return found->second;
        const auto at = offsets_.find(number);
        if (at == offsets_.end())
            throw Malformed();
        PdfObject o;
        o.offset = at->second;
        const auto later = std::upper_bound(starts_.begin(), starts_.end(), o.offset);
        o.end = later == starts_.end() ? xref_ : *later;
        Lexer lexer(bytes_.constData() + o.offset, bytes_.constData() + o.end);
        const Lexer::Token num = lexer.next(), gen = lexer.next(), obj = lexer.next();
        if (num.kind != Lexer::number || int(num.value) != number || gen.kind != Lexer::number || obj.text != "obj")
            throw Malformed();
        Parser parser(lexer);
        o.value = parser.value();
        if (const Dict *d = o.value.dict()) {
            const char *p = lexer.position();
            const char *limit = bytes_.constData() + o.end;
            while (p < limit && (*p == ' ' || *p == '\r' || *p == '\n'))
                ++p;
            if (limit - p >= 6 && qstrncmp(p, "stream", 6) == 0) {
                p += 6;
                if (p < limit && *p == '\r')
                    ++p;
                if (p < limit && *p == '\n')
                    ++p;
                const auto length = d->find("Length");
                if (length == d->end())
                    throw Malformed();
                const qint64 n = qint64(numberOf(length->second));
                if (n < 0 || p + n > limit)
                    throw Malformed();
                o.stream = QByteArray(p, n);
            }
        }
        return cache_.emplace(number, std::move(o)).first->second;
    }

    // A value with its reference followed.
    Value resolve(const Value &v)
    {
        if (const auto r = v.ref())
            return object(r->number).value;
        return v;
    }
    double numberOf(const Value &v)
    {
        const auto n = resolve(v).number();
        if (!n)
            throw Malformed();
        return *n;
    }

    QByteArray streamData(int number)
    {
        const PdfObject &o = object(number);
        if (!o.stream || !o.value.dict())
            throw Malformed();
        const Dict &d = *o.value.dict();
        const auto filter = d.find("Filter");
        if (filter == d.end())
            return *o.stream;
        const Value f = resolve(filter->second);
        const QByteArray *name = f.name();
        if (!name && f.array() && f.array()->size() == 1)
            name = f.array()->front().name();
        if (!name || *name != "FlateDecode")
            throw Malformed();
        return inflate(*o.stream);
    }

private:
    static QByteArray inflate(const QByteArray &in)
    {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            throw Malformed();
        QByteArray out;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        char chunk[65536];
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef *>(chunk);
            z.avail_out = sizeof chunk;
            rc = ::inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                inflateEnd(&z);
                throw Malformed();
            }
            out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        }
        inflateEnd(&z);
        return out;
    }

    void readTable()
    {
        Lexer lexer(bytes_.constData() + xref_ + 4, bytes_.constData() + bytes_.size());
        for (;;) {
            const Lexer::Token first = lexer.next();
            if (first.kind == Lexer::keyword && first.text == "trailer")
                break;
            const Lexer::Token count = lexer.next();
            if (first.kind != Lexer::number || count.kind != Lexer::number)
                throw Malformed();
            for (int i = 0; i < int(count.value); ++i) {
                const Lexer::Token off = lexer.next(), gen = lexer.next(), use = lexer.next();
                if (off.kind != Lexer::number || gen.kind != Lexer::number || use.kind != Lexer::keyword)
                    throw Malformed();
                if (use.text == "n") {
                    if (gen.value != 0 || off.value <= 0 || off.value >= xref_)
                        throw Malformed();
                    offsets_[int(first.value) + i] = qint64(off.value);
                }
            }
        }
        Parser parser(lexer);
        trailer_ = parser.value();
        if (!trailer_.dict())
            throw Malformed();
        for (const auto &[n, off] : offsets_)
            starts_.push_back(off);
        std::sort(starts_.begin(), starts_.end());
    }

    const QByteArray &bytes_;
    qint64 xref_ = 0;
    std::map<int, qint64> offsets_;
    std::vector<qint64> starts_;
    Value trailer_;
    std::map<int, PdfObject> cache_;
};

// ---- the maps ----

QByteArray hex16(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

QString fromUtf16Be(const QByteArray &bytes)
{
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return s;
}

int codeOf(const QByteArray &bytes)
{
    int v = 0;
    for (const char b : bytes)
        v = (v << 8) | uchar(b);
    return v;
}

// The entries of a ToUnicode CMap as the writer gives them (bfchar and bfrange, the arrays of a range included).
std::map<int, QString> readCMap(const QByteArray &cmap)
{
    std::map<int, QString> map;
    Lexer lexer(cmap.constData(), cmap.constData() + cmap.size());
    std::vector<Lexer::Token> operands;
    enum { none, chars, ranges } section = none;
    for (Lexer::Token t = lexer.next(); t.kind != Lexer::end; t = lexer.next()) {
        if (t.kind == Lexer::keyword) {
            if (t.text == "beginbfchar")
                section = chars;
            else if (t.text == "beginbfrange")
                section = ranges;
            else if (t.text == "endbfchar" || t.text == "endbfrange")
                section = none;
            operands.clear();
            continue;
        }
        if (section == chars && t.kind == Lexer::string) {
            operands.push_back(t);
            if (operands.size() == 2) {
                map[codeOf(operands[0].text)] = fromUtf16Be(operands[1].text);
                operands.clear();
            }
        } else if (section == ranges) {
            if (t.kind == Lexer::string && operands.size() < 2) {
                operands.push_back(t);
                continue;
            }
            if (operands.size() != 2)
                throw Malformed();
            const int lo = codeOf(operands[0].text), hi = codeOf(operands[1].text);
            if (hi < lo || hi - lo > 0xFFFF)
                throw Malformed();
            if (t.kind == Lexer::string) {
                QString base = fromUtf16Be(t.text);
                for (int c = lo; c <= hi; ++c) {
                    map[c] = base;
                    if (!base.isEmpty())
                        base[base.size() - 1] = QChar(char16_t(base.back().unicode() + 1));
                }
            } else if (t.kind == Lexer::arrayOpen) {
                int c = lo;
                for (Lexer::Token e = lexer.next(); e.kind != Lexer::arrayClose; e = lexer.next()) {
                    if (e.kind != Lexer::string)
                        throw Malformed();
                    map[c++] = fromUtf16Be(e.text);
                }
            } else {
                throw Malformed();
            }
            operands.clear();
        }
    }
    return map;
}

QByteArray writeCMap(const std::map<int, QString> &map)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    std::vector<std::pair<int, QString>> entries;
    for (const auto &[code, text] : map)
        if (!text.isEmpty())
            entries.emplace_back(code, text);
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(entries[k].first, 16).rightJustified(4, '0').toUpper() + "> <"
                + hex16(entries[k].second) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

// What one font's codes stand for, as the pages draw them.
struct FontCodes {
    std::map<int, quint32> glyphOfCode;
    std::map<int, std::vector<std::pair<QString, int>>> textsOfCode; // how often each text was drawn with the code
};

class TextLayerWriter {
public:
    TextLayerWriter(const QByteArray &pdf, const std::vector<DrawnGlyph> &drawn) : file_(pdf), drawn_(drawn) { }

    // Empty when the file reads as the record says; else the reason.
    QString check()
    {
        std::vector<int> pages;
        collectPages(file_.resolve(dictValue(file_.trailer(), "Root")), pages, 0);
        for (const int page : pages)
            readPage(page);
        if (next_ != drawn_.size())
            return QStringLiteral("the pages draw %1 glyphs, %2 were recorded").arg(next_).arg(drawn_.size());
        return mismatch_;
    }

    QByteArray write()
    {
        std::map<int, QByteArray> replaced;
        for (const auto &[fontObject, codes] : fonts_) {
            const Dict *font = file_.object(fontObject).value.dict();
            if (!font)
                throw Malformed();
            const auto toUnicode = font->find("ToUnicode");
            if (toUnicode == font->end() || !toUnicode->second.ref())
                continue;
            const int cmapObject = toUnicode->second.ref()->number;
            std::map<int, QString> map = readCMap(file_.streamData(cmapObject));
            for (const auto &[code, texts] : codes.textsOfCode) {
                // a glyph drawn for different texts keeps the one it stands for most often
                const QString *best = nullptr;
                int count = 0;
                for (const auto &[text, times] : texts)
                    if (!text.isEmpty() && times > count) {
                        best = &text;
                        count = times;
                    }
                if (best)
                    map[code] = *best;
            }
            const QByteArray cmap = writeCMap(map);
            replaced[cmapObject] = QByteArray::number(cmapObject) + " 0 obj\n<< /Length "
                + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream\nendobj\n";
        }
        return rebuilt(replaced);
    }

private:
    static const Value &dictValue(const Dict &d, const char *key)
    {
        const auto at = d.find(key);
        if (at == d.end())
            throw Malformed();
        return at->second;
    }

    void collectPages(const Value &node, std::vector<int> &pages, int depth)
    {
        const Dict *d = node.dict();
        if (!d || depth > 32)
            throw Malformed();
        const Value pagesRoot = dictValue(*d, "Pages");
        collectKids(pagesRoot, pages, depth);
    }
    void collectKids(const Value &pagesRef, std::vector<int> &pages, int depth)
    {
        const Value node = file_.resolve(pagesRef);
        const Dict *d = node.dict();
        if (!d || depth > 32)
            throw Malformed();
        const Array *kids = file_.resolve(dictValue(*d, "Kids")).array();
        if (!kids)
            throw Malformed();
        for (const Value &kid : *kids) {
            const auto ref = kid.ref();
            if (!ref)
                throw Malformed();
            const Dict *k = file_.object(ref->number).value.dict();
            if (!k)
                throw Malformed();
            const auto type = k->find("Type");
            const QByteArray *typeName = type == k->end() ? nullptr : file_.resolve(type->second).name();
            if (typeName && *typeName == "Pages")
                collectKids(kid, pages, depth + 1);
            else
                pages.push_back(ref->number);
        }
    }

    void readPage(int page)
    {
        const Dict *pageDict = file_.object(page).value.dict();
        if (!pageDict)
            throw Malformed();
        const Dict &d = *pageDict;
        std::map<QByteArray, int> fonts;
        const auto resources = d.find("Resources");
        if (resources != d.end()) {
            const Value r = file_.resolve(resources->second);
            if (const Dict *rd = r.dict()) {
                const auto f = rd->find("Font");
                if (f != rd->end())
                    if (const Dict *fd = file_.resolve(f->second).dict())
                        for (const auto &[name, ref] : *fd)
                            if (ref.ref())
                                fonts[name] = ref.ref()->number;
            }
        }
        const auto contents = d.find("Contents");
        if (contents == d.end())
            return;
        std::vector<int> streams;
        if (const auto ref = contents->second.ref()) {
            const Value c = file_.object(ref->number).value;
            if (const Array *a = c.array()) {
                for (const Value &e : *a)
                    if (e.ref())
                        streams.push_back(e.ref()->number);
            } else {
                streams.push_back(ref->number);
            }
        } else if (const Array *a = contents->second.array()) {
            for (const Value &e : *a)
                if (e.ref())
                    streams.push_back(e.ref()->number);
        }
        for (const int s : streams)
            readContent(file_.streamData(s), fonts);
    }

    // The shown glyphs of a content stream in order, with the font each is shown in. A scanner of its own: the
    // pages hold most of the file's tokens, and only names, strings and the text operators matter here.
    void readContent(const QByteArray &content, const std::map<QByteArray, int> &fonts)
    {
        const char *p = content.constData();
        const char *const end = p + content.size();
        auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; };
        auto delimiter = [](char c) {
            return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
                || c == '/' || c == '%';
        };
        QByteArrayView name;
        std::vector<int> codes;
        int font = -1;
        while (p < end) {
            const char c = *p;
            if (blank(c)) {
                ++p;
            } else if (c == '%') {
                while (p < end && *p != '\n' && *p != '\r')
                    ++p;
            } else if (c == '/') {
                const char *from = ++p;
                while (p < end && !blank(*p) && !delimiter(*p))
                    ++p;
                name = QByteArrayView(from, p - from);
            } else if (c == '<' && p + 1 < end && p[1] == '<') {
                p += 2;
            } else if (c == '>' && p + 1 < end && p[1] == '>') {
                p += 2;
            } else if (c == '<') {
                int digits = 0, value = 0;
                for (++p; p < end && *p != '>'; ++p) {
                    if (blank(*p))
                        continue;
                    const int d = QChar::fromLatin1(*p).isDigit() ? *p - '0'
                        : (*p >= 'a' && *p <= 'f')                 ? *p - 'a' + 10
                        : (*p >= 'A' && *p <= 'F')                 ? *p - 'A' + 10
                                                                   : -1;
                    if (d < 0)
                        throw Malformed();
                    value = (value << 4) | d;
                    if (++digits % 4 == 0) {
                        codes.push_back(value);
                        value = 0;
                    }
                }
                if (p >= end || digits % 4 != 0)
                    throw Malformed(); // the fonts are two-byte CID fonts
                ++p;
            } else if (c == '(') {
                // the writer shows glyphs only in hex strings; a literal string is skipped over
                int depth = 0;
                for (; p < end; ++p) {
                    if (*p == '\\') {
                        ++p;
                    } else if (*p == '(') {
                        ++depth;
                    } else if (*p == ')' && --depth == 0) {
                        ++p;
                        break;
                    }
                }
            } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == ')' || c == '>') {
                ++p;
            } else {
                const char *from = p;
                while (p < end && !blank(*p) && !delimiter(*p))
                    ++p;
                const QByteArrayView word(from, p - from);
                const char first = word.front();
                if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.')
                    continue;
                if (word == "Tf") {
                    const auto f = fonts.find(name.toByteArray());
                    font = f == fonts.end() ? -1 : f->second;
                } else if (word == "Tj" || word == "TJ" || word == "'" || word == "\"") {
                    shown(font, codes);
                } else if (word == "BI") {
                    throw Malformed(); // inline image data is not syntax; the writer never makes one
                }
                codes.clear();
                name = {};
            }
        }
    }

    void shown(int font, const std::vector<int> &codes)
    {
        if (codes.empty())
            return;
        if (font < 0) {
            mismatch_ = QStringLiteral("text shown without a font");
            return;
        }
        FontCodes &f = fonts_[font];
        for (const int code : codes) {
            if (next_ >= drawn_.size()) {
                ++next_;
                continue;
            }
            const DrawnGlyph &g = drawn_[next_++];
            const auto known = f.glyphOfCode.emplace(code, g.glyph);
            if (known.first->second != g.glyph && mismatch_.isEmpty())
                mismatch_ = QStringLiteral("code %1 of font %2 stands for glyphs %3 and %4")
                                .arg(code)
                                .arg(font)
                                .arg(known.first->second)
                                .arg(g.glyph);
            auto &texts = f.textsOfCode[code];
            const auto seen = std::find_if(texts.begin(), texts.end(), [&](const auto &t) { return t.first == g.text; });
            if (seen == texts.end())
                texts.emplace_back(g.text, 1);
            else
                ++seen->second;
        }
    }

    // The file with the replaced objects in place of their old ones and a new cross-reference table.
    QByteArray rebuilt(const std::map<int, QByteArray> &replaced)
    {
        const QByteArray &in = file_.bytes();
        std::vector<std::pair<qint64, int>> order;
        for (const auto &[n, off] : file_.offsets())
            order.emplace_back(off, n);
        std::sort(order.begin(), order.end());
        QByteArray out;
        out.reserve(in.size() + 4096);
        out += in.left(order.empty() ? file_.xrefOffset() : order.front().first);
        std::map<int, qint64> offsets;
        for (size_t i = 0; i < order.size(); ++i) {
            const auto [off, n] = order[i];
            const qint64 end = i + 1 < order.size() ? order[i + 1].first : file_.xrefOffset();
            offsets[n] = out.size();
            const auto r = replaced.find(n);
            out += r != replaced.end() ? r->second : in.mid(off, end - off);
        }
        const qint64 xref = out.size();
        const int size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
        out += "xref\n0 " + QByteArray::number(size) + "\n";
        for (int n = 0; n < size; ++n) {
            const auto o = offsets.find(n);
            if (o == offsets.end())
                out += n == 0 ? "0000000000 65535 f \n" : "0000000000 00000 f \n";
            else
                out += QByteArray::number(o->second).rightJustified(10, '0') + " 00000 n \n";
        }
        const qsizetype trailer = in.indexOf("trailer", file_.xrefOffset());
        const qsizetype startxref = in.lastIndexOf("startxref");
        if (trailer < 0 || startxref < trailer)
            throw Malformed();
        out += in.mid(trailer, startxref - trailer);
        out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

    PdfFile file_;
    const std::vector<DrawnGlyph> &drawn_;
    size_t next_ = 0;
    QString mismatch_;
    std::map<int, FontCodes> fonts_;
};

} // namespace

TextLayer::Recording::Recording(TextLayer &layer) : previous_(currentLayer)
{
    currentLayer = &layer;
}

TextLayer::Recording::~Recording()
{
    currentLayer = previous_;
}

TextLayer *TextLayer::current()
{
    return currentLayer;
}

char32_t TextLayer::carrierOf(const QString &rest)
{
    const auto known = std::find(carried_.begin(), carried_.end(), rest);
    if (known != carried_.end())
        return kCarriers[known - carried_.begin()];
    if (carried_.size() >= std::size(kCarriers))
        return 0;
    carried_.push_back(rest);
    return kCarriers[carried_.size() - 1];
}

void TextLayer::add(std::vector<DrawnGlyph> glyphs)
{
    glyphs_.insert(glyphs_.end(), std::make_move_iterator(glyphs.begin()), std::make_move_iterator(glyphs.end()));
}

void drawTextLayout(QPainter &painter, const QTextLayout &layout, QPointF at)
{
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return;
    TextLayer *layer = TextLayer::current();
    const QHash<GlyphKey, GlyphFate> fates = LayoutTexts(layout).fates(runs);
    for (const QGlyphRun &run : runs) {
        // the blanks between the words are the font's space glyph: they read back as a space (the writer's own map
        // would take the first character that leads to it, a tab)
        const QList<quint32> space = run.rawFont().glyphIndexesForString(QStringLiteral(" "));
        const quint32 spaceGlyph = space.size() == 1 ? space.front() : 0;
        const double ahead = run.flags() & QGlyphRun::RightToLeft ? -kControlNudge : kControlNudge;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        QList<quint32> keptGlyphs;
        QList<QPointF> keptPlaces;
        std::vector<DrawnGlyph> drawn;
        const QRawFont font = run.rawFont();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
            const auto fate = fates.constFind(keyOf(glyphs[i], places[i]));
            if (fate != fates.constEnd() && fate->drop)
                continue;
            const quint32 glyph = fate != fates.constEnd() && fate->redraw ? *fate->redraw : glyphs[i];
            keptGlyphs.append(glyph);
            // a blank control standing exactly on the boundary of two letters makes poppler break the line there;
            // a hair towards the next letter it stays inside the word (it draws nothing, so the page is the same)
            keptPlaces.append(fate != fates.constEnd() && fate->redraw ? places[i] + QPointF(ahead, 0) : places[i]);
            QString text = fate != fates.constEnd() ? fate->text : QString();
            if (fate == fates.constEnd() && glyph == spaceGlyph && spaceGlyph != 0)
                text = QStringLiteral(" ");
            // the letters after the first, each on a carrier a little further on in reading order
            std::vector<std::pair<quint32, QString>> carried;
            if (layer && text.size() > 1 && readsRightToLeft(text)) {
                const QList<uint> letters = text.toUcs4();
                for (qsizetype k = 1; k < letters.size(); ++k) {
                    const QString letter = QString::fromUcs4(reinterpret_cast<const char32_t *>(&letters[k]), 1);
                    const char32_t c = layer->carrierOf(letter);
                    const QList<quint32> own = c ? font.glyphIndexesForString(QString::fromUcs4(&c, 1)) : QList<quint32>();
                    if (own.size() != 1 || own.front() == 0 || !font.pathForGlyph(own.front()).isEmpty()) {
                        carried.clear();
                        break;
                    }
                    carried.emplace_back(own.front(), letter);
                }
            }
            if (carried.empty()) {
                drawn.push_back({glyph, std::move(text)});
                continue;
            }
            drawn.push_back({glyph, QString::fromUcs4(reinterpret_cast<const char32_t *>(text.toUcs4().constData()), 1)});
            for (size_t k = 0; k < carried.size(); ++k) {
                keptGlyphs.append(carried[k].first);
                keptPlaces.append(places[i] + QPointF(ahead * double(k + 1), 0));
                drawn.push_back({carried[k].first, carried[k].second});
            }
        }
        if (keptGlyphs.isEmpty())
            continue;

        QGlyphRun kept = run;
        kept.setGlyphIndexes(keptGlyphs);
        kept.setPositions(keptPlaces);
        painter.drawGlyphRun(at, kept);
        if (layer)
            layer->add(std::move(drawn));
    }
}

TextLayerResult completeTextLayer(const QByteArray &pdf, const std::vector<DrawnGlyph> &drawn)
{
    try {
        TextLayerWriter writer(pdf, drawn);
        const QString mismatch = writer.check();
        if (!mismatch.isEmpty())
            return {pdf, mismatch};
        return {writer.write(), {}};
    } catch (const Malformed &) {
        return {pdf, QStringLiteral("the file does not read as the writer's PDF")};
    }
}

} // namespace orvik::pdf
