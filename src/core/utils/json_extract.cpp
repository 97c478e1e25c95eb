#include "core/utils/json_extract.h"

namespace orvik {

namespace {

QString trimmedRight(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

} // namespace

std::optional<QString> extractBalancedJsonObject(const QString &text)
{
    const qsizetype start = text.indexOf(QLatin1Char('{'));
    if (start < 0)
        return std::nullopt;

    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype stringStart = -1;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
            stringStart = i;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (depth == 1)
                return text.mid(start, i - start + 1);
            --depth;
        }
    }

    // Cut off: repair what arrived.
    QString body;
    if (!inString) {
        body = trimmedRight(text.mid(start));
    } else {
        body = trimmedRight(text.mid(start, stringStart - start));
        if (body.endsWith(QLatin1Char(':'))) {
            // The cut string was a value: drop its key too.
            body.chop(1);
            body = trimmedRight(body);
            if (!body.endsWith(QLatin1Char('"')))
                return std::nullopt;
            const qsizetype keyOpen = body.lastIndexOf(QLatin1Char('"'), body.size() - 2);
            if (keyOpen < 0)
                return std::nullopt;
            body = trimmedRight(body.left(keyOpen));
        }
        if (body.endsWith(QLatin1Char(','))) {
            body.chop(1);
            body = trimmedRight(body);
        }
    }
    if (body.trimmed() == QLatin1String("{") || body.trimmed().isEmpty())
        return std::nullopt;
    return body + QString(depth, QLatin1Char('}'));
}

} // namespace orvik
