#include "domain/ai/dot_phrases.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace orvik {

void DotPhraseMap::set(const QString &token, const QString &expansion)
{
    for (auto &entry : entries_) {
        if (entry.first == token) {
            entry.second = expansion;
            return;
        }
    }
    entries_.append({token, expansion});
}

DotPhraseMap builtInDotPhrases(bool fa)
{
    DotPhraseMap map;
    if (fa) {
        map.set(QStringLiteral(".exam"), QStringLiteral("معاینهٔ کامل دهان و دندان انجام شد؛ یافته‌ها ثبت شد."));
        map.set(QStringLiteral(".bw"), QStringLiteral("رادیوگرافی بایت‌وینگ گرفته و بررسی شد."));
        map.set(QStringLiteral(".pano"), QStringLiteral("رادیوگرافی پانورامیک گرفته و بررسی شد."));
        map.set(QStringLiteral(".prophy"),
                QStringLiteral("جرم‌گیری و پولیش بزرگسال به‌طور کامل انجام شد؛ آموزش بهداشت دهان و دندان ارائه شد."));
        map.set(QStringLiteral(".postop"),
                QStringLiteral(
                    "دستورهای پس از درمان به‌صورت شفاهی و کتبی ارائه شد؛ بیمار درمان را به‌خوبی تحمل کرد."));
        return map;
    }
    map.set(QStringLiteral(".exam"), QStringLiteral("Comprehensive oral examination completed; findings charted."));
    map.set(QStringLiteral(".bw"), QStringLiteral("Bitewing radiographs taken and reviewed."));
    map.set(QStringLiteral(".pano"), QStringLiteral("Panoramic radiograph taken and reviewed."));
    map.set(QStringLiteral(".prophy"), QStringLiteral("Adult prophylaxis (scaling and polishing) completed; oral "
                                                      "hygiene instructions given."));
    map.set(QStringLiteral(".postop"), QStringLiteral("Post-operative instructions given verbally and in writing; "
                                                      "patient tolerated the procedure well."));
    return map;
}

QString DotPhrases::expand(const QString &text, const DotPhraseMap &phrases)
{
    if (text.isEmpty())
        return text;
    QHash<QString, QString> lookup;
    QStringList tokens;
    for (const auto &[token, expansion] : phrases.entries()) {
        if (token.isEmpty())
            continue;
        const QString key = token.toLower();
        if (!lookup.contains(key))
            tokens.append(key);
        lookup.insert(key, expansion);
    }
    if (lookup.isEmpty())
        return text;
    std::stable_sort(tokens.begin(), tokens.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList alternatives;
    for (const QString &t : tokens)
        alternatives.append(QRegularExpression::escape(t));
    const QRegularExpression pattern(QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_\\x{200C}.])(")
                                         + alternatives.join(QLatin1Char('|'))
                                         + QStringLiteral(")(?![\\p{L}\\p{M}\\p{N}_\\x{200C}])"),
                                     QRegularExpression::CaseInsensitiveOption
                                         | QRegularExpression::UseUnicodePropertiesOption);

    // Replaced by hand: the expansions are literal text, never a replacement template.
    QString out;
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString matched = m.captured(0);
        out += lookup.value(matched.toLower(), matched);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

DotPhraseMap mergeDotPhraseMacros(const DotPhraseMap &builtIn, const QList<DotPhraseMacro> &macros)
{
    DotPhraseMap merged = builtIn;
    for (const DotPhraseMacro &macro : macros) {
        const QString token = normalizeDotPhraseToken(macro.token);
        if (token.isEmpty() || macro.expansion.trimmed().isEmpty())
            continue;
        merged.set(token, macro.expansion);
    }
    return merged;
}

QString normalizeDotPhraseToken(const QString &typed)
{
    QString compact;
    for (const QChar c : typed.trimmed().toLower()) {
        if (!c.isSpace())
            compact.append(c);
    }
    qsizetype dots = 0;
    while (dots < compact.size() && compact[dots] == QLatin1Char('.'))
        ++dots;
    const QString rest = compact.mid(dots);
    if (rest.isEmpty())
        return {};
    return QLatin1Char('.') + rest;
}

} // namespace orvik
