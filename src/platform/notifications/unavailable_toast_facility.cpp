#include "platform/notifications/unavailable_toast_facility.h"

namespace orvik {

QCoro::Task<std::optional<bool>> UnavailableToastFacility::initialize(NotificationIdentity identity, TapHandler)
{
    identity_ = std::move(identity);
    co_return false;
}

QCoro::Task<std::optional<NotificationLaunchDetails>> UnavailableToastFacility::launchDetails()
{
    co_return std::nullopt;
}

QCoro::Task<> UnavailableToastFacility::show(int, QString, std::optional<QString>, NotificationDetails,
                                             std::optional<QString>)
{
    co_return;
}

QCoro::Task<> UnavailableToastFacility::schedule(int, QString, std::optional<QString>, QDateTime, NotificationDetails,
                                                 std::optional<QString>)
{
    co_return;
}

QCoro::Task<> UnavailableToastFacility::cancel(int)
{
    co_return;
}

QCoro::Task<> UnavailableToastFacility::cancelAll()
{
    co_return;
}

QCoro::Task<> UnavailableToastFacility::cancelAllPending()
{
    co_return;
}

QCoro::Task<QList<PendingNotification>> UnavailableToastFacility::pendingRequests()
{
    co_return QList<PendingNotification>{};
}

QCoro::Task<> UnavailableToastFacility::nameChannel(QString)
{
    co_return;
}

QCoro::Task<std::optional<bool>> UnavailableToastFacility::requestPermission()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> UnavailableToastFacility::permissionGranted()
{
    co_return std::nullopt;
}

} // namespace orvik
