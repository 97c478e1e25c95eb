#include "core/monitoring/error_scrubber.h"

#include "core/logging/email_pattern.h"
#include "core/utils/digits.h"

#include <QRegularExpression>

namespace orvik {

namespace {

// The patterns are written for ECMAScript semantics: \s is any white space there, while PCRE's \s is ASCII only.
#define ORVIK_JS_SPACE                                                                                                 \
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"

QRegularExpression pattern(const char *source, bool caseInsensitive = false)
{
    auto options = caseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption;
    QRegularExpression re(QString::fromLatin1(source), options);
    re.optimize();
    return re;
}

const QRegularExpression &secretParamRe()
{
    static const auto re = pattern(
        "([?&;](?:api[_-]?key|token|access_token|refresh_token|key|secret|password)=)[^&" ORVIK_JS_SPACE "]+", true);
    return re;
}
const QRegularExpression &bearerRe()
{
    static const auto re = pattern("\\b(Bearer[" ORVIK_JS_SPACE "]+)[A-Za-z0-9_\\-.=]{8,}", true);
    return re;
}
const QRegularExpression &jwtRe()
{
    static const auto re = pattern("\\beyJ[A-Za-z0-9_\\-]{6,}\\.[A-Za-z0-9_\\-]{6,}(?:\\.[A-Za-z0-9_\\-]+)?");
    return re;
}
const QRegularExpression &unixHomeRe()
{
    static const auto re = pattern("(/(?:Users|home)/)[^/" ORVIK_JS_SPACE "\\\\]+");
    return re;
}
const QRegularExpression &winHomeRe()
{
    static const auto re = pattern("([A-Za-z]:\\\\Users\\\\)[^\\\\]+", true);
    return re;
}
const QRegularExpression &phoneRe()
{
    static const auto re =
        pattern("(?<![A-Za-z0-9._\\-/:(])\\(?\\+?[0-9][0-9" ORVIK_JS_SPACE "\\-()]{5,}[0-9]\\)?(?![A-Za-z0-9._\\-/:])");
    return re;
}
const QRegularExpression &uuidRe()
{
    static const auto re = pattern("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    return re;
}

#undef ORVIK_JS_SPACE

} // namespace

QString ErrorScrubber::normalizeDigits(const QString &text)
{
    return latinDigits(text);
}

QString ErrorScrubber::scrub(const std::optional<QString> &text)
{
    if (!text)
        return {};
    if (text->isEmpty())
        return *text;
    QString out = normalizeDigits(*text);
    out.replace(secretParamRe(), QStringLiteral("\\1<secret>"));
    out.replace(bearerRe(), QStringLiteral("\\1<token>"));
    out.replace(jwtRe(), QStringLiteral("<token>"));
    out.replace(emailPattern(), emailMaskReplacement());
    out.replace(unixHomeRe(), QStringLiteral("\\1<user>"));
    out.replace(winHomeRe(), QStringLiteral("\\1<user>"));
    out.replace(phoneRe(), QStringLiteral("<phone>"));
    return out;
}

QString ErrorScrubber::scrubRoute(const std::optional<QString> &text)
{
    if (!text)
        return {};
    if (text->isEmpty())
        return *text;
    QString out = scrub(text);
    out.replace(uuidRe(), QStringLiteral("<id>"));
    return out;
}

QVariantMap ErrorScrubber::scrubMap(const std::optional<QVariantMap> &map)
{
    if (!map || map->isEmpty())
        return {};
    QVariantMap out;
    for (auto it = map->cbegin(); it != map->cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            out.insert(it.key(), scrub(it.value().toString()));
        else
            out.insert(it.key(), it.value());
    }
    return out;
}

QString ErrorScrubber::scrubRefusal(const QString &text)
{
    static const QRegularExpression key(
        QStringLiteral(R"((Key \([^)]*\)=\()[^\n]*?(\)(?: already exists| is not present| conflicts)))"));
    static const QRegularExpression existing(QStringLiteral(R"((existing key \([^)]*\)=\()[^\n]*(\)))"));
    static const QRegularExpression row(QStringLiteral(R"((Failing row contains \()[^\n]*(\)))"));
    QString out = text;
    out.replace(key, QStringLiteral("\\1<value>\\2"));
    out.replace(existing, QStringLiteral("\\1<value>\\2"));
    out.replace(row, QStringLiteral("\\1<value>\\2"));
    return scrub(out);
}

} // namespace orvik
