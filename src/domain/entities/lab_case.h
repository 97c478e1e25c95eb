#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// A dental lab case. The lab case rules read the stored status as Sent, Received, Seated or Completed.
struct LabCase {
    QString id;
    QString patientId;
    QString labName;
    std::optional<QDateTime> sentDate;
    std::optional<QDateTime> expectedReturnDate;
    QString status;
    std::optional<QString> notes;
    std::optional<QDateTime> createdAt;
};

} // namespace orvik
