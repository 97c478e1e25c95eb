#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace orvik {

// Checklist tasks of the onboarding; the JSON uses these names.
enum class OnboardingTask {
    providers,
    fees,
    clinicContact,
    branding,
    team,
    reminders,
    forms,
    imaging,
    insurance,
    booking
};

QString onboardingTaskName(OnboardingTask task);
// Exact, case-sensitive name.
std::optional<OnboardingTask> onboardingTaskFromName(const QString &name);
const QList<OnboardingTask> &allOnboardingTasks();

// The clinic's onboarding state, kept as JSON in clinic_settings.onboarding_json.
struct OnboardingProgress {
    bool wizardCompleted = false;
    std::set<OnboardingTask> completed;
    QStringList focusCategories;
    bool billsInsurance = false;

    // Never fails: absent, blank, broken or non-object text gives the empty progress. Flags are
    // set only by the JSON value true; unknown task names are dropped.
    static OnboardingProgress fromJson(const std::optional<QString> &text);
    // {"wizard":true,"done":[sorted names],"focus":[sorted],"insurance":true}, leaving out false
    // flags and empty lists; "{}" for the empty progress.
    QString toJson() const;

    struct Changes {
        std::optional<bool> wizardCompleted;
        std::optional<std::set<OnboardingTask>> completed;
        std::optional<QStringList> focusCategories;
        std::optional<bool> billsInsurance;
    };
    OnboardingProgress copyWith(const Changes &changes) const;
    // A copy that also holds the task.
    OnboardingProgress markCompleted(OnboardingTask task) const;

    bool operator==(const OnboardingProgress &) const = default;
};

} // namespace orvik
