#include "domain/entities/alert.h"

namespace orvik {

AlertSeverity Alert::severity() const
{
    if (args.value(QStringLiteral("critical")) == json::Value(true))
        return AlertSeverity::urgent;
    return spec().severity;
}

int Alert::compare(const Alert &a, const Alert &b)
{
    const int ra = alertSeverityRank(a.severity());
    const int rb = alertSeverityRank(b.severity());
    if (ra != rb)
        return rb - ra;
    if (a.raisedAt != b.raisedAt)
        return a.raisedAt > b.raisedAt ? -1 : 1;
    return a.id.compare(b.id);
}

} // namespace orvik
