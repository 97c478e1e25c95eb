#include "domain/use_cases/schedule/local_time.h"

#include <QTime>

namespace orvik {

QDateTime localDateTimeAt(const QDate &date, int hour, int minute)
{
    const QDateTime exact(date, QTime(hour, minute));
    if (exact.isValid() || !date.isValid())
        return exact;
    const QDateTime asUtc(date, QTime(hour, minute), Qt::UTC);
    // Transitions are far more than 12 hours apart: half a day earlier is before the gap.
    const qint64 before = asUtc.toMSecsSinceEpoch() - 12LL * 3600 * 1000;
    const int offset = QDateTime::fromMSecsSinceEpoch(before).toLocalTime().offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(asUtc.toMSecsSinceEpoch() - offset * 1000LL).toLocalTime();
}

} // namespace orvik
