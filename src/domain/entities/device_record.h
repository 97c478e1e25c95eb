#pragma once

#include "domain/entities/device_status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// One row of the clinic's devices table: one member's sign-ins from one installation.
struct DeviceRecord {
    static inline const QString awaitingApprovalReason = QStringLiteral("awaiting_approval");

    QString id;
    QString userId;
    QString deviceId; // installation id, made once per installation
    QString platform;
    std::optional<QString> appVersion;
    std::optional<QDateTime> firstSeen;
    std::optional<QDateTime> lastSeen;
    bool revoked = false;
    std::optional<QString> hwId; // the machine's hardware id, shared by all installations on it
    bool blocked = false;
    std::optional<QString> blockedReason;
    std::optional<QString> displayName;
    std::optional<QDateTime> approvedAt;

    DeviceWaitReason waitReason() const;
};

// The rows of one physical installation.
struct DeviceGroup {
    QString installKey; // the trimmed hardware id, else the installation id
    QList<DeviceRecord> devices; // input order
    DeviceRecord holder; // the row that represents the installation

    // Distinct user ids, the most recently seen first (ties by user id).
    QStringList userIds() const;
    bool includesInstall(const std::optional<QString> &deviceId) const;
    std::optional<QString> displayName() const;
    std::optional<QDateTime> firstSeen() const;
};

struct DeviceRules {
    // Not revoked; approved installations first, then blocked ones, each newest first.
    static QList<DeviceGroup> liveDevices(const QList<DeviceRecord> &rows);
    // Revoked, newest first.
    static QList<DeviceGroup> removedDevices(const QList<DeviceRecord> &rows);
    // Live installations waiting for the owner's approval, newest first.
    static QList<DeviceGroup> awaitingApproval(const QList<DeviceRecord> &rows);
    static QList<DeviceGroup> waiting(const QList<DeviceRecord> &rows) { return awaitingApproval(rows); }
    // Trimmed, blanks collapsed, at most 40 characters; nothing when empty.
    static std::optional<QString> normalizeName(const QString &name);
    // The first non-blank display name, trimmed.
    static std::optional<QString> nameOf(const QList<DeviceRecord> &rows);
};

} // namespace orvik
