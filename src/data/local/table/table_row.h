#pragma once

#include "data/local/table/result_set.h"
#include "data/local/table/table_def.h"

#include <QDateTime>
#include <QJsonObject>
#include <QVariant>

#include <optional>
#include <vector>

namespace orvik::db {

// One row of a declared table: a value per column, in column order, typed by the column
// (see sql_value.h). Immutable once built; equal when the table and every value are equal.
class TableRow {
public:
    TableRow(const TableDef &table, std::vector<QVariant> values);

    // Reads result row `row`; each column is looked up by its SQL name, or prefix + "." + name for a join.
    // A NOT NULL column that reads as null (or is missing from the result) throws InvalidDataException.
    static TableRow fromResult(const TableDef &table, const ResultSet &result, int row, const QString &prefix = {});
    static std::vector<TableRow> allFromResult(const TableDef &table, const ResultSet &result,
                                               const QString &prefix = {});

    const TableDef &table() const { return *table_; }
    const std::vector<QVariant> &values() const { return values_; }

    // By SQL column name; an unknown name is a programming error (StateError).
    const QVariant &value(const QString &column) const;
    bool isNull(const QString &column) const;

    QString text(const QString &column) const;
    std::optional<QString> textOrNull(const QString &column) const;
    qint64 integer(const QString &column) const;
    std::optional<qint64> integerOrNull(const QString &column) const;
    double real(const QString &column) const;
    std::optional<double> realOrNull(const QString &column) const;
    bool boolean(const QString &column) const;
    std::optional<bool> booleanOrNull(const QString &column) const;
    QDateTime dateTime(const QString &column) const;
    std::optional<QDateTime> dateTimeOrNull(const QString &column) const;

    // Keyed by field name: booleans as JSON booleans, date-times as epoch milliseconds, null as null.
    QJsonObject toJson() const;
    // The same entries as compact JSON text in column order (QJsonObject sorts its keys).
    QString toJsonText() const;
    // "PatientsRow(id: p1, firstName: Sara, ...)"
    QString toString() const;

    bool operator==(const TableRow &other) const;
    bool operator!=(const TableRow &other) const { return !(*this == other); }
    size_t hash() const;

private:
    int require(const QString &column) const;

    const TableDef *table_;
    std::vector<QVariant> values_;
};

} // namespace orvik::db
