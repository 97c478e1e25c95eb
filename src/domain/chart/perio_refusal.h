#pragma once

#include "core/errors/app_exception.h"

#include <QString>

namespace orvik {

// Why a periodontal write was refused; screens pick their message by this order.
enum class PerioWriteRefusal {
    examGone,
    toothMissing,
    changedElsewhere,
    notAuthor,
};

QString perioWriteRefusalName(PerioWriteRefusal reason);

// A refused periodontal write; equal when the reasons are.
class PerioWriteRefused : public AppException {
public:
    explicit PerioWriteRefused(PerioWriteRefusal reason)
        : AppException(QStringLiteral("PerioWriteRefused: ") + perioWriteRefusalName(reason)), reason_(reason)
    {
    }
    PerioWriteRefusal reason() const { return reason_; }
    bool operator==(const PerioWriteRefused &other) const { return reason_ == other.reason_; }

private:
    PerioWriteRefusal reason_;
};

// The id every device derives for one tooth of one exam, so charting it twice lands on one row.
QString perioMeasurementId(const QString &examId, int toothNumber);

} // namespace orvik
