#pragma once

#include "data/local/session/clinic_session_backend.h"

namespace orvik {

class SupabaseClient;

// The clinic session's reads over the hosted backend's REST tables.
class RemoteSessionBackend final : public ClinicSessionBackend {
public:
    // client: absent means the process-wide client.
    explicit RemoteSessionBackend(SupabaseClient *client = nullptr) : client_(client) { }

    std::optional<QString> currentUserId() const override;
    QCoro::Task<std::optional<QJsonObject>> profile(QString userId) override;
    QCoro::Task<std::optional<QJsonObject>> clinic(QString clinicId) override;
    QCoro::Task<std::optional<QJsonObject>> ownMembership(QString userId, QString clinicId) override;
    QCoro::Task<QList<QJsonObject>> doctorLinks(QString memberId) override;
    QCoro::Task<QList<QJsonObject>> memberProviders(QStringList memberIds) override;

private:
    SupabaseClient &client() const;
    SupabaseClient *client_;
};

} // namespace orvik
