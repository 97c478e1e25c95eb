#include "platform/locale/platform_clock.h"

#include <QLocale>

namespace orvik {

bool platformUses24HourClock()
{
    return !QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
}

std::optional<std::function<QString(const QTime &, bool)>> platformTimeStrings(const QString &)
{
    return std::nullopt;
}

} // namespace orvik
