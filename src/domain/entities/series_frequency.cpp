#include "domain/entities/series_frequency.h"

namespace orvik {

QString SeriesFrequency::normalize(const std::optional<QString> &raw)
{
    if (!raw)
        return weekly;
    const QString s = raw->trimmed().toLower();
    if (s == daily || s == monthly)
        return s;
    return weekly;
}

} // namespace orvik
