#include "domain/use_cases/onboarding/onboarding_checklist.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace orvik {

namespace {

QString routeOf(OnboardingTask task)
{
    switch (task) {
    case OnboardingTask::providers:
        return QStringLiteral("/providers");
    case OnboardingTask::fees:
        return QStringLiteral("/admin/services");
    case OnboardingTask::clinicContact:
    case OnboardingTask::branding:
    case OnboardingTask::reminders:
        return QStringLiteral("/admin/clinic");
    case OnboardingTask::team:
        return QStringLiteral("/admin/team");
    case OnboardingTask::forms:
        return QStringLiteral("/admin/forms");
    case OnboardingTask::imaging:
        return QStringLiteral("/radiology-setup");
    case OnboardingTask::insurance:
        return QStringLiteral("/admin/insurance");
    case OnboardingTask::booking:
        return QStringLiteral("/booking-link");
    }
    return {};
}

} // namespace

QList<OnboardingChecklistItem> buildOnboardingChecklist(const OnboardingProgress &progress,
                                                        const OnboardingSignals &facts)
{
    QList<OnboardingChecklistItem> items;
    const auto add = [&items](OnboardingTask task, bool done, bool automatic) {
        items.append({task, routeOf(task), done, automatic});
    };
    const auto ticked = [&progress](OnboardingTask task) { return progress.completed.contains(task); };
    const bool admin = facts.adminHere;
    if (admin) {
        add(OnboardingTask::providers, facts.providerCount > 0, true);
        add(OnboardingTask::fees, facts.feesSetUp, true);
        add(OnboardingTask::clinicContact, facts.contactSet, true);
        add(OnboardingTask::branding, facts.brandingSet, true);
        add(OnboardingTask::team, ticked(OnboardingTask::team), false);
        add(OnboardingTask::reminders, ticked(OnboardingTask::reminders), false);
        add(OnboardingTask::forms, ticked(OnboardingTask::forms), false);
    }
    add(OnboardingTask::imaging, facts.imagingConfigured, true);
    if (admin && progress.billsInsurance)
        add(OnboardingTask::insurance, ticked(OnboardingTask::insurance), false);
    const bool allDone =
        std::all_of(items.cbegin(), items.cend(), [](const OnboardingChecklistItem &i) { return i.done; });
    if (admin && allDone)
        add(OnboardingTask::booking, facts.bookingEnabled, true);
    return items;
}

QString onboardingTaskTitle(const AppLocalizations &messages, OnboardingTask task)
{
    switch (task) {
    case OnboardingTask::providers:
        return messages.checklistProvidersTitle();
    case OnboardingTask::fees:
        return messages.checklistFeesTitle();
    case OnboardingTask::clinicContact:
        return messages.checklistContactTitle();
    case OnboardingTask::branding:
        return messages.checklistBrandingTitle();
    case OnboardingTask::team:
        return messages.checklistTeamTitle();
    case OnboardingTask::reminders:
        return messages.checklistRemindersTitle();
    case OnboardingTask::forms:
        return messages.checklistFormsTitle();
    case OnboardingTask::imaging:
        return messages.checklistImagingTitle();
    case OnboardingTask::insurance:
        return messages.checklistInsuranceTitle();
    case OnboardingTask::booking:
        return messages.checklistBookingTitle();
    }
    return {};
}

QString onboardingTaskLine(const AppLocalizations &messages, OnboardingTask task)
{
    switch (task) {
    case OnboardingTask::providers:
        return messages.checklistProvidersLine();
    case OnboardingTask::fees:
        return messages.checklistFeesLine();
    case OnboardingTask::clinicContact:
        return messages.checklistContactLine();
    case OnboardingTask::branding:
        return messages.checklistBrandingLine();
    case OnboardingTask::team:
        return messages.checklistTeamLine();
    case OnboardingTask::reminders:
        return messages.checklistRemindersLine();
    case OnboardingTask::forms:
        return messages.checklistFormsLine();
    case OnboardingTask::imaging:
        return messages.checklistImagingLine();
    case OnboardingTask::insurance:
        return messages.checklistInsuranceLine();
    case OnboardingTask::booking:
        return messages.checklistBookingLine();
    }
    return {};
}

} // namespace orvik
