#pragma once

#include "data/local/table/table_def.h"

#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace orvik::db {

// The insert/update set of a table: per column either absent or present, a present value possibly null
// (an invalid QVariant). Writing it writes only the present values: on insert an absent column takes
// its default (or null), on update an absent column keeps its stored value.
class Companion {
public:
    explicit Companion(const TableDef &table);
    // Present values by SQL column name: Companion::of(t, {{"id", id}, {"deleted", false}}).
    static Companion of(const TableDef &table, std::initializer_list<std::pair<QString, QVariant>> values);

    const TableDef &table() const { return *table_; }

    // An unknown column name is a programming error (StateError).
    Companion &set(const QString &column, QVariant value);
    Companion &setNull(const QString &column) { return set(column, QVariant()); }
    Companion &unset(const QString &column);

    bool isPresent(const QString &column) const;
    // The present value (invalid when null or absent).
    QVariant value(const QString &column) const;
    // Column positions of the present values, in column order.
    std::vector<int> presentIndexes() const;
    const std::optional<QVariant> &at(int index) const { return values_[static_cast<size_t>(index)]; }

    // "OutboxEntriesCompanion(id: absent, remoteTable: patients, ...)"
    QString toString() const;
    bool operator==(const Companion &other) const;

private:
    int require(const QString &column) const;

    const TableDef *table_;
    std::vector<std::optional<QVariant>> values_;
};

// The check before a write. Every present value must suit its column's type and nullability; when
// inserting, every NOT NULL column without a default must be present ("required"). Throws
// InvalidDataException naming each failing column by its field name; nothing is written then.
void validateIntegrity(const Companion &values, bool isInserting);

} // namespace orvik::db
