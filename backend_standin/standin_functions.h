#pragma once

#include "standin_auth.h"
#include "standin_http.h"
#include "standin_rows.h"
#include "standin_throttle.h"

namespace standin {

// /functions/v1/<name> and /rest/v1/rpc/<name>: the server-side operations the clients call.
// Functions refuse with {"error": code}; procedures with REST errors whose message is the code.
class FunctionsApi {
public:
    FunctionsApi(Db &db, RowStore &rows, AuthService &auth);

    Response invoke(const Request &request, const Caller &caller, const QString &name);
    Response rpc(const Request &request, const Caller &caller, const QString &name);

    // Stores a one-time recovery code for the user (seeding).
    void addRecoveryCode(const QString &userId, const QString &code);
    QString createInvitationCode(const QString &clinicId, const QJsonObject &fields, qint64 lifetimeMs);
    void createClinicRows(const QString &clinicId, const QString &name, const QString &ownerUserId,
                          const QString &ownerName);
    QJsonObject addMember(const QString &clinicId, const QString &userId, const QString &role, bool isOwner,
                          const QString &displayName, bool isProvider = false, const QJsonValue &providerId = {});

private:
    Response resolveUsername(const Request &request);
    Response recoveryCodeReset(const Request &request);
    Response createClinic(const Request &request, const Caller &caller);
    Response acceptInvitation(const Request &request, const Caller &caller);
    Response manageMember(const Request &request, const Caller &caller, const QJsonObject &self);
    Response createInvitation(const Request &request, const QJsonObject &self);
    Response resetMemberPassword(const Request &request, const QJsonObject &self);

    std::optional<QJsonObject> selfMembership(const Caller &caller);
    static bool isAdmin(const QJsonObject &member);

    Db &db_;
    RowStore &rows_;
    AuthService &auth_;
    Throttle throttle_;
};

} // namespace standin
