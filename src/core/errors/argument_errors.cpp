#include "core/errors/argument_errors.h"

namespace orvik {

ArgumentError::ArgumentError(QString name, QString message, QVariant value)
    : ArgumentError(name, message, value,
                    QStringLiteral("Invalid argument (%1): %2: %3").arg(name, message, value.toString()))
{
}

ArgumentError::ArgumentError(QString name, QString reason, QVariant value, const QString &text)
    : AppException(text), name_(std::move(name)), reason_(std::move(reason)), value_(std::move(value))
{
}

RangeError::RangeError(QString name, QString message, qint64 min, qint64 max, qint64 value)
    : ArgumentError(name, message, value,
                    QStringLiteral("RangeError (%1): %2: not in inclusive range %3..%4: %5")
                        .arg(name, message)
                        .arg(min)
                        .arg(max)
                        .arg(value)),
      min_(min), max_(max)
{
}

} // namespace orvik
