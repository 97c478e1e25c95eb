#include "domain/rx/rx_readers.h"

#include "core/utils/digits.h"
#include "domain/rx/drug_catalog.h"
#include "domain/rx/rx_safety_internal.h"

#include <limits>

namespace orvik {

using rx_internal::ecmaPattern;

namespace {

struct Patterns {
    QList<std::pair<QRegularExpression, QString>> readableUnits;
    QRegularExpression perKg = ecmaPattern(QStringLiteral(R"(/\s*kg\b|\bper\s*kg\b)"));
    QRegularExpression concentration =
        ecmaPattern(QStringLiteral(R"((\d+(?:\.\d+)?)\s*(mcg|mg|g|units?|iu)\s*/\s*(\d+(?:\.\d+)?)?\s*ml\b)"));
    QRegularExpression mass =
        ecmaPattern(QStringLiteral(R"((\d+(?:\.\d+)?)((?:\s*/\s*\d+(?:\.\d+)?)*)\s*(mcg|mg|g)(?![a-z]))"));
    QRegularExpression otherStrength = ecmaPattern(QStringLiteral(R"(\d\s*(?:%|ppm\b|units?\b|iu\b))"));
    QRegularExpression wholeMass = ecmaPattern(QStringLiteral(R"(^\s*(\d+(?:\.\d+)?)\s*(mcg|mg|g)\s*$)"));
    QRegularExpression doseMl = ecmaPattern(QStringLiteral(R"((\d+(?:\.\d+)?)(?:\s*[-–]\s*(\d+(?:\.\d+)?))?\s*ml\b)"));
    QRegularExpression doseCount = ecmaPattern(QStringLiteral(R"((\d+(?:\.\d+)?)(?:\s*[-–]\s*(\d+(?:\.\d+)?))?)"));
    QRegularExpression everyHours =
        ecmaPattern(QStringLiteral(R"((?:every|q)\s*(\d+)\s*(?:h|hr|hrs|hour|hours)\b|هر\s*(\d+)\s*ساعت)"));
    QRegularExpression timesADay = ecmaPattern(QStringLiteral(
        R"((\d+)\s*(?:x|times)\s*(?:a|per|/)?\s*(?:day|daily)\b|روزی\s*(\d+)\s*(?:بار|عدد|نوبت)|(\d+)\s*بار\s*در\s*روز)"));
    QRegularExpression course =
        ecmaPattern(QStringLiteral(R"((\d+)\s*(?:(days?|d\b|روز)|(weeks?|wks?\b|هفته)|(months?|ماه)))"));
    QList<std::pair<QRegularExpression, RxExact>> doseWords;
    QList<std::pair<QRegularExpression, int>> frequencyWords;
    QList<std::pair<QRegularExpression, QString>> persianUnits;
};

const Patterns &patterns()
{
    static const Patterns p = [] {
        Patterns out;
        const std::pair<const char16_t *, const char16_t *> units[] = {
            {uR"(میلی\s*گرم)", u"mg"}, {uR"(میکرو\s*گرم)", u"mcg"}, {uR"(میلی\s*لیتر)", u"ml"},
            {uR"(سی\s*سی)", u"ml"},    {uR"(\bcc\b)", u"ml"},       {uR"(کیلو\s*گرم)", u"kg"},
        };
        for (const auto &[pattern, unit] : units)
            out.readableUnits.append({ecmaPattern(QString::fromUtf16(pattern)), QString::fromUtf16(unit)});
        const std::pair<const char16_t *, double> doseWords[] = {
            {u"half", 0.5}, {u"one", 1}, {u"two", 2}, {u"three", 3}, {u"four", 4},
            {u"نیم", 0.5},  {u"یک", 1},  {u"دو", 2},  {u"سه", 3},    {u"چهار", 4},
        };
        for (const auto &[word, amount] : doseWords) {
            out.doseWords.append({ecmaPattern(QStringLiteral(R"((?<![a-z\u0600-\u06ff]))") + QString::fromUtf16(word)
                                              + QStringLiteral(R"((?![a-z\u0600-\u06ff]))")),
                                  amount == 0.5 ? *RxExact::fromDecimalText(QStringLiteral("0.5"))
                                                : RxExact::whole(static_cast<long long>(amount))});
        }
        const std::pair<const char *, int> frequencies[] = {
            {"once daily", 1},
            {"once a day", 1},
            {"od", 1},
            {"qd", 1},
            {"at bedtime", 1},
            {"nocte", 1},
            {"twice daily", 2},
            {"twice a day", 2},
            {"bd", 2},
            {"bid", 2},
            {"three times daily", 3},
            {"three times a day", 3},
            {"tds", 3},
            {"tid", 3},
            {"four times daily", 4},
            {"four times a day", 4},
            {"qds", 4},
            {"qid", 4},
        };
        for (const auto &[word, perDay] : frequencies) {
            out.frequencyWords.append(
                {ecmaPattern(QStringLiteral("(?<![a-z])") + QRegularExpression::escape(QString::fromUtf8(word))
                             + QStringLiteral("(?![a-z])")),
                 perDay});
        }
        const std::pair<const char16_t *, const char16_t *> persian[] = {
            {u"mg", u"میلی\u200Cگرم"}, {u"ml", u"میلی\u200Cلیتر"}, {u"mcg", u"میکروگرم"}, {u"g", u"گرم"}, {u"%", u"٪"},
        };
        for (const auto &[unit, fa] : persian) {
            out.persianUnits.append(
                {ecmaPattern(QStringLiteral("(?<=[0-9 /])") + QRegularExpression::escape(QString::fromUtf16(unit))
                             + QStringLiteral("\\b")),
                 QString::fromUtf16(fa)});
        }
        return out;
    }();
    return p;
}

// The comparable form: Latin digits, lower case, Persian and other unit words as Latin units.
QString readable(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x06F0 && c <= 0x06F9)
            t += QChar(u'0' + (c - 0x06F0));
        else if (c >= 0x0660 && c <= 0x0669)
            t += QChar(u'0' + (c - 0x0660));
        else if (c == 0x066B)
            t += QLatin1Char('.');
        else if (c == 0x066C)
            continue;
        else if (c == 0x200C)
            t += QLatin1Char(' ');
        else
            t += ch;
    }
    t = t.toLower();
    for (const auto &[pattern, unit] : patterns().readableUnits)
        t.replace(pattern, unit);
    t.replace(QStringLiteral("کیلو"), QStringLiteral("kg"));
    t.replace(QStringLiteral("گرم"), QStringLiteral("g"));
    t.replace(QStringLiteral("واحد"), QStringLiteral("units"));
    t.replace(QStringLiteral("٪"), QStringLiteral("%"));
    t.replace(QStringLiteral("µg"), QStringLiteral("mcg"));
    return t;
}

std::optional<RxExact> massFactor(const QString &unit)
{
    if (unit == QLatin1String("mcg"))
        return *RxExact::fromDecimalText(QStringLiteral("0.001"));
    if (unit == QLatin1String("mg"))
        return RxExact::whole(1);
    if (unit == QLatin1String("g"))
        return RxExact::whole(1000);
    return std::nullopt;
}

// Digit runs in the patterns always read; a run too long for a whole number saturates.
int wholeNumber(const QString &digits)
{
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(n);
}

RxExact top(const QString &a, const QString &b)
{
    const RxExact first = *RxExact::fromDecimalText(a);
    if (b.isEmpty())
        return first;
    const RxExact second = *RxExact::fromDecimalText(b);
    return second > first ? second : first;
}

QString firstCaptured(const QRegularExpressionMatch &m)
{
    for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    }
    return {};
}

std::optional<int> presetAmount(const QList<SigPreset> &presets, const QString &text,
                                std::optional<int> (*amount)(const QString &), bool &matched)
{
    const QString t = text.trimmed().toLower();
    for (const SigPreset &p : presets) {
        if (p.labelEn.toLower() == t || p.labelFa.toLower() == t) {
            matched = true;
            return amount(p.code);
        }
    }
    matched = false;
    return std::nullopt;
}

} // namespace

std::optional<RxStrength> parseRxStrength(const QString &text)
{
    const Patterns &p = patterns();
    const QString t = readable(text);
    if (p.perKg.match(t).hasMatch())
        return RxStrength{RxStrengthKind::perKg, {}, std::nullopt};
    if (const auto m = p.concentration.match(t); m.hasMatch()) {
        RxStrength s{RxStrengthKind::concentration, {}, RxExact::whole(1)};
        if (const auto factor = massFactor(m.captured(2)))
            s.amountsMg.append(*RxExact::fromDecimalText(m.captured(1)) * *factor);
        if (m.capturedStart(3) >= 0)
            s.perMl = *RxExact::fromDecimalText(m.captured(3));
        return s;
    }
    if (const auto m = p.mass.match(t); m.hasMatch()) {
        const RxExact factor = *massFactor(m.captured(3));
        RxStrength s{RxStrengthKind::mass, {*RxExact::fromDecimalText(m.captured(1)) * factor}, std::nullopt};
        for (const QString &piece : m.captured(2).split(QLatin1Char('/'))) {
            const QString trimmed = piece.trimmed();
            if (!trimmed.isEmpty())
                s.amountsMg.append(*RxExact::fromDecimalText(trimmed) * factor);
        }
        return s;
    }
    if (p.otherStrength.match(t).hasMatch())
        return RxStrength{RxStrengthKind::other, {}, std::nullopt};
    return std::nullopt;
}

bool looksLikeStrength(const QString &text)
{
    return parseRxStrength(text).has_value();
}

std::optional<RxDoseAmount> parseRxDose(const QString &text)
{
    const Patterns &p = patterns();
    const QString t = readable(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const auto m = p.doseMl.match(t); m.hasMatch())
        return RxDoseAmount{std::nullopt, top(m.captured(1), m.captured(2))};
    if (const auto s = parseRxStrength(t); s && s->kind == RxStrengthKind::mass)
        return std::nullopt;
    if (const auto m = p.doseCount.match(t); m.hasMatch())
        return RxDoseAmount{top(m.captured(1), m.captured(2)), std::nullopt};
    for (const auto &[pattern, amount] : p.doseWords) {
        if (pattern.match(t).hasMatch())
            return RxDoseAmount{amount, std::nullopt};
    }
    return std::nullopt;
}

std::optional<RxExact> rxMassDoseMg(const QString &text)
{
    const auto m = patterns().wholeMass.match(readable(text));
    if (!m.hasMatch())
        return std::nullopt;
    return *RxExact::fromDecimalText(m.captured(1)) * *massFactor(m.captured(2));
}

std::optional<int> rxDosesPerDay(const QString &frequency)
{
    bool matched = false;
    const auto preset = presetAmount(sigPresets(), frequency, &sigDosesPerDay, matched);
    if (matched)
        return preset;
    const Patterns &p = patterns();
    const QString t = readable(frequency).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const auto m = p.everyHours.match(t); m.hasMatch()) {
        const int n = wholeNumber(firstCaptured(m));
        if (n < 1 || n > 24)
            return std::nullopt;
        return (24 + n - 1) / n;
    }
    if (const auto m = p.timesADay.match(t); m.hasMatch())
        return wholeNumber(firstCaptured(m));
    for (const auto &[pattern, perDay] : p.frequencyWords) {
        if (pattern.match(t).hasMatch())
            return perDay;
    }
    return std::nullopt;
}

std::optional<int> rxCourseDays(const QString &duration)
{
    bool matched = false;
    const auto preset = presetAmount(durationPresets(), duration, &durationDays, matched);
    if (matched)
        return preset;
    const auto m = patterns().course.match(readable(duration));
    if (!m.hasMatch())
        return std::nullopt;
    const long long n = wholeNumber(m.captured(1));
    long long days = n;
    if (m.capturedStart(3) >= 0)
        days = n * 7;
    else if (m.capturedStart(4) >= 0)
        days = n * 30;
    return static_cast<int>(std::min<long long>(days, std::numeric_limits<int>::max()));
}

QString rxSuggestedQuantity(const QString &dose, const QString &frequency, const QString &duration, bool fa)
{
    const auto amount = parseRxDose(dose);
    const auto perDay = rxDosesPerDay(frequency);
    const auto days = rxCourseDays(duration);
    if (!amount || !amount->count || !perDay || !days)
        return {};
    const auto q = (*amount->count * RxExact::whole(*perDay) * RxExact::whole(*days)).ceiling();
    if (!q || *q <= 0)
        return {};
    const QString text = QString::number(*q);
    return fa ? faDigits(text) : text;
}

QString localizeStrength(const QString &text, bool fa)
{
    if (!fa)
        return text;
    QString t = text;
    for (const auto &[pattern, unit] : patterns().persianUnits)
        t.replace(pattern, unit);
    if (t.endsWith(QLatin1Char('%')))
        t = t.left(t.size() - 1) + QStringLiteral("٪");
    QString out;
    out.reserve(t.size());
    for (const QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += QChar(0x06F0 + (c.unicode() - u'0'));
        else if (c == QLatin1Char('.'))
            out += QChar(0x066B);
        else
            out += c;
    }
    return out;
}

QString rxStrengthOf(const Medication &line)
{
    const QString dosage = line.dosage.trimmed();
    return looksLikeStrength(dosage) ? dosage : QString();
}

QString rxDoseOf(const Medication &line)
{
    const QString dose = line.dose.trimmed();
    if (!dose.isEmpty())
        return dose;
    const QString dosage = line.dosage.trimmed();
    if (!dosage.isEmpty() && !looksLikeStrength(dosage))
        return dosage;
    return {};
}

} // namespace orvik
