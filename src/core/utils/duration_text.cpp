#include "core/utils/duration_text.h"

namespace orvik {

QString durationText(std::chrono::microseconds d)
{
    const qint64 us = d.count();
    const qint64 s = us / 1000000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

} // namespace orvik
