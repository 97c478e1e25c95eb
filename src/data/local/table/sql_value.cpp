#include "data/local/table/sql_value.h"

#include "core/utils/variant_kind.h"

#include <QDateTime>

namespace orvik::db {

namespace {
bool isIntegral(const QVariant &v)
{
    return isIntegralVariant(v);
}
} // namespace

bool suitsType(SqlType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (type) {
    case SqlType::Text: return value.typeId() == QMetaType::QString;
    case SqlType::Integer: return isIntegral(value);
    case SqlType::Real:
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float || isIntegral(value);
    case SqlType::Boolean: return value.typeId() == QMetaType::Bool;
    case SqlType::DateTime: return value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid();
    }
    return false;
}

QVariant toStorage(SqlType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case SqlType::Text: return value.toString();
    case SqlType::Integer: return value.toLongLong();
    case SqlType::Real: return value.toDouble();
    case SqlType::Boolean: return qint64(value.toBool() ? 1 : 0);
    case SqlType::DateTime:
        // integer division truncates toward zero, also before 1970
        return qint64(value.toDateTime().toMSecsSinceEpoch() / 1000);
    }
    return {};
}

QVariant fromStorage(SqlType type, const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (type) {
    case SqlType::Text: return stored.toString();
    case SqlType::Integer: return stored.toLongLong();
    case SqlType::Real: return stored.toDouble();
    case SqlType::Boolean: return stored.toLongLong() != 0;
    case SqlType::DateTime: return QDateTime::fromSecsSinceEpoch(stored.toLongLong(), Qt::LocalTime);
    }
    return {};
}

QVariant argumentToStorage(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool: return qint64(value.toBool() ? 1 : 0);
    case QMetaType::QDateTime: return qint64(value.toDateTime().toMSecsSinceEpoch() / 1000);
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    case QMetaType::QByteArray: return value;
    default: break;
    }
    if (isIntegral(value))
        return value.toLongLong();
    return value.toString();
}

QVariantList argumentsToStorage(const QVariantList &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const auto &v : values)
        out << argumentToStorage(v);
    return out;
}

QJsonValue toJsonValue(SqlType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    switch (type) {
    case SqlType::Text: return value.toString();
    case SqlType::Integer: return value.toLongLong();
    case SqlType::Real: return value.toDouble();
    case SqlType::Boolean: return value.toBool();
    case SqlType::DateTime: return value.toDateTime().toMSecsSinceEpoch();
    }
    return QJsonValue::Null;
}

QString toDisplayText(SqlType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (type) {
    case SqlType::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case SqlType::DateTime: return value.toDateTime().toString(Qt::ISODateWithMs);
    case SqlType::Real: return QString::number(value.toDouble());
    default: return value.toString();
    }
}

} // namespace orvik::db
