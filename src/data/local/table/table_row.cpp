#include "data/local/table/table_row.h"

#include "core/errors/app_exception.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/table/sql_value.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace orvik::db {

TableRow::TableRow(const TableDef &table, std::vector<QVariant> values) : table_(&table), values_(std::move(values))
{
    if (values_.size() != table.columns.size())
        throw StateError(QStringLiteral("row of %1 needs %2 values, got %3")
                             .arg(table.sqlName)
                             .arg(table.columns.size())
                             .arg(values_.size()));
}

namespace {

// Where each column of the table stands in the result (-1: missing), looked up once per result.
std::vector<int> columnPlaces(const TableDef &table, const ResultSet &result, const QString &prefix)
{
    std::vector<int> places;
    places.reserve(table.columns.size());
    for (const auto &c : table.columns)
        places.push_back(result.columnIndex(prefix.isEmpty() ? c.sqlName : prefix + QLatin1Char('.') + c.sqlName));
    return places;
}

std::vector<QVariant> rowValues(const TableDef &table, const std::vector<QVariant> &cells, const std::vector<int> &places)
{
    std::vector<QVariant> values;
    values.reserve(table.columns.size());
    QStringList problems;
    for (size_t k = 0; k < table.columns.size(); ++k) {
        const auto &c = table.columns[k];
        const int i = places[k];
        QVariant typed = i < 0 ? QVariant() : fromStorage(c.type, cells[static_cast<size_t>(i)]);
        if (!c.nullable && !typed.isValid())
            problems << c.fieldName
                    + (i < 0 ? QStringLiteral(": missing from the result")
                             : QStringLiteral(": null in a NOT NULL column"));
        values.push_back(std::move(typed));
    }
    if (!problems.isEmpty())
        throw InvalidDataException(table.sqlName, problems);
    return values;
}

} // namespace

TableRow TableRow::fromResult(const TableDef &table, const ResultSet &result, int row, const QString &prefix)
{
    return TableRow(table, rowValues(table, result.rows.at(static_cast<size_t>(row)), columnPlaces(table, result, prefix)));
}

std::vector<TableRow> TableRow::allFromResult(const TableDef &table, const ResultSet &result, const QString &prefix)
{
    const std::vector<int> places = columnPlaces(table, result, prefix);
    std::vector<TableRow> out;
    out.reserve(result.rows.size());
    for (const auto &cells : result.rows)
        out.push_back(TableRow(table, rowValues(table, cells, places)));
    return out;
}

int TableRow::require(const QString &column) const
{
    const int i = table_->indexOf(column);
    if (i < 0)
        throw StateError(QStringLiteral("%1 has no column %2").arg(table_->sqlName, column));
    return i;
}

const QVariant &TableRow::value(const QString &column) const
{
    return values_[static_cast<size_t>(require(column))];
}

bool TableRow::isNull(const QString &column) const
{
    return !value(column).isValid();
}

QString TableRow::text(const QString &column) const
{
    return value(column).toString();
}
std::optional<QString> TableRow::textOrNull(const QString &column) const
{
    const auto &v = value(column);
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}
qint64 TableRow::integer(const QString &column) const
{
    return value(column).toLongLong();
}
std::optional<qint64> TableRow::integerOrNull(const QString &column) const
{
    const auto &v = value(column);
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}
double TableRow::real(const QString &column) const
{
    return value(column).toDouble();
}
std::optional<double> TableRow::realOrNull(const QString &column) const
{
    const auto &v = value(column);
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}
bool TableRow::boolean(const QString &column) const
{
    return value(column).toBool();
}
std::optional<bool> TableRow::booleanOrNull(const QString &column) const
{
    const auto &v = value(column);
    return v.isValid() ? std::optional<bool>(v.toBool()) : std::nullopt;
}
QDateTime TableRow::dateTime(const QString &column) const
{
    return value(column).toDateTime();
}
std::optional<QDateTime> TableRow::dateTimeOrNull(const QString &column) const
{
    const auto &v = value(column);
    return v.isValid() ? std::optional<QDateTime>(v.toDateTime()) : std::nullopt;
}

QJsonObject TableRow::toJson() const
{
    QJsonObject out;
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto &c = table_->columns[i];
        out.insert(c.fieldName, toJsonValue(c.type, values_[i]));
    }
    return out;
}

QString TableRow::toJsonText() const
{
    QStringList entries;
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto &c = table_->columns[i];
        // serialise each value through a one-element array to get JSON's own escaping
        QByteArray v = QJsonDocument(QJsonArray{toJsonValue(c.type, values_[i])}).toJson(QJsonDocument::Compact);
        v = v.mid(1, v.size() - 2);
        QByteArray k = QJsonDocument(QJsonArray{c.fieldName}).toJson(QJsonDocument::Compact);
        k = k.mid(1, k.size() - 2);
        entries << QString::fromUtf8(k) + QLatin1Char(':') + QString::fromUtf8(v);
    }
    return QLatin1Char('{') + entries.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString TableRow::toString() const
{
    QStringList parts;
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto &c = table_->columns[i];
        parts << c.fieldName + QStringLiteral(": ") + toDisplayText(c.type, values_[i]);
    }
    return table_->rowTypeName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool TableRow::operator==(const TableRow &other) const
{
    return table_ == other.table_ && values_ == other.values_;
}

size_t TableRow::hash() const
{
    size_t h = qHash(table_->sqlName);
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto &v = values_[i];
        size_t vh = 0;
        if (v.isValid()) {
            switch (table_->columns[i].type) {
            case SqlType::DateTime: vh = qHash(v.toDateTime().toMSecsSinceEpoch()); break;
            case SqlType::Real: vh = qHash(v.toDouble()); break;
            case SqlType::Text: vh = qHash(v.toString()); break;
            default: vh = qHash(v.toLongLong()); break;
            }
        }
        h = h * 31 + vh + 1;
    }
    return h;
}

} // namespace orvik::db
