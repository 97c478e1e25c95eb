#include "domain/rx/rx_safety.h"

#include "domain/rx/rx_safety_internal.h"

#include <QHash>

#include <algorithm>

namespace orvik {

namespace rx_internal {

namespace {

constexpr char16_t kArabicYeh = 0x064A;
constexpr char16_t kPersianYeh = 0x06CC;
constexpr char16_t kArabicKaf = 0x0643;
constexpr char16_t kKeheh = 0x06A9;
constexpr char16_t kZwnj = 0x200C;
constexpr char16_t kTatweel = 0x0640;

char16_t foldYehKaf(char16_t c)
{
    if (c == kArabicYeh)
        return kPersianYeh;
    if (c == kArabicKaf)
        return kKeheh;
    return c;
}

// ECMAScript's white space beyond PCRE's ASCII \s.
const QString &extraSpaces()
{
    static const QString s =
        QStringLiteral(R"(\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF})");
    return s;
}

bool isEdgePunctuation(QChar c, bool trailing)
{
    switch (c.unicode()) {
    case u'.':
    case u'-':
    case 0x2014:
    case 0x2013:
    case 0x00AB:
    case 0x00BB:
    case u'"':
    case u'\'': return true;
    case u'!':
    case 0x061F:
    case u'?': return trailing;
    default: return isEcmaSpace(c);
    }
}

QStringList folded(const QStringList &words)
{
    QStringList out;
    for (const QString &w : words)
        out.append(faKey(w));
    return out;
}

const QList<QStringList> &drugClassesFaKeys()
{
    static const QList<QStringList> rows = [] {
        QList<QStringList> out;
        for (const DrugClass &row : drugClasses())
            out.append(folded(row.fa));
        return out;
    }();
    return rows;
}

const QStringList &classWordsFaKeys()
{
    static const QStringList list = folded(classWordsFa());
    return list;
}

const QList<QList<QRegularExpression>> &wholeWordPatterns()
{
    static const QList<QList<QRegularExpression>> rows = [] {
        QList<QList<QRegularExpression>> out;
        for (const WholeWord &w : wholeWords()) {
            out.append({QRegularExpression(QStringLiteral("(?<![a-z])") + QRegularExpression::escape(w.word)
                                           + QStringLiteral("(?![a-z])"))});
        }
        return out;
    }();
    return rows;
}

struct Patterns {
    QRegularExpression noKnownAllergyPhrase;
    QRegularExpression medicationUseEn;
    QRegularExpression instructionEn;
    QRegularExpression pregnancyWordEn;
    QRegularExpression deniedBeforeEn;
    QRegularExpression deniedAfterEn;
    QRegularExpression pregnancyWordFa;
    QRegularExpression deniedBeforeFa;
    QRegularExpression deniedAfterFa;
    QRegularExpression allergyNote;
    QRegularExpression partSeparator;
    QRegularExpression notApplicable;
};

const Patterns &patterns()
{
    static const Patterns p = [] {
        const PatternSources &s = patternSources();
        return Patterns{
            ecmaPattern(s.noKnownAllergyPhrase), ecmaPattern(s.medicationUseEn),
            ecmaPattern(s.instructionEn),        ecmaPattern(s.pregnancyWordEn),
            ecmaPattern(s.deniedBeforeEn),       ecmaPattern(s.deniedAfterEn),
            ecmaPattern(s.pregnancyWordFa),      ecmaPattern(s.deniedBeforeFa),
            ecmaPattern(s.deniedAfterFa),        ecmaPattern(s.allergyNote, true),
            ecmaPattern(s.partSeparator, true),  ecmaPattern(QStringLiteral(R"(\bn\s*/\s*a\b)"), true),
        };
    }();
    return p;
}

const QStringList &allergyWordsFaKeys()
{
    static const QStringList list = folded(allergyWordsFa());
    return list;
}

const QStringList &medicationUseFaKeys()
{
    static const QStringList list = folded(medicationUseFa());
    return list;
}

const QStringList &instructionFaKeys()
{
    static const QStringList list = folded(instructionFa());
    return list;
}

bool containsAny(const QString &text, const QStringList &words)
{
    return std::any_of(words.cbegin(), words.cend(), [&text](const QString &w) { return text.contains(w); });
}

bool containsAnyName(const QString &text, const QStringList &words)
{
    return std::any_of(words.cbegin(), words.cend(), [&text](const QString &w) { return containsName(text, w); });
}

// Whether the occurrence of `word` at `pos` lies inside a longer containing name.
bool insideContainingName(const QString &text, qsizetype pos, const QString &word)
{
    for (const QString &name : containingNames()) {
        if (name.size() <= word.size())
            continue;
        for (qsizetype k = name.indexOf(word); k >= 0; k = name.indexOf(word, k + 1)) {
            const qsizetype start = pos - k;
            if (start >= 0 && QStringView(text).mid(start, name.size()) == name)
                return true;
        }
    }
    return false;
}

// A pure lookup repeated for the same texts many times in one check (every pair of lines and
// current medications): the answers are kept per thread, and forgotten when they pile up.
template <class V, class F>
V remembered(QHash<QString, V> &memo, const QString &text, F compute)
{
    const auto it = memo.constFind(text);
    if (it != memo.constEnd())
        return it.value();
    if (memo.size() >= 4096)
        memo.clear();
    V value = compute(text);
    memo.insert(text, value);
    return value;
}

QStringList computeClassesFor(const QString &text);
std::optional<QString> computePrimaryDrug(const QString &text);

} // namespace

bool isEcmaSpace(QChar c)
{
    switch (c.unicode()) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

QRegularExpression ecmaPattern(const QString &source, bool caseInsensitive)
{
    QString out;
    out.reserve(source.size() + 16);
    bool inClass = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\\') && i + 1 < source.size()) {
            const QChar next = source.at(i + 1);
            if (next == QLatin1Char('s')) {
                out += inClass ? QStringLiteral("\\s") + extraSpaces()
                               : QStringLiteral("[\\s") + extraSpaces() + QStringLiteral("]");
                ++i;
                continue;
            }
            if (next == QLatin1Char('u') && i + 5 < source.size()) {
                out += QStringLiteral("\\x{") + source.mid(i + 2, 4) + QStringLiteral("}");
                i += 5;
                continue;
            }
            out += c;
            out += next;
            ++i;
            continue;
        }
        if (c == QLatin1Char('[') && !inClass)
            inClass = true;
        else if (c == QLatin1Char(']') && inClass)
            inClass = false;
        if (c == QLatin1Char('$') && !inClass) {
            out += QStringLiteral("\\z");
            continue;
        }
        out += c;
    }
    QRegularExpression re(
        out, caseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
    re.optimize();
    Q_ASSERT_X(re.isValid(), "ecmaPattern", qPrintable(re.errorString()));
    return re;
}

QString faKey(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        char16_t c = foldYehKaf(ch.unicode());
        if (c == 0x0622 || c == 0x0623 || c == 0x0625)
            c = 0x0627;
        else if (c == 0x0626)
            c = kPersianYeh;
        if (c == kZwnj || c == kTatweel || isEcmaSpace(QChar(c)))
            continue;
        out += QChar(c);
    }
    return out;
}

QString faPlain(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar ch : text) {
        const char16_t c = foldYehKaf(ch.unicode());
        if (c == kZwnj || c == kTatweel || isEcmaSpace(QChar(c))) {
            if (!inRun)
                out += QLatin1Char(' ');
            inRun = true;
            continue;
        }
        inRun = false;
        out += QChar(c);
    }
    return out;
}

QString noneKey(const QString &text)
{
    QString spaced;
    spaced.reserve(text.size());
    bool inRun = false;
    for (const QChar ch : text) {
        const char16_t c = foldYehKaf(ch.unicode());
        if (c == kZwnj || isEcmaSpace(QChar(c))) {
            if (!inRun)
                spaced += QLatin1Char(' ');
            inRun = true;
            continue;
        }
        inRun = false;
        spaced += QChar(c);
    }
    qsizetype start = 0;
    qsizetype end = spaced.size();
    while (start < end && isEdgePunctuation(spaced.at(start), false))
        ++start;
    while (end > start && isEdgePunctuation(spaced.at(end - 1), true))
        --end;
    return spaced.mid(start, end - start);
}

QString medText(const QString &text)
{
    thread_local QHash<QString, QString> memo;
    return remembered(memo, text, [](const QString &t) {
        QString lower = t.toLower();
        lower.replace(patterns().allergyNote, QStringLiteral(" "));
        return lower.trimmed();
    });
}

QStringList splitParts(const QString &text)
{
    QString t = text;
    t.replace(patterns().notApplicable, QStringLiteral("na"));
    QStringList out;
    for (const QString &part : t.split(patterns().partSeparator)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

QStringList tokenizeAllergies(const QString &text)
{
    QStringList out;
    for (const QString &part : splitParts(text))
        out.append(part.toLower());
    return out;
}

bool isNoAllergy(const QString &part)
{
    const QString key = noneKey(part.toLower());
    return noneWords().contains(key) || patterns().noKnownAllergyPhrase.match(key).hasMatch();
}

bool containsName(const QString &text, const QString &word)
{
    if (word.isEmpty())
        return text.contains(word);
    for (qsizetype pos = text.indexOf(word); pos >= 0; pos = text.indexOf(word, pos + 1)) {
        if (!insideContainingName(text, pos, word))
            return true;
    }
    return false;
}

QStringList classesFor(const QString &text)
{
    thread_local QHash<QString, QStringList> memo;
    return remembered(memo, text, computeClassesFor);
}

std::optional<QString> primaryDrug(const QString &text)
{
    thread_local QHash<QString, std::optional<QString>> memo;
    return remembered(memo, text, computePrimaryDrug);
}

namespace {

QStringList computeClassesFor(const QString &text)
{
    QStringList out;
    const QList<DrugClass> &rows = drugClasses();
    for (const DrugClass &row : rows) {
        if (containsAnyName(text, row.en))
            out.append(row.key);
    }
    const QList<WholeWord> &whole = wholeWords();
    QStringList wholeClasses;
    for (const WholeWord &w : whole) {
        for (const QString &c : w.classes) {
            if (!wholeClasses.contains(c))
                wholeClasses.append(c);
        }
    }
    for (const QString &c : wholeClasses) {
        if (out.contains(c))
            continue;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (whole.at(i).classes.contains(c) && wholeWordPatterns().at(i).first().match(text).hasMatch()) {
                out.append(c);
                break;
            }
        }
    }
    const QString key = faKey(text);
    const QList<QStringList> &faRows = drugClassesFaKeys();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!out.contains(rows.at(i).key) && containsAnyName(key, faRows.at(i)))
            out.append(rows.at(i).key);
    }
    return out;
}

std::optional<QString> computePrimaryDrug(const QString &text)
{
    const auto walk = [](const QString &t, const auto &eachRowWords, const QStringList &skip) {
        std::optional<QString> best;
        qsizetype bestPos = -1;
        for (const QStringList &row : eachRowWords) {
            for (const QString &word : row) {
                if (skip.contains(word))
                    continue;
                const qsizetype pos = t.indexOf(word);
                if (pos < 0)
                    continue;
                if (!best || pos < bestPos || (pos == bestPos && word.size() > best->size())) {
                    best = word;
                    bestPos = pos;
                }
            }
        }
        return best;
    };
    static const QList<QStringList> enRows = [] {
        QList<QStringList> out;
        for (const DrugClass &row : drugClasses())
            out.append(row.en);
        return out;
    }();
    if (auto en = walk(text, enRows, classWordsEn()))
        return en;
    return walk(faKey(text), drugClassesFaKeys(), classWordsFaKeys());
}

} // namespace

bool sameDrug(const QString &a, const QString &b)
{
    const QString na = normalizeRxName(a);
    if (!na.isEmpty() && na == normalizeRxName(b))
        return true;
    const auto pa = primaryDrug(a);
    return pa && pa == primaryDrug(b);
}

bool anyUndenied(const QString &text, const QRegularExpression &word, const QRegularExpression &before,
                 const QRegularExpression &after)
{
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool deniedBefore = before.match(text.left(m.capturedStart())).hasMatch();
        const bool deniedAfter = after.match(text.mid(m.capturedEnd())).hasMatch();
        if (!deniedBefore && !deniedAfter)
            return true;
    }
    return false;
}

} // namespace rx_internal

using namespace rx_internal;

QStringList rxDrugClasses(const QString &text)
{
    return classesFor(medText(text));
}

QString normalizeRxName(const QString &text)
{
    const QString key = faKey(text.toLower());
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}

bool isNoAllergyText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    const QStringList parts = tokenizeAllergies(text);
    if (parts.isEmpty())
        return false;
    static const QString unknown = QStringLiteral("نامشخص");
    return std::all_of(parts.cbegin(), parts.cend(),
                       [](const QString &part) { return isNoAllergy(part) && noneKey(part) != unknown; });
}

bool rxMentionsAllergy(const QString &text)
{
    return containsAny(text.toLower(), allergyWordsEn()) || containsAny(faKey(text), allergyWordsFaKeys());
}

bool rxMentionsMedicationUse(const QString &text)
{
    return patterns().medicationUseEn.match(text.toLower()).hasMatch() || containsAny(faKey(text), medicationUseFaKeys());
}

bool rxIsInstruction(const QString &text)
{
    return patterns().instructionEn.match(text.toLower()).hasMatch() || containsAny(faKey(text), instructionFaKeys());
}

bool rxMentionsPregnancy(const QString &text)
{
    const Patterns &p = patterns();
    return anyUndenied(text.toLower(), p.pregnancyWordEn, p.deniedBeforeEn, p.deniedAfterEn)
        || anyUndenied(faPlain(text), p.pregnancyWordFa, p.deniedBeforeFa, p.deniedAfterFa);
}

QString rxIngredientLabel(const QString &key, bool fa)
{
    const DoseLimit *row = doseLimit(key);
    if (!row)
        return {};
    return fa ? row->labelFa : row->labelEn;
}

} // namespace orvik
