#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the clinic session reads from the backend. Rows come back as objects keyed by column name;
// a read that cannot reach the backend or is refused throws.
class ClinicSessionBackend {
public:
    virtual ~ClinicSessionBackend() = default;

    // The signed-in user's id, or none while nobody is signed in.
    virtual std::optional<QString> currentUserId() const = 0;
    // profiles: every column, id = userId; at most one row.
    virtual QCoro::Task<std::optional<QJsonObject>> profile(QString userId) = 0;
    // clinics: "name, region", id = clinicId; at most one row.
    virtual QCoro::Task<std::optional<QJsonObject>> clinic(QString clinicId) = 0;
    // clinic_members: id, role, is_owner, is_provider, provider_id, status, capabilities of the user's
    // own row, user_id = userId, clinic_id = clinicId, deleted = false; at most one row.
    virtual QCoro::Task<std::optional<QJsonObject>> ownMembership(QString userId, QString clinicId) = 0;
    // member_doctor_links: "doctor_member_id", member_id = memberId, deleted = false; all rows.
    virtual QCoro::Task<QList<QJsonObject>> doctorLinks(QString memberId) = 0;
    // clinic_members: "provider_id", id in memberIds; all rows.
    virtual QCoro::Task<QList<QJsonObject>> memberProviders(QStringList memberIds) = 0;
};

} // namespace orvik
