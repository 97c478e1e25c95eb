#pragma once

#include "domain/entities/onboarding_progress.h"

#include <QList>
#include <QString>

namespace orvik {

class AppLocalizations;

// What the setup checklist card gathers about the clinic.
struct OnboardingSignals {
    int providerCount = 0;
    bool feesSetUp = false; // fees on the catalogue, none missing on a planned procedure
    bool contactSet = false; // phone and address both filled in
    bool brandingSet = false; // a brand colour or a logo
    bool imagingConfigured = false; // this device has a capture path
    bool bookingEnabled = false;
    bool adminHere = false; // the user may see "onboarding.setup"
};

struct OnboardingChecklistItem {
    OnboardingTask task = OnboardingTask::providers;
    QString route; // the screen that does the task
    bool done = false;
    // Recognised from the data; the others are ticked by hand on the card.
    bool automatic = false;

    bool operator==(const OnboardingChecklistItem &) const = default;
};

// The remaining setup tasks in order. Booking comes last, and only once everything else is done.
QList<OnboardingChecklistItem> buildOnboardingChecklist(const OnboardingProgress &progress,
                                                        const OnboardingSignals &facts);

// The card's title and line of a task, in the catalogue's language.
QString onboardingTaskTitle(const AppLocalizations &messages, OnboardingTask task);
QString onboardingTaskLine(const AppLocalizations &messages, OnboardingTask task);

} // namespace orvik
