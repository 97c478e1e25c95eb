#pragma once

#include "core/errors/app_exception.h"

#include <QString>
#include <QVariant>

namespace orvik {

// A value a caller passed that the operation cannot take; names the argument and carries the value.
class ArgumentError : public AppException {
public:
    ArgumentError(QString name, QString message, QVariant value);
    const QString &name() const { return name_; }
    const QString &reason() const { return reason_; }
    const QVariant &value() const { return value_; }
    QString toString() const override { return message(); }

protected:
    ArgumentError(QString name, QString reason, QVariant value, const QString &text);

private:
    QString name_;
    QString reason_;
    QVariant value_;
};

// A number outside the inclusive bounds its argument allows.
class RangeError : public ArgumentError {
public:
    RangeError(QString name, QString message, qint64 min, qint64 max, qint64 value);
    qint64 min() const { return min_; }
    qint64 max() const { return max_; }

private:
    qint64 min_;
    qint64 max_;
};

} // namespace orvik
