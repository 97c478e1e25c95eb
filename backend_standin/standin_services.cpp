#include "standin_services.h"

#include "standin_ai.h"
#include "standin_claims.h"
#include "standin_messaging.h"
#include "standin_storage.h"

#include <QJsonDocument>

#include <map>

namespace standin {

QString callerClinic(RowStore &rows, const Caller &caller)
{
    const QStringList clinics = rows.activeClinics(caller.userId);
    return clinics.isEmpty() ? QString() : clinics.first();
}

ServiceFunctions::ServiceFunctions(Db &db, RowStore &rows, AuthService &auth, QByteArray anonKey)
    : db_(db), rows_(rows), auth_(auth), anonKey_(std::move(anonKey)), storage_(std::make_unique<StorageService>(db)),
      messaging_(std::make_unique<MessagingService>(db, rows)), ai_(std::make_unique<AiProxyService>()),
      claims_(std::make_unique<ClaimsService>(db, rows))
{
}

ServiceFunctions::~ServiceFunctions() = default;

ServiceFunctions &ServiceFunctions::of(Db &db, RowStore &rows, AuthService &auth, const QByteArray &anonKey)
{
    static std::map<Db *, std::unique_ptr<ServiceFunctions>> instances;
    auto &slot = instances[&db];
    if (!slot)
        slot = std::make_unique<ServiceFunctions>(db, rows, auth, anonKey);
    return *slot;
}

std::optional<Caller> ServiceFunctions::memberCaller(const Request &request, Response *refusal)
{
    if (request.header("apikey") != anonKey_) {
        *refusal = jsonResponse(401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid API key")}});
        return std::nullopt;
    }
    const QByteArray authorization = request.header("authorization");
    Response ignored;
    const auto caller =
        authorization.startsWith("Bearer ") ? auth_.callerOf(authorization.mid(7), &ignored) : std::nullopt;
    if (!caller || caller->anon) {
        *refusal = functionError(401, QStringLiteral("unauthorized"));
        return std::nullopt;
    }
    return caller;
}

std::optional<Response> ServiceFunctions::handle(const Request &request)
{
    if (request.path.startsWith(QStringLiteral("/storage/v1/")))
        return storage_->object(request);

    static const QString prefix = QStringLiteral("/functions/v1/");
    if (!request.path.startsWith(prefix))
        return std::nullopt;
    const QString name = request.path.mid(prefix.size());
    static const QStringList owned{QStringLiteral("generate-r2-upload-url"), QStringLiteral("generate-r2-download-url"),
                                   QStringLiteral("send-reminder"),          QStringLiteral("send-telegram"),
                                   QStringLiteral("aval-ai-proxy"),          QStringLiteral("tamin-submit-claim")};
    if (!owned.contains(name))
        return std::nullopt;
    Response refusal;
    const auto caller = memberCaller(request, &refusal);
    if (!caller)
        return refusal;
    if (request.method != "POST")
        return functionError(405, QStringLiteral("method_not_allowed"));
    if (!QJsonDocument::fromJson(request.body).isObject())
        return functionError(400, QStringLiteral("bad_request"));
    const QString clinicId = callerClinic(rows_, *caller);
    if (clinicId.isEmpty())
        return functionError(403, QStringLiteral("no_clinic"));
    if (name == owned[0])
        return storage_->uploadUrl(request, clinicId);
    if (name == owned[1])
        return storage_->downloadUrl(request, clinicId);
    if (name == owned[2])
        return messaging_->sendReminder(request, clinicId);
    if (name == owned[3])
        return messaging_->sendTelegram(request, clinicId);
    if (name == owned[4])
        return ai_->answer(request);
    return claims_->submit(request, clinicId);
}

} // namespace standin
