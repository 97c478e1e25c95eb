#include "l10n/areas/device_gate_messages.h"

namespace orvik {

QString DeviceGateMessagesEn::deviceAccessRemovedTitle() const { return QStringLiteral("Device access removed"); }
QString DeviceGateMessagesEn::deviceCheckingTitle() const { return QStringLiteral("Checking this device…"); }
QString DeviceGateMessagesEn::deviceAwaitingApprovalTitle() const { return QStringLiteral("Waiting for approval"); }
QString DeviceGateMessagesEn::deviceRemovingMessage() const
{
    return QStringLiteral("This device was removed from the clinic. It is sending the changes it still holds, then "
                          "erasing the clinic's data from it and signing you out.");
}
QString DeviceGateMessagesEn::deviceRevokedMessage() const
{
    return QStringLiteral("This device was removed from the clinic. To keep working, sign in on another of the "
                          "clinic's devices, or ask the clinic owner to allow this device again (Devices → Removed "
                          "devices).");
}
QString DeviceGateMessagesEn::deviceCheckingMessage() const
{
    return QStringLiteral("Before the clinic opens on this device, the server has to check it. This needs an internet "
                          "connection. The screen checks again every minute, or tap Try again.");
}
QString DeviceGateMessagesEn::deviceApprovalMessage() const
{
    return QStringLiteral("Waiting for the clinic owner to approve this device. Every new device needs the owner's "
                          "approval before it can open the clinic.");
}
QString DeviceGateMessagesEn::thisDevicePrefix() const { return QStringLiteral("This device: "); }
QString DeviceGateMessagesEn::deviceApprovalHint() const
{
    return QStringLiteral("Tell the owner which device this is so they can approve it in Devices. This screen checks "
                          "again every minute, or tap Try again.");
}
QString DeviceGateMessagesEn::deviceGateTryAgain() const { return QStringLiteral("Try again"); }
QString DeviceGateMessagesEn::deviceGateLogOut() const { return QStringLiteral("Log out"); }
QString DeviceGateMessagesEn::devicePlatformWindows() const { return QStringLiteral("Windows"); }
QString DeviceGateMessagesEn::deviceNotReadyTitle() const { return QStringLiteral("This device could not be prepared"); }
QString DeviceGateMessagesEn::deviceNotReadyExplanation() const
{
    return QStringLiteral("Another clinic's data is still on this device and could not be cleared, so nothing is "
                          "shown until it is. Your own clinic's data is safe on the server.");
}
QString DeviceGateMessagesEn::deviceNotReadyStillFailing() const
{
    return QStringLiteral("Still could not clear it. Free some storage space on this device, then try again.");
}
QString DeviceGateMessagesEn::deviceNotReadyRetry() const { return QStringLiteral("Retry"); }

} // namespace orvik
