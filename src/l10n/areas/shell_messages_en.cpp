#include "l10n/areas/shell_messages.h"

namespace orvik {

QString ShellMessagesEn::screenUnavailableTitle() const { return QStringLiteral("Not available yet"); }
QString ShellMessagesEn::screenUnavailableBody() const
{
    return QStringLiteral("This screen is not available in this version yet.");
}
QString ShellMessagesEn::notFoundTitle() const { return QStringLiteral("Page not found"); }
QString ShellMessagesEn::notFoundBody() const { return QStringLiteral("There is no page at this address."); }
QString ShellMessagesEn::notFoundGoHome() const { return QStringLiteral("Go to home"); }
QString ShellMessagesEn::updateRequiredTitle() const { return QStringLiteral("Update required"); }
QString ShellMessagesEn::updateRequiredBody() const
{
    return QStringLiteral("This version is no longer supported. Install the latest version to continue.");
}
QString ShellMessagesEn::pickPatientForRadiograph() const
{
    return QStringLiteral("Choose a patient to analyze an X-ray");
}
QString ShellMessagesEn::pickPatientForScribe() const { return QStringLiteral("Choose a patient to draft a note"); }
QString ShellMessagesEn::pickPatientForPathology() const
{
    return QStringLiteral("Choose a patient for pathology analysis");
}
QString ShellMessagesEn::pickPatientForEtiology() const { return QStringLiteral("Choose a patient to investigate"); }
QString ShellMessagesEn::pickPatientForRadiographs() const
{
    return QStringLiteral("Choose a patient to see their X-rays");
}
QString ShellMessagesEn::pickPatientForMounts() const { return QStringLiteral("Choose a patient to see their mounts"); }
QString ShellMessagesEn::reminderTitleAppointment() const { return QStringLiteral("Appointment reminder"); }
QString ShellMessagesEn::reminderTitleRecall() const { return QStringLiteral("Recall due"); }
QString ShellMessagesEn::reminderTitleLabCase() const { return QStringLiteral("Lab case due"); }
QString ShellMessagesEn::reminderTitleOther() const { return QStringLiteral("Reminder"); }
QString ShellMessagesEn::remindersChannelName() const { return QStringLiteral("Reminders"); }

} // namespace orvik
