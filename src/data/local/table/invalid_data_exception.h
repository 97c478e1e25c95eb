#pragma once

#include "core/errors/app_exception.h"

#include <QStringList>

namespace orvik::db {

// A value set or a read row that does not fit its table; names every failing field with its reason.
class InvalidDataException : public AppException {
public:
    InvalidDataException(const QString &table, QStringList problems)
        : AppException(QStringLiteral("InvalidDataException: invalid data for %1: %2")
                           .arg(table, problems.join(QStringLiteral("; ")))),
          problems_(std::move(problems))
    {
    }
    // "fieldName: reason", one per failing field.
    const QStringList &problems() const { return problems_; }

private:
    QStringList problems_;
};

} // namespace orvik::db
