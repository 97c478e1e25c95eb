#include "data/repositories/inventory_pulled_values.h"

#include "core/utils/sync_date.h"
#include "data/local/table/invalid_data_exception.h"

#include <cmath>
#include <limits>

namespace orvik::inventory {

void PulledValues::wrongType(const QString &key, const char *expected) const
{
    throw db::InvalidDataException(table_.sqlName, {key + QStringLiteral(": expected ") + QLatin1String(expected)});
}

std::optional<QString> PulledValues::text(const QString &key) const
{
    const QJsonValue v = row_.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongType(key, "text");
    return v.toString();
}

std::optional<qint64> PulledValues::integer(const QString &key) const
{
    const QJsonValue v = row_.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        wrongType(key, "a number");
    const double n = std::trunc(v.toDouble());
    if (!std::isfinite(n) || std::abs(n) > 9.0e18)
        wrongType(key, "a number within 64 bits");
    return static_cast<qint64>(n);
}

std::optional<bool> PulledValues::boolean(const QString &key) const
{
    const QJsonValue v = row_.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool())
        wrongType(key, "a boolean");
    return v.toBool();
}

std::optional<QDateTime> PulledValues::date(const QString &key) const
{
    const auto raw = text(key);
    if (!raw)
        return std::nullopt;
    return SyncDate::parse(*raw);
}

} // namespace orvik::inventory
