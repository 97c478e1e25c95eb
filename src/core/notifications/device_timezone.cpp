#include "core/notifications/device_timezone.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

#include <QTimeZone>

#include <mutex>

namespace orvik {

namespace {

QSet<QString> &database()
{
    static QSet<QString> names;
    return names;
}

std::once_flag &loaded()
{
    static std::once_flag flag;
    return flag;
}

std::function<QString()> &zoneProvider()
{
    static std::function<QString()> provider;
    return provider;
}

} // namespace

void DeviceTimezone::ensureDatabase()
{
    std::call_once(loaded(), [] {
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
            database().insert(QString::fromUtf8(id));
    });
}

QSet<QString> DeviceTimezone::knownNames()
{
    ensureDatabase();
    return database();
}

QString DeviceTimezone::normalizeTimezone(const QString &name, const QSet<QString> &known)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.toUpper() == QLatin1String("UTC") || trimmed.size() > kMaxNameLength)
        return {};
    return known.contains(trimmed) ? trimmed : QString();
}

QCoro::Task<QString> DeviceTimezone::resolve()
{
    try {
        ensureDatabase();
        const QString id = zoneProvider() ? zoneProvider()() : QString::fromUtf8(QTimeZone::systemTimeZoneId());
        co_return normalizeTimezone(id, knownNames());
    } catch (const std::exception &e) {
        AppLogger::info(QStringLiteral("Timezone"), QStringLiteral("device zone unavailable: ") + errorText(e));
    }
    co_return QString();
}

void DeviceTimezone::setSystemZoneProvider(std::function<QString()> provider)
{
    zoneProvider() = std::move(provider);
}

} // namespace orvik
