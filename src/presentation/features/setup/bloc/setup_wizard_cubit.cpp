#include "presentation/features/setup/bloc/setup_wizard_cubit.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("SetupWizard");

// The settings rules refused the answers: the problem of each refused key.
class AnswersRefused : public std::exception {
public:
    explicit AnswersRefused(QMap<QString, SettingProblem> problems) : problems_(std::move(problems)) { }
    const char *what() const noexcept override { return "the setup answers were refused"; }
    const QMap<QString, SettingProblem> &problems() const { return problems_; }

private:
    QMap<QString, SettingProblem> problems_;
};

bool anyNamed(const QStringList &names)
{
    return std::any_of(names.cbegin(), names.cend(), [](const QString &n) { return !n.trimmed().isEmpty(); });
}

} // namespace

SetupWizardCubit::SetupWizardCubit(SetupWizardActions actions, QObject *parent)
    : QObject(parent), actions_(std::make_shared<const SetupWizardActions>(std::move(actions)))
{
}

SetupWizardCubit::~SetupWizardCubit() = default;

void SetupWizardCubit::emitState(SetupWizardState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

void SetupWizardCubit::edited(SetupWizardState &next, const QString &key) const
{
    next.refused.remove(key);
}

void SetupWizardCubit::seed(const QString &uiLanguage, const QString &chairWord)
{
    if (state_.seeded)
        return;
    chairWord_ = chairWord;
    const std::optional<ClinicSettings> stored =
        actions_->storedSettings ? actions_->storedSettings() : std::optional<ClinicSettings>();
    const QStringList configured = actions_->configuredChairs ? actions_->configuredChairs() : QStringList();
    const QString name = actions_->clinicName ? actions_->clinicName() : QString();
    const std::optional<QString> country = actions_->countryCode ? actions_->countryCode() : std::nullopt;
    const SetupWizardAnswers seeded = SetupWizardAnswers::seed(chairWord, name, country, stored, configured, uiLanguage);
    SetupWizardState next = state_;
    next.form = setupFormOf(seeded);
    next.seeded = true;
    emitState(next);
    fireAndForget(
        resolveChairsInUse(QPointer<SetupWizardCubit>(this), configured, stored ? stored->operatories : QStringList()),
        kTag, QStringLiteral("resolving chairs in use"));
}

QCoro::Task<> SetupWizardCubit::resolveChairsInUse(QPointer<SetupWizardCubit> self, QStringList configured,
                                                   QStringList stored)
{
    if (!self || anyNamed(stored))
        co_return;
    const std::shared_ptr<const SetupWizardActions> actions = self->actions_;
    if (!actions->chairsInUse)
        co_return;
    const std::optional<QDateTime> synced = actions->lastSyncedAt ? actions->lastSyncedAt() : std::nullopt;
    if (!synced) {
        if (!actions->lastSyncedChanges)
            co_return;
        // listened to only while the lookup waits; the subscription dies with the holder
        SetupWizardState waiting = self->state_;
        waiting.chairLookupPending = true;
        self->emitState(waiting);
        self->syncWatch_ = actions->lastSyncedChanges().listen([self, configured,
                                                                stored](const std::optional<QDateTime> &at) {
            if (!at || !self)
                return;
            self->syncWatch_.cancel();
            SetupWizardState resumed = self->state_;
            resumed.chairLookupPending = false;
            self->emitState(resumed);
            fireAndForget(resolveChairsInUse(self, configured, stored), kTag, QStringLiteral("resolving chairs in use"));
        });
        co_return;
    }
    QStringList inUse;
    try {
        auto reading = actions->chairsInUse();
        inUse = co_await std::move(reading);
    } catch (...) {
        AppLogger::error(kTag, QStringLiteral("reading chairs in use failed"), std::current_exception());
        co_return;
    }
    if (!self || self->state_.chairsTouched)
        co_return;
    const auto [count, names] =
        SetupWizardAnswers::seedChairs(configured, QSet<QString>(inUse.begin(), inUse.end()), stored);
    SetupWizardState next = self->state_;
    next.form.chairs = count;
    next.form.chairNames = names;
    self->emitState(next);
}

void SetupWizardCubit::next()
{
    if (!mayAdvance())
        return;
    SetupWizardState next = state_;
    next.step = std::min(state_.step + 1, kSetupStepCount - 1);
    emitState(next);
}

void SetupWizardCubit::back()
{
    if (!mayGoBack())
        return;
    SetupWizardState next = state_;
    next.step = state_.step - 1;
    emitState(next);
}

void SetupWizardCubit::editClinicField(const QString &key, const QString &text)
{
    SetupWizardState next = state_;
    if (key == QLatin1String("clinicName"))
        next.form.clinicName = text;
    else if (key == QLatin1String("clinicPhone"))
        next.form.phone = text;
    else if (key == QLatin1String("clinicAddress"))
        next.form.address = text;
    else
        return;
    edited(next, key);
    emitState(next);
}

void SetupWizardCubit::pickChairs(int count)
{
    if (count < 1)
        return;
    SetupWizardState next = state_;
    next.form.chairs = count;
    next.chairsTouched = true;
    edited(next, QStringLiteral("operatories"));
    emitState(next);
}

void SetupWizardCubit::editCurrency(const QString &text)
{
    SetupWizardState next = state_;
    next.form.currency = text;
    edited(next, QStringLiteral("currencySymbol"));
    emitState(next);
}

void SetupWizardCubit::toggleDay(int weekday)
{
    setWorkingDays(toggled(state_.form.workingDays, weekday));
}

void SetupWizardCubit::setWorkingDays(const QList<int> &days)
{
    SetupWizardState next = state_;
    next.form.workingDays = days;
    edited(next, QStringLiteral("workingDays"));
    emitState(next);
}

void SetupWizardCubit::setHour(SetupHour hour, int value)
{
    SetupWizardState next = state_;
    switch (hour) {
    case SetupHour::opens: next.form.opens = value; break;
    case SetupHour::morningEnd: next.form.morningEnd = value; break;
    case SetupHour::afternoonStart: next.form.afternoonStart = value; break;
    case SetupHour::closes: next.form.closes = value; break;
    }
    emitState(next);
}

void SetupWizardCubit::setTwoShifts(bool on)
{
    SetupWizardState next = state_;
    next.form.twoShifts = on;
    emitState(next);
}

void SetupWizardCubit::chooseNumbering(const QString &numbering)
{
    SetupWizardState next = state_;
    next.form.numbering = numbering;
    emitState(next);
}

void SetupWizardCubit::toggleCategory(const QString &name)
{
    SetupWizardState next = state_;
    next.form.focus = toggled(state_.form.focus, name);
    emitState(next);
}

void SetupWizardCubit::setAllCategories(bool on)
{
    SetupWizardState next = state_;
    next.form.focus = on ? setupFocusCategories() : QStringList();
    emitState(next);
}

void SetupWizardCubit::setBillsInsurance(bool on)
{
    SetupWizardState next = state_;
    next.form.billsInsurance = on;
    emitState(next);
}

QCoro::Task<> SetupWizardCubit::finish(SetupFirstMove move)
{
    if (finishing_ || state_.busy)
        co_return;
    auto running = runFinish(QPointer<SetupWizardCubit>(this), move);
    co_await std::move(running);
}

QCoro::Task<> SetupWizardCubit::runFinish(QPointer<SetupWizardCubit> self, SetupFirstMove move)
{
    const SetupWizardAnswers answers = setupAnswersOf(self->state_.form, self->chairWord_);
    if (answers.dayHoursProblem()) {
        SetupWizardState back = self->state_;
        back.step = 2;
        self->emitState(back);
        co_return;
    }
    const std::shared_ptr<const SetupWizardActions> actions = self->actions_;
    self->finishing_ = true;
    SetupWizardState busy = self->state_;
    busy.busy = true;
    busy.failure.reset();
    busy.cardRefusals.clear();
    self->emitState(busy);

    // the save: the answers over the base row, refused as a whole when the settings rules find a problem
    std::optional<QMap<QString, SettingProblem>> refused;
    bool saved = false;
    try {
        auto patching = actions->patchSettings([answers](ClinicSettings base) {
            const QMap<QString, SettingProblem> problems = answers.problems(base);
            if (!problems.isEmpty())
                throw AnswersRefused(problems);
            return answers.applyTo(base);
        });
        const ClinicSettings row = co_await std::move(patching);
        if (actions->applyConfig)
            actions->applyConfig(row);
        saved = true;
    } catch (const AnswersRefused &refusal) {
        refused = refusal.problems();
    } catch (...) {
        AppLogger::error(kTag, QStringLiteral("saving first-run settings failed"), std::current_exception());
    }
    if (!self)
        co_return;
    self->finishing_ = false;

    if (refused) {
        AppLogger::info(kTag, QStringLiteral("the answers were refused: ") + QStringList(refused->keys()).join(u','));
        SetupWizardState next = self->state_;
        next.busy = false;
        next.refused = *refused;
        int step = kSetupStepCount - 1;
        for (auto it = refused->cbegin(); it != refused->cend(); ++it) {
            step = std::min(step, setupStepOf(it.key()));
            if (!setupRefusalShowsAtField(it.key()))
                next.cardRefusals.insert(it.key(), it.value());
        }
        next.step = step;
        self->emitState(next);
        co_return;
    }
    if (!saved) {
        SetupWizardState next = self->state_;
        next.busy = false;
        next.failure = SetupWizardFailure::saveFailed;
        self->emitState(next);
        co_return;
    }
    if (move == SetupFirstMove::demo) {
        self->finishing_ = true;
        bool seeded = false;
        try {
            if (!actions->seedDemo)
                throw std::runtime_error("no demo seed");
            auto seeding = actions->seedDemo();
            co_await std::move(seeding);
            seeded = true;
        } catch (...) {
            AppLogger::error(kTag, QStringLiteral("demo seed failed"), std::current_exception());
        }
        if (!self)
            co_return;
        self->finishing_ = false;
        if (!seeded) {
            SetupWizardState next = self->state_;
            next.busy = false;
            next.failure = SetupWizardFailure::demoFailed;
            self->emitState(next);
            co_return;
        }
    }
    AppLogger::info(kTag, QStringLiteral("the clinic's first settings are saved"));
    // busy stays on while the page goes
    emit self->navigate(setupFirstMoveLocation(move));
}

} // namespace orvik
