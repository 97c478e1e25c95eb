#pragma once

#include "core/async/stream.h"
#include "domain/entities/clinic_settings.h"
#include "presentation/features/setup/rules/setup_wizard_rules.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the wizard asks of the layers around it; src/app fills it from the clinic configuration, the
// session, the settings store, the analytics service, the sync engine and the demo seed.
struct SetupWizardActions {
    // The settings row the clinic configuration holds (none when the clinic has none yet).
    std::function<std::optional<ClinicSettings>()> storedSettings;
    // The configuration's applied chair list.
    std::function<QStringList()> configuredChairs;
    // The clinic's name for documents (the session's when the settings have none).
    std::function<QString()> clinicName;
    // The operating system locale's country code ("IR", "US"); none when it has none.
    std::function<std::optional<QString>()> countryCode;
    // patchClinicSettings for the session's clinic: the change gets the base row (the defaults when the clinic has
    // none) and may throw; the saved row is returned.
    std::function<QCoro::Task<ClinicSettings>(std::function<ClinicSettings(ClinicSettings)> change)> patchSettings;
    // Makes the saved row the clinic configuration's, so the guard lets the next location through.
    std::function<void(const ClinicSettings &)> applyConfig;
    // The chair names non-deleted appointments use; none: the analytics service is not there.
    std::function<QCoro::Task<QStringList>()> chairsInUse;
    // The sync engine's global status: its last-synced time now, and every change of it.
    std::function<std::optional<QDateTime>()> lastSyncedAt;
    std::function<Stream<std::optional<QDateTime>>()> lastSyncedChanges;
    // The demo patient (DemoSeedService::seedPelusan).
    std::function<QCoro::Task<>()> seedDemo;
};

struct SetupWizardState {
    int step = 0; // 0 clinic, 1 chairs, 2 hours, 3 charting, 4 first move
    bool busy = false; // a finish runs
    std::optional<SetupWizardFailure> failure;
    QMap<QString, SettingProblem> cardRefusals; // the refusals shown under the card, until the next finish
    QMap<QString, SettingProblem> refused; // settings key → problem of the last refusal, dropped as edited
    SetupWizardForm form;
    bool seeded = false;
    bool chairsTouched = false;
    bool chairLookupPending = false; // the chairs-in-use lookup waits for the first sync

    bool operator==(const SetupWizardState &) const = default;
};

// The state of "/onboarding/setup": seeding the answers once, moving between the five steps, the edits each
// step reports, and finishing (saving the answers as the clinic's first settings, then the first move).
class SetupWizardCubit : public QObject {
    Q_OBJECT
public:
    explicit SetupWizardCubit(SetupWizardActions actions, QObject *parent = nullptr);
    ~SetupWizardCubit() override;

    const SetupWizardState &state() const { return state_; }
    // The hours problem of the form now.
    std::optional<DayHoursProblem> hoursProblem() const { return setupHoursProblem(state_.form); }
    bool mayAdvance() const { return !state_.busy && setupStepMayAdvance(state_.form, state_.step); }
    bool mayGoBack() const { return !state_.busy && state_.step > 0; }

    // Seeds the answers from what is stored, in the UI language, with its chair word; later calls do nothing.
    void seed(const QString &uiLanguage, const QString &chairWord);

    void next();
    void back();
    // A clinic field ("clinicName", "clinicPhone", "clinicAddress") changed.
    void editClinicField(const QString &key, const QString &text);
    void pickChairs(int count);
    void editCurrency(const QString &text);
    void toggleDay(int weekday);
    void setWorkingDays(const QList<int> &days);
    void setHour(SetupHour hour, int value);
    void setTwoShifts(bool on);
    void chooseNumbering(const QString &numbering);
    void toggleCategory(const QString &name);
    void setAllCategories(bool on);
    void setBillsInsurance(bool on);
    // Saves the answers and leads on; a second finish while one runs does nothing.
    QCoro::Task<> finish(SetupFirstMove move);

signals:
    void stateChanged();
    // Where the page goes next, replacing the wizard.
    void navigate(const QString &location);

private:
    void emitState(SetupWizardState next);
    void edited(SetupWizardState &next, const QString &key) const;
    static QCoro::Task<> resolveChairsInUse(QPointer<SetupWizardCubit> self, QStringList configured, QStringList stored);
    static QCoro::Task<> runFinish(QPointer<SetupWizardCubit> self, SetupFirstMove move);

    std::shared_ptr<const SetupWizardActions> actions_;
    SetupWizardState state_;
    QString chairWord_;
    Subscription syncWatch_;
    bool finishing_ = false;
};

} // namespace orvik
