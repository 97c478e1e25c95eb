#pragma once

#include <QString>

namespace orvik {

// Texts of the application shell: the router's own pages, the patient-picker prompts and the reminder alarms.
class ShellMessages {
public:
    virtual ~ShellMessages() = default;
    // the router's own pages
    virtual QString screenUnavailableTitle() const = 0;
    virtual QString screenUnavailableBody() const = 0;
    virtual QString notFoundTitle() const = 0;
    virtual QString notFoundBody() const = 0;
    virtual QString notFoundGoHome() const = 0;
    virtual QString updateRequiredTitle() const = 0;
    virtual QString updateRequiredBody() const = 0;
    // prompts of the patient pickers the router opens
    virtual QString pickPatientForRadiograph() const = 0;
    virtual QString pickPatientForScribe() const = 0;
    virtual QString pickPatientForPathology() const = 0;
    virtual QString pickPatientForEtiology() const = 0;
    virtual QString pickPatientForRadiographs() const = 0;
    virtual QString pickPatientForMounts() const = 0;
    // reminder alarms raised without a screen
    virtual QString reminderTitleAppointment() const = 0;
    virtual QString reminderTitleRecall() const = 0;
    virtual QString reminderTitleLabCase() const = 0;
    virtual QString reminderTitleOther() const = 0;
    virtual QString remindersChannelName() const = 0;
};

class ShellMessagesEn : public virtual ShellMessages {
public:
    QString screenUnavailableTitle() const override;
    QString screenUnavailableBody() const override;
    QString notFoundTitle() const override;
    QString notFoundBody() const override;
    QString notFoundGoHome() const override;
    QString updateRequiredTitle() const override;
    QString updateRequiredBody() const override;
    QString pickPatientForRadiograph() const override;
    QString pickPatientForScribe() const override;
    QString pickPatientForPathology() const override;
    QString pickPatientForEtiology() const override;
    QString pickPatientForRadiographs() const override;
    QString pickPatientForMounts() const override;
    QString reminderTitleAppointment() const override;
    QString reminderTitleRecall() const override;
    QString reminderTitleLabCase() const override;
    QString reminderTitleOther() const override;
    QString remindersChannelName() const override;
};

class ShellMessagesFa : public virtual ShellMessages {
public:
    QString screenUnavailableTitle() const override;
    QString screenUnavailableBody() const override;
    QString notFoundTitle() const override;
    QString notFoundBody() const override;
    QString notFoundGoHome() const override;
    QString updateRequiredTitle() const override;
    QString updateRequiredBody() const override;
    QString pickPatientForRadiograph() const override;
    QString pickPatientForScribe() const override;
    QString pickPatientForPathology() const override;
    QString pickPatientForEtiology() const override;
    QString pickPatientForRadiographs() const override;
    QString pickPatientForMounts() const override;
    QString reminderTitleAppointment() const override;
    QString reminderTitleRecall() const override;
    QString reminderTitleLabCase() const override;
    QString reminderTitleOther() const override;
    QString remindersChannelName() const override;
};

} // namespace orvik
