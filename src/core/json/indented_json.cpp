#include "core/json/indented_json.h"

namespace orvik::json {

namespace {

void writeLevel(const Value &v, int step, int depth, QString &out)
{
    const auto newline = [&](int level) {
        out += QLatin1Char('\n');
        out += QString(step * level, QLatin1Char(' '));
    };
    if (v.isArray() && !v.toArray().isEmpty()) {
        out += QLatin1Char('[');
        bool first = true;
        for (const Value &item : v.toArray()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            newline(depth + 1);
            writeLevel(item, step, depth + 1, out);
        }
        newline(depth);
        out += QLatin1Char(']');
    } else if (v.isObject() && !v.toObject().isEmpty()) {
        const Object &o = v.toObject();
        out += QLatin1Char('{');
        for (int i = 0; i < o.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            newline(depth + 1);
            out += write(Value(o.keys().at(i))); // the key with JSON's escaping
            out += QLatin1String(": ");
            writeLevel(o.values()[static_cast<size_t>(i)], step, depth + 1, out);
        }
        newline(depth);
        out += QLatin1Char('}');
    } else {
        out += write(v);
    }
}

} // namespace

QString writeIndented(const Value &value, int spaces)
{
    QString out;
    writeLevel(value, spaces, 0, out);
    return out;
}

} // namespace orvik::json
