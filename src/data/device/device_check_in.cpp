#include "data/device/device_check_in.h"

#include "core/logging/app_logger.h"
#include "data/datasources/remote/supabase_client.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/device_id.h"

#include <QJsonDocument>

namespace orvik {

namespace {
const QString kDeviceGateTag = QStringLiteral("DeviceGate");
} // namespace

DeviceCheckIn::DeviceCheckIn(SupabaseClient *client, ClinicSession *session) : client_(client), session_(session)
{
}

QJsonObject DeviceCheckIn::requestOf(const std::optional<QJsonObject> &facts, const QString &deviceId,
                                     const QString &clinicId)
{
    QJsonObject body = facts.value_or(QJsonObject());
    const QJsonValue given = body.value(QStringLiteral("device_id"));
    if (!given.isString() || given.toString().isEmpty())
        body.insert(QStringLiteral("device_id"), deviceId);
    body.insert(QStringLiteral("clinic_id"), clinicId);
    return body;
}

QCoro::Task<std::optional<DeviceVerdict>> DeviceCheckIn::checkIn(std::optional<QJsonObject> facts)
{
    if (!client_ && !SupabaseClient::isInitialized()) {
        AppLogger::info(kDeviceGateTag, QStringLiteral("check-in skipped: no backend client"));
        co_return std::nullopt;
    }
    SupabaseClient &client = client_ ? *client_ : SupabaseClient::instance();
    const ClinicSession &session = session_ ? *session_ : ClinicSession::instance();
    if (!client.auth().currentSession()) {
        AppLogger::info(kDeviceGateTag, QStringLiteral("check-in skipped: not signed in"));
        co_return std::nullopt;
    }
    if (!session.hasRealClinic()) {
        AppLogger::info(kDeviceGateTag, QStringLiteral("check-in skipped: no real clinic"));
        co_return std::nullopt;
    }
    const QString clinicId = session.clinicId;

    QString deviceId;
    const QJsonValue given = facts ? facts->value(QStringLiteral("device_id")) : QJsonValue();
    if (given.isString() && !given.toString().isEmpty()) {
        deviceId = given.toString();
    } else {
        auto reading = DeviceId::get();
        deviceId = co_await std::move(reading);
    }
    const QByteArray body = QJsonDocument(requestOf(facts, deviceId, clinicId)).toJson(QJsonDocument::Compact);

    FunctionResponse answer;
    try {
        auto calling = client.invoke(kFunction, body);
        answer = co_await std::move(calling);
    } catch (const FunctionException &e) {
        if (e.isFetchFailure())
            AppLogger::info(kDeviceGateTag, QStringLiteral("check-in not answered (offline)"));
        else
            AppLogger::info(kDeviceGateTag, QStringLiteral("check-in refused: ") + errorText(e));
        co_return std::nullopt;
    } catch (const std::exception &e) {
        AppLogger::info(kDeviceGateTag, QStringLiteral("check-in failed (%1)").arg(errorTypeName(e)));
        co_return std::nullopt;
    }
    auto verdict = answer.data.isObject() ? DeviceVerdict::fromJson(answer.data.toObject()) : std::nullopt;
    if (!verdict)
        AppLogger::info(kDeviceGateTag, QStringLiteral("check-in answer is not a verdict"));
    co_return verdict;
}

} // namespace orvik
