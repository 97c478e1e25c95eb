#include "presentation/features/devices/rules/device_card_plan.h"

#include "presentation/features/devices/rules/device_labels.h"

namespace orvik {

DeviceCardPlan deviceCardPlan(const DeviceBoardState &state, const DeviceGroup &group, bool mayManage)
{
    DeviceCardPlan plan;
    plan.thisDevice = state.isThisDevice(group);
    plan.running = state.isBusy(group);
    plan.enabled = state.idle();
    const bool revoked = group.holder.revoked;
    if (deviceAwaitsApproval(group) && mayManage && !plan.thisDevice) {
        plan.decision = true;
        plan.rename = state.anyApproved;
        return plan;
    }
    if (!mayManage || (plan.thisDevice && !revoked))
        plan.action = DeviceCardPlan::Action::none;
    else
        plan.action = revoked ? DeviceCardPlan::Action::allowAgain : DeviceCardPlan::Action::remove;
    plan.rename = mayManage && !revoked && state.anyApproved;
    plan.ownDeviceNote = plan.thisDevice && !revoked;
    return plan;
}

} // namespace orvik
