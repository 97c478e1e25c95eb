#pragma once

namespace orvik {

// The device gate's verdict for this device.
enum class DeviceStatus {
    ok, // may work with the clinic's data
    blocked, // held back until approved
    revoked, // removed by the clinic
    unknown, // not decided yet, before the first answer
};

enum class DeviceWaitReason { none, approval };

} // namespace orvik
