#pragma once

#include "data/local/table/table_def.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Reading the keys of a pulled inventory row: a missing or null key is none, a value of another JSON type
// than its column's is an InvalidDataException naming the key (the engine logs the row and moves on).
namespace orvik::inventory {

class PulledValues {
public:
    PulledValues(const db::TableDef &table, const QJsonObject &row) : table_(table), row_(row) { }

    bool has(const QString &key) const { return row_.contains(key); }
    std::optional<QString> text(const QString &key) const;
    // A number, truncated toward zero.
    std::optional<qint64> integer(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    // ISO-8601 text; unreadable text is none.
    std::optional<QDateTime> date(const QString &key) const;

private:
    [[noreturn]] void wrongType(const QString &key, const char *expected) const;

    const db::TableDef &table_;
    const QJsonObject &row_;
};

} // namespace orvik::inventory
