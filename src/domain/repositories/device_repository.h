#pragma once

#include "core/async/stream.h"
#include "domain/entities/device_record.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The clinic's register of installations, as the backend keeps it.
class DeviceRepository {
public:
    virtual ~DeviceRepository() = default;
    // Every live row, in no particular order; the current list first, then one per change.
    virtual Stream<QList<DeviceRecord>> watchClinicDevices() = 0;
    // Whether the two name this installation's row of the signed-in user.
    virtual QCoro::Task<bool> isOwnDeviceRow(QString deviceId, QString userId) = 0;
};

} // namespace orvik
