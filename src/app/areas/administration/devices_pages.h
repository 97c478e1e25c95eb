#pragma once

#include "presentation/features/devices/bloc/device_board.h"

namespace orvik {

// The devices page's reads and calls, from the registry: the device, roster and provider stores, this
// installation's id and the device administration calls.
DeviceBoardActions deviceBoardActions();

void registerDevicesPages();

} // namespace orvik
