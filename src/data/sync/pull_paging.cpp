#include "data/sync/pull_paging.h"

#include "core/utils/sync_date.h"

namespace orvik {

QString quoteFilterValue(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString keysetOrBody(const QString &updatedAtText, const QString &idText)
{
    const QString u = quoteFilterValue(updatedAtText);
    return QStringLiteral("updated_at.gt.") + u + QStringLiteral(",and(updated_at.eq.") + u + QStringLiteral(",id.gt.")
        + quoteFilterValue(idText) + QLatin1Char(')');
}

QString pullStartFilter(const QDateTime &start, qint64 extraMicros)
{
    if (extraMicros != 0)
        return QStringLiteral("gte.") + SyncDate::toIsoMicros(start.toMSecsSinceEpoch() * 1000 + extraMicros);
    return QStringLiteral("gte.") + SyncDate::toIso(start);
}

} // namespace orvik
