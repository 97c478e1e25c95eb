#pragma once

#include "domain/entities/device_profile.h"

#include <QList>

namespace orvik {

// The eighteen dental imaging device families the application knows, in matching order (an earlier
// row wins). Compiled in; nothing changes it at run time.
const QList<DeviceProfile> &deviceCatalog();

// The first row, in catalogue order, with a keyword inside the lower-cased path; null when none has.
const DeviceProfile *matchDeviceForPath(const QString &path);

} // namespace orvik
