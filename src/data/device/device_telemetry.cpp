#include "data/device/device_telemetry.h"

#include "core/config/region.h"
#include "core/logging/app_support_dir.h"
#include "data/sync/device_id.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSet>
#include <QSysInfo>

namespace orvik {

QString DeviceTelemetry::hardwareIdOf(const QByteArray &machineId)
{
    const QByteArray id = machineId.trimmed();
    if (id.isEmpty())
        return {};
    // The raw id is a stable machine secret other software may key on; only a hash bound to us leaves.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("orvik-hw-id:") + id, QCryptographicHash::Sha256).toHex());
}

std::optional<QJsonObject> DeviceTelemetry::factsOf(const QString &deviceId, const QByteArray &machineId,
                                                    const QString &platform, const QString &appVersion,
                                                    const QString &region)
{
    static const QSet<QString> known{QStringLiteral("windows"), QStringLiteral("macos"), QStringLiteral("android"),
                                     QStringLiteral("ios"), QStringLiteral("linux")};
    if (!known.contains(platform))
        return std::nullopt;
    QJsonObject facts{{QStringLiteral("device_id"), deviceId}};
    const QString hwId = hardwareIdOf(machineId);
    if (!hwId.isEmpty())
        facts.insert(QStringLiteral("hw_id"), hwId);
    facts.insert(QStringLiteral("platform"), platform);
    facts.insert(QStringLiteral("app_version"), appVersion);
    facts.insert(QStringLiteral("region"), region);
    return facts;
}

QCoro::Task<std::optional<QJsonObject>> DeviceTelemetry::build()
{
    auto reading = DeviceId::get();
    const QString deviceId = co_await std::move(reading);
    co_return factsOf(deviceId, QSysInfo::machineUniqueId(), platformName(), QCoreApplication::applicationVersion(),
                      RegionConfig::current().name);
}

} // namespace orvik
