#pragma once

#include "domain/entities/device_profile.h"

#include <QList>

namespace orvik {

// The eighteen dental imaging device families the application knows, in matching order (an earlier
// row wins). Compiled in; nothing changes it at run time.
const QList<DeviceProfile> &deviceCatalog();

} // namespace orvik
