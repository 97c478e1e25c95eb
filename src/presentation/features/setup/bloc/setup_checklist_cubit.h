#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "domain/entities/clinic_settings.h"
#include "domain/use_cases/onboarding/onboarding_checklist.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Whether the setup checklist is hidden on this device: the device preference "setup_checklist_dismissed" (true
// while hidden, absent otherwise; a clinic-bound key the local data wipe removes), and the process-wide
// counter every visibility change raises, with the value it was last set to.
class SetupChecklistVisibility {
public:
    static inline const QString kPreference = QStringLiteral("setup_checklist_dismissed");

    // The stored value; false when absent or unreadable (no preference store).
    static bool isHiddenHere();
    // Stores true when hiding and removes the key when showing (a failure is logged and otherwise ignored),
    // then records the value and raises the counter.
    static void setHiddenHere(bool hidden);
    // `visibilityChanges`: raised by 1 at every change on this device.
    static const Observable<int> &changes();
    // The value last set through setHiddenHere (true: hidden).
    static bool lastHidden();
};

// What the card asks of the layers around it; src/app fills it from the registry, the session and the router.
struct SetupChecklistActions {
    // The clinic settings repository's get for the session's clinic; on failure the configuration's row is used.
    std::function<QCoro::Task<std::optional<ClinicSettings>>()> readSettings;
    std::function<std::optional<ClinicSettings>()> configSettings;
    // The clinic configuration's revision changes.
    std::function<Stream<int>()> configRevisions;
    // The providers that are not deleted (0 when the read fails).
    std::function<QCoro::Task<int>()> providerCount;
    // The procedure codes of planned services (AnalyticsService::procedureCodesInUse); none: not registered.
    std::function<QCoro::Task<QSet<QString>>()> codesInUse;
    // This device has a capture path (RadiologyPrefs::hasCapturePath).
    std::function<bool()> hasCapturePath;
    // The user may see "onboarding.setup".
    std::function<bool()> adminHere;
    // Changes to treatment plans, plan items and providers (AnalyticsService::watchChecklistInputs).
    std::function<Stream<QStringList>()> inputs;
    // patchClinicSettings for the session's clinic.
    std::function<QCoro::Task<ClinicSettings>(std::function<ClinicSettings(ClinicSettings)> change)> patchSettings;
    std::function<QCoro::Task<>()> ensurePermission;
    // Opens the task's screen above the card's; completes once that screen has closed.
    std::function<QCoro::Task<>(QString route)> open;
    Clock *clock = nullptr; // the pause before a reload after the inputs change; the system clock when none
};

struct SetupChecklistState {
    std::optional<QList<OnboardingChecklistItem>> items; // none until the first load
    bool dismissed = false; // hidden during this card's life
    bool expanded = false;
    bool busy = false; // a task is being marked done
    int unpriced = 0; // services on treatment plans without a price

    bool operator==(const SetupChecklistState &) const = default;
};

// The state of the setup checklist card: loading the tasks from the settings and the facts, reloading on the
// configuration's revision, on a pause after a burst of input changes and when shown again, opening a task's
// screen, ticking a task by hand for the whole clinic and hiding the card on this device.
class SetupChecklistCubit : public QObject {
    Q_OBJECT
public:
    static constexpr int kReloadPauseMs = 300;

    explicit SetupChecklistCubit(SetupChecklistActions actions, QObject *parent = nullptr);
    ~SetupChecklistCubit() override;

    const SetupChecklistState &state() const { return state_; }
    // The card shows something: items, one of them not done, not dismissed nor hidden on this device.
    bool shows() const;

    void toggleExpanded();
    // "Hide": vanishes at once, then hidden on this device.
    void hide();
    // A change of the stored flag made elsewhere (the card shown again): counts as a visibility change.
    void recheckVisibility();
    // Opens the task's screen (not while busy), then loads again.
    QCoro::Task<> open(OnboardingTask task);
    // Ticks a by-hand task for the whole clinic (not while busy), then loads again.
    QCoro::Task<> markDone(OnboardingTask task);
    QCoro::Task<> load();

    // Reminders ask for the notification permission once per run.
    static void resetPermissionAskedForTests();

signals:
    void stateChanged();
    // A failed tick; the page shows the failure notice.
    void failed(std::exception_ptr error);

private:
    void emitState(SetupChecklistState next);
    void inputsChanged();
    void visibilityChanged();
    static QCoro::Task<> runLoad(QPointer<SetupChecklistCubit> self);
    static QCoro::Task<> reloadAfterPause(QPointer<SetupChecklistCubit> self, int generation);

    std::shared_ptr<const SetupChecklistActions> actions_;
    SetupChecklistState state_;
    int loadGeneration_ = 0;
    int pauseGeneration_ = 0;
    bool knownHidden_ = false;
    Subscription revisions_;
    Subscription visibility_;
    Subscription inputs_;
};

} // namespace orvik
