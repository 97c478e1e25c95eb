#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

struct AccountDeletionRequest {
    QString id;
    std::optional<QString> requestedBy;
    QString reason;
    QString contact;
    QString status; // "pending", "acknowledged" or "cancelled"
    QString clinicName;
    QDateTime createdAt;
};

} // namespace orvik
