#pragma once

#include "data/local/table/table_def.h"

#include <QJsonValue>
#include <QVariant>

namespace orvik::db {

// Values of a row are held typed by their column: text QString, integer qint64, real double,
// boolean bool, date-time QDateTime (local time); NULL is an invalid QVariant.

// Whether a present value may be written to a column of that type (null is judged separately).
bool suitsType(SqlType type, const QVariant &value);

// The typed value as SQLite stores it; date-times become whole seconds (milliseconds / 1000, toward zero).
QVariant toStorage(SqlType type, const QVariant &value);

// A stored value read back as its column's typed value; booleans are false only for 0.
QVariant fromStorage(SqlType type, const QVariant &stored);

// A statement argument of any supported type in stored form (bool 1/0, date-time seconds).
QVariant argumentToStorage(const QVariant &value);
// Every argument of a statement in stored form.
QVariantList argumentsToStorage(const QVariantList &values);

// The typed value in the JSON form of a row: booleans as JSON booleans, date-times as epoch milliseconds.
QJsonValue toJsonValue(SqlType type, const QVariant &value);

// The typed value as a row's text form prints it.
QString toDisplayText(SqlType type, const QVariant &value);

} // namespace orvik::db
