#pragma once

#include "presentation/features/devices/bloc/device_board.h"

namespace orvik {

// What one machine's card offers the viewer.
struct DeviceCardPlan {
    enum class Action { none, remove, allowAgain };
    bool decision = false; // Approve and Remove, for the owner, on a machine waiting for approval
    Action action = Action::none; // the one action of a card without a decision
    bool rename = false; // the rename button shows
    bool thisDevice = false;
    bool running = false; // this card's action runs
    bool enabled = true; // no action of the board runs: the controls can be pressed
    bool ownDeviceNote = false; // "you can't remove the device you're using"

    bool operator==(const DeviceCardPlan &) const = default;
};

DeviceCardPlan deviceCardPlan(const DeviceBoardState &state, const DeviceGroup &group, bool mayManage);

} // namespace orvik
