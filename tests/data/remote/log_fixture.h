#pragma once

#include "core/logging/app_logger.h"

#include <QString>
#include <QStringList>

namespace orvik::test {

enum class LogLevel { info, warning, error };

// Whether the logger's ring holds an entry of that level and tag whose text contains `text`.
inline bool logged(LogLevel level, const QString &tag, const QString &text)
{
    const QString head = level == LogLevel::error
        ? QStringLiteral("ERROR [ORVIK/") + tag + QLatin1Char(']')
        : QStringLiteral("[ORVIK/") + tag + QStringLiteral("] ") + QChar(level == LogLevel::info ? 0x2139 : 0x26A0);
    for (const QString &entry : AppLogger::recentLines())
        if (entry.contains(head) && entry.contains(text))
            return true;
    return false;
}

// Everything logged so far, one text.
inline QString loggedText()
{
    return AppLogger::recentLines().join(QLatin1Char('\n'));
}

} // namespace orvik::test
