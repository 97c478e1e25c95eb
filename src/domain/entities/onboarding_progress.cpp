#include "domain/entities/onboarding_progress.h"

#include "core/json/ordered_json.h"

#include <algorithm>

namespace orvik {

const QList<OnboardingTask> &allOnboardingTasks()
{
    static const QList<OnboardingTask> all{
        OnboardingTask::providers, OnboardingTask::fees,      OnboardingTask::clinicContact, OnboardingTask::branding,
        OnboardingTask::team,      OnboardingTask::reminders, OnboardingTask::forms,         OnboardingTask::imaging,
        OnboardingTask::insurance, OnboardingTask::booking,
    };
    return all;
}

QString onboardingTaskName(OnboardingTask task)
{
    switch (task) {
    case OnboardingTask::providers: return QStringLiteral("providers");
    case OnboardingTask::fees: return QStringLiteral("fees");
    case OnboardingTask::clinicContact: return QStringLiteral("clinicContact");
    case OnboardingTask::branding: return QStringLiteral("branding");
    case OnboardingTask::team: return QStringLiteral("team");
    case OnboardingTask::reminders: return QStringLiteral("reminders");
    case OnboardingTask::forms: return QStringLiteral("forms");
    case OnboardingTask::imaging: return QStringLiteral("imaging");
    case OnboardingTask::insurance: return QStringLiteral("insurance");
    case OnboardingTask::booking: return QStringLiteral("booking");
    }
    return {};
}

std::optional<OnboardingTask> onboardingTaskFromName(const QString &name)
{
    for (OnboardingTask t : allOnboardingTasks()) {
        if (onboardingTaskName(t) == name)
            return t;
    }
    return std::nullopt;
}

OnboardingProgress OnboardingProgress::fromJson(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    const auto decoded = json::parse(*text);
    if (!decoded || !decoded->isObject())
        return {};
    const json::Object &o = decoded->toObject();
    OnboardingProgress p;
    p.wizardCompleted = o.value(QStringLiteral("wizard")) == json::Value(true);
    p.billsInsurance = o.value(QStringLiteral("insurance")) == json::Value(true);
    for (const json::Value &v : o.value(QStringLiteral("done")).toArray()) {
        if (const auto task = onboardingTaskFromName(v.textForm()))
            p.completed.insert(*task);
    }
    for (const json::Value &v : o.value(QStringLiteral("focus")).toArray()) {
        const QString f = v.textForm().trimmed();
        if (!f.isEmpty())
            p.focusCategories.append(f);
    }
    return p;
}

QString OnboardingProgress::toJson() const
{
    json::Object o;
    if (wizardCompleted)
        o.insert(QStringLiteral("wizard"), true);
    if (!completed.empty()) {
        QStringList names;
        for (OnboardingTask t : completed)
            names.append(onboardingTaskName(t));
        std::sort(names.begin(), names.end());
        o.insert(QStringLiteral("done"), json::Value::fromStrings(names));
    }
    if (!focusCategories.isEmpty()) {
        QStringList focus = focusCategories;
        std::sort(focus.begin(), focus.end());
        o.insert(QStringLiteral("focus"), json::Value::fromStrings(focus));
    }
    if (billsInsurance)
        o.insert(QStringLiteral("insurance"), true);
    return json::Value(o).toJson();
}

OnboardingProgress OnboardingProgress::copyWith(const Changes &changes) const
{
    return {changes.wizardCompleted.value_or(wizardCompleted), changes.completed.value_or(completed),
            changes.focusCategories.value_or(focusCategories), changes.billsInsurance.value_or(billsInsurance)};
}

OnboardingProgress OnboardingProgress::markCompleted(OnboardingTask task) const
{
    OnboardingProgress p = *this;
    p.completed.insert(task);
    return p;
}

} // namespace orvik
