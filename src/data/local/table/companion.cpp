#include "data/local/table/companion.h"

#include "core/errors/app_exception.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/table/sql_value.h"

namespace orvik::db {

Companion::Companion(const TableDef &table) : table_(&table), values_(table.columns.size())
{
}

Companion Companion::of(const TableDef &table, std::initializer_list<std::pair<QString, QVariant>> values)
{
    Companion c(table);
    for (const auto &[column, value] : values)
        c.set(column, value);
    return c;
}

int Companion::require(const QString &column) const
{
    const int i = table_->indexOf(column);
    if (i < 0)
        throw StateError(QStringLiteral("%1 has no column %2").arg(table_->sqlName, column));
    return i;
}

Companion &Companion::set(const QString &column, QVariant value)
{
    values_[static_cast<size_t>(require(column))] = value.isNull() ? QVariant() : std::move(value);
    return *this;
}

Companion &Companion::unset(const QString &column)
{
    values_[static_cast<size_t>(require(column))].reset();
    return *this;
}

bool Companion::isPresent(const QString &column) const
{
    return values_[static_cast<size_t>(require(column))].has_value();
}

QVariant Companion::value(const QString &column) const
{
    const auto &v = values_[static_cast<size_t>(require(column))];
    return v ? *v : QVariant();
}

std::vector<int> Companion::presentIndexes() const
{
    std::vector<int> out;
    for (size_t i = 0; i < values_.size(); ++i)
        if (values_[i])
            out.push_back(static_cast<int>(i));
    return out;
}

QString Companion::toString() const
{
    QStringList parts;
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto &c = table_->columns[i];
        parts << c.fieldName + QStringLiteral(": ")
                + (values_[i] ? toDisplayText(c.type, *values_[i]) : QStringLiteral("absent"));
    }
    QString camel = camelFromSnake(table_->sqlName);
    if (!camel.isEmpty())
        camel[0] = camel[0].toUpper();
    return camel + QStringLiteral("Companion(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool Companion::operator==(const Companion &other) const
{
    return table_ == other.table_ && values_ == other.values_;
}

namespace {
QString typeWord(SqlType type)
{
    switch (type) {
    case SqlType::Text: return QStringLiteral("text");
    case SqlType::Integer: return QStringLiteral("integer");
    case SqlType::Real: return QStringLiteral("real");
    case SqlType::Boolean: return QStringLiteral("boolean");
    case SqlType::DateTime: return QStringLiteral("date-time");
    }
    return {};
}
} // namespace

void validateIntegrity(const Companion &values, bool isInserting)
{
    const auto &table = values.table();
    QStringList problems;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const auto &c = table.columns[i];
        const auto &v = values.at(static_cast<int>(i));
        if (!v) {
            // an absent autoincrement key is assigned by SQLite
            if (isInserting && !c.nullable && !c.defaultSql && !c.autoIncrement)
                problems << c.fieldName + QStringLiteral(": required");
            continue;
        }
        if (!v->isValid()) {
            if (!c.nullable)
                problems << c.fieldName + QStringLiteral(": must not be null");
            continue;
        }
        if (!suitsType(c.type, *v))
            problems << c.fieldName
                    + QStringLiteral(": a %1 value does not suit a %2 column")
                          .arg(QString::fromLatin1(v->typeName()), typeWord(c.type));
    }
    if (!problems.isEmpty())
        throw InvalidDataException(table.sqlName, problems);
}

} // namespace orvik::db
