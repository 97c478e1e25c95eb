#pragma once

#include <QString>

namespace orvik {

// Texts of the device gate page and of the page shown while another clinic's data is still on the device.
class DeviceGateMessages {
public:
    virtual ~DeviceGateMessages() = default;
    // the device gate page
    virtual QString deviceAccessRemovedTitle() const = 0;
    virtual QString deviceCheckingTitle() const = 0;
    virtual QString deviceAwaitingApprovalTitle() const = 0;
    virtual QString deviceRemovingMessage() const = 0;
    virtual QString deviceRevokedMessage() const = 0;
    virtual QString deviceCheckingMessage() const = 0;
    virtual QString deviceApprovalMessage() const = 0;
    // followed directly by this device's label
    virtual QString thisDevicePrefix() const = 0;
    virtual QString deviceApprovalHint() const = 0;
    virtual QString deviceGateTryAgain() const = 0;
    virtual QString deviceGateLogOut() const = 0;
    // the platform this application runs on, as the device lists name it
    virtual QString devicePlatformWindows() const = 0;
    // the device-not-ready page
    virtual QString deviceNotReadyTitle() const = 0;
    virtual QString deviceNotReadyExplanation() const = 0;
    virtual QString deviceNotReadyStillFailing() const = 0;
    virtual QString deviceNotReadyRetry() const = 0;
};

class DeviceGateMessagesEn : public virtual DeviceGateMessages {
public:
    QString deviceAccessRemovedTitle() const override;
    QString deviceCheckingTitle() const override;
    QString deviceAwaitingApprovalTitle() const override;
    QString deviceRemovingMessage() const override;
    QString deviceRevokedMessage() const override;
    QString deviceCheckingMessage() const override;
    QString deviceApprovalMessage() const override;
    QString thisDevicePrefix() const override;
    QString deviceApprovalHint() const override;
    QString deviceGateTryAgain() const override;
    QString deviceGateLogOut() const override;
    QString devicePlatformWindows() const override;
    QString deviceNotReadyTitle() const override;
    QString deviceNotReadyExplanation() const override;
    QString deviceNotReadyStillFailing() const override;
    QString deviceNotReadyRetry() const override;
};

class DeviceGateMessagesFa : public virtual DeviceGateMessages {
public:
    QString deviceAccessRemovedTitle() const override;
    QString deviceCheckingTitle() const override;
    QString deviceAwaitingApprovalTitle() const override;
    QString deviceRemovingMessage() const override;
    QString deviceRevokedMessage() const override;
    QString deviceCheckingMessage() const override;
    QString deviceApprovalMessage() const override;
    QString thisDevicePrefix() const override;
    QString deviceApprovalHint() const override;
    QString deviceGateTryAgain() const override;
    QString deviceGateLogOut() const override;
    QString devicePlatformWindows() const override;
    QString deviceNotReadyTitle() const override;
    QString deviceNotReadyExplanation() const override;
    QString deviceNotReadyStillFailing() const override;
    QString deviceNotReadyRetry() const override;
};

} // namespace orvik
