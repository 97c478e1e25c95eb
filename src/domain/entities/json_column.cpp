#include "domain/entities/json_column.h"

namespace orvik::jsoncol {

std::optional<json::Value> parse(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return json::parse(text);
}

std::optional<json::Value> parse(const std::optional<QString> &text)
{
    return text ? parse(*text) : std::nullopt;
}

QString strictText(const json::Object &o, const QString &key, bool &ok)
{
    return strictOptionalText(o, key, ok).value_or(QString());
}

std::optional<QString> strictOptionalText(const json::Object &o, const QString &key, bool &ok)
{
    const json::Value &v = o.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        ok = false;
        return std::nullopt;
    }
    return v.toString();
}

bool strictBool(const json::Object &o, const QString &key, bool fallback, bool &ok)
{
    const json::Value &v = o.value(key);
    if (v.isNull())
        return fallback;
    if (!v.isBool()) {
        ok = false;
        return fallback;
    }
    return v.toBool();
}

std::optional<double> strictNumber(const json::Object &o, const QString &key, bool &ok)
{
    const json::Value &v = o.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isNumber()) {
        ok = false;
        return std::nullopt;
    }
    return v.toDouble();
}

} // namespace orvik::jsoncol
