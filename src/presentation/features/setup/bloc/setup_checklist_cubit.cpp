#include "presentation/features/setup/bloc/setup_checklist_cubit.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/onboarding_progress.h"
#include "presentation/features/setup/rules/setup_checklist_rules.h"

#include <chrono>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("SetupChecklist");

bool permissionAsked = false;

struct VisibilityState {
    Observable<int> changes{0};
    bool lastHidden = false;
};

VisibilityState &visibility()
{
    static VisibilityState state;
    return state;
}

std::shared_ptr<PreferencesStore> preferences()
{
    return sl().isRegistered<PreferencesStore>() ? sl().get<PreferencesStore>() : nullptr;
}

} // namespace

// --- SetupChecklistVisibility ---

bool SetupChecklistVisibility::isHiddenHere()
{
    try {
        const auto prefs = preferences();
        return prefs && prefs->getBool(kPreference).value_or(false);
    } catch (...) {
        return false;
    }
}

void SetupChecklistVisibility::setHiddenHere(bool hidden)
{
    bool stored = false;
    try {
        if (const auto prefs = preferences())
            stored = hidden ? prefs->setBool(kPreference, true) : prefs->remove(kPreference);
    } catch (...) {
        stored = false;
    }
    if (!stored)
        AppLogger::error(kTag,
                         QStringLiteral("saving hidden=") + (hidden ? QStringLiteral("true") : QStringLiteral("false"))
                             + QStringLiteral(" failed"));
    VisibilityState &v = visibility();
    v.lastHidden = hidden;
    v.changes.set(v.changes.value() + 1);
}

const Observable<int> &SetupChecklistVisibility::changes()
{
    return visibility().changes;
}

bool SetupChecklistVisibility::lastHidden()
{
    return visibility().lastHidden;
}

// --- SetupChecklistCubit ---

SetupChecklistCubit::SetupChecklistCubit(SetupChecklistActions actions, QObject *parent)
    : QObject(parent), actions_(std::make_shared<const SetupChecklistActions>(std::move(actions)))
{
    knownHidden_ = SetupChecklistVisibility::isHiddenHere();
    if (actions_->configRevisions)
        revisions_ =
            actions_->configRevisions().listen([this](int) { fireAndForget(load(), kTag, QStringLiteral("load")); });
    visibility_ = SetupChecklistVisibility::changes().changes().listen([this](int) { visibilityChanged(); });
    if (actions_->inputs)
        inputs_ = actions_->inputs().listen([this](const QStringList &) { inputsChanged(); },
                                            [](std::exception_ptr error) {
                                                AppLogger::error(
                                                    kTag, QStringLiteral("watching plans and providers failed"), error);
                                            });
    fireAndForget(load(), kTag, QStringLiteral("load"));
}

SetupChecklistCubit::~SetupChecklistCubit() = default;

void SetupChecklistCubit::resetPermissionAskedForTests()
{
    permissionAsked = false;
}

void SetupChecklistCubit::emitState(SetupChecklistState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

bool SetupChecklistCubit::shows() const
{
    return checklistShows(state_.items, state_.dismissed, SetupChecklistVisibility::isHiddenHere());
}

void SetupChecklistCubit::toggleExpanded()
{
    SetupChecklistState next = state_;
    next.expanded = !state_.expanded;
    emitState(next);
}

void SetupChecklistCubit::hide()
{
    SetupChecklistState next = state_;
    next.dismissed = true;
    emitState(next);
    SetupChecklistVisibility::setHiddenHere(true);
}

void SetupChecklistCubit::visibilityChanged()
{
    knownHidden_ = SetupChecklistVisibility::isHiddenHere();
    const bool hidden = SetupChecklistVisibility::lastHidden();
    SetupChecklistState next = state_;
    next.dismissed = hidden;
    emitState(next);
    if (!hidden)
        fireAndForget(load(), kTag, QStringLiteral("load"));
    else
        emit stateChanged(); // hidden here: the card empties even when its state did not change
}

void SetupChecklistCubit::recheckVisibility()
{
    const bool hidden = SetupChecklistVisibility::isHiddenHere();
    if (hidden == knownHidden_)
        return;
    knownHidden_ = hidden;
    SetupChecklistState next = state_;
    next.dismissed = hidden;
    emitState(next);
    if (!hidden)
        fireAndForget(load(), kTag, QStringLiteral("load"));
    else
        emit stateChanged();
}

void SetupChecklistCubit::inputsChanged()
{
    if (state_.dismissed || SetupChecklistVisibility::isHiddenHere())
        return;
    fireAndForget(reloadAfterPause(QPointer<SetupChecklistCubit>(this), ++pauseGeneration_), kTag,
                  QStringLiteral("reload"));
}

QCoro::Task<> SetupChecklistCubit::reloadAfterPause(QPointer<SetupChecklistCubit> self, int generation)
{
    Clock &clock = self->actions_->clock ? *self->actions_->clock : Clock::system();
    auto pause = clock.sleep(std::chrono::milliseconds(kReloadPauseMs));
    co_await std::move(pause);
    if (!self || generation != self->pauseGeneration_)
        co_return;
    if (self->state_.dismissed || SetupChecklistVisibility::isHiddenHere())
        co_return;
    auto loading = self->load();
    co_await std::move(loading);
}

QCoro::Task<> SetupChecklistCubit::load()
{
    auto loading = runLoad(QPointer<SetupChecklistCubit>(this));
    co_await std::move(loading);
}

QCoro::Task<> SetupChecklistCubit::runLoad(QPointer<SetupChecklistCubit> self)
{
    const int generation = ++self->loadGeneration_;
    const std::shared_ptr<const SetupChecklistActions> actions = self->actions_;

    std::optional<ClinicSettings> row;
    bool read = false;
    if (actions->readSettings) {
        try {
            auto reading = actions->readSettings();
            row = co_await std::move(reading);
            read = true;
        } catch (...) {
            AppLogger::warning(kTag, QStringLiteral("reading the settings failed; the configuration's row is used"));
        }
    }
    if (!read && actions->configSettings)
        row = actions->configSettings();
    if (!self)
        co_return;
    const OnboardingProgress progress = row ? OnboardingProgress::fromJson(row->onboardingJson) : OnboardingProgress{};
    const ProcedureCatalog catalog =
        row ? ProcedureCatalog::fromSettingsJson(row->procedureCatalogJson) : ProcedureCatalog();

    QSet<QString> codes;
    if (actions->codesInUse) {
        try {
            auto reading = actions->codesInUse();
            codes = co_await std::move(reading);
        } catch (...) {
            AppLogger::error(kTag, QStringLiteral("reading planned services failed"), std::current_exception());
        }
    }
    if (!self)
        co_return;
    int providers = 0;
    if (actions->providerCount) {
        try {
            auto counting = actions->providerCount();
            providers = co_await std::move(counting);
        } catch (...) {
            providers = 0;
        }
    }
    if (!self || generation != self->loadGeneration_)
        co_return;

    const QStringList unpriced = unpricedServicesInUse(codes, catalog);
    const ChecklistRowFacts rowFacts = checklistRowFacts(row);
    OnboardingSignals facts;
    facts.providerCount = providers;
    facts.feesSetUp = checklistFeesSetUp(catalog, unpriced);
    facts.contactSet = rowFacts.contactSet;
    facts.brandingSet = rowFacts.brandingSet;
    facts.bookingEnabled = rowFacts.bookingEnabled;
    try {
        facts.imagingConfigured = actions->hasCapturePath && actions->hasCapturePath();
    } catch (...) {
        facts.imagingConfigured = false;
    }
    try {
        facts.adminHere = actions->adminHere && actions->adminHere();
    } catch (...) {
        facts.adminHere = false;
    }
    SetupChecklistState next = self->state_;
    next.items = buildOnboardingChecklist(progress, facts);
    next.unpriced = int(unpriced.size());
    next.busy = false;
    self->emitState(next);
}

QCoro::Task<> SetupChecklistCubit::open(OnboardingTask task)
{
    if (state_.busy || !state_.items || !actions_->open)
        co_return;
    QString route;
    for (const OnboardingChecklistItem &item : *state_.items)
        if (item.task == task)
            route = item.route;
    if (route.isEmpty())
        co_return;
    QPointer<SetupChecklistCubit> self(this);
    const std::shared_ptr<const SetupChecklistActions> actions = actions_;
    AppLogger::info(kTag, QStringLiteral("opening ") + route);
    try {
        auto opening = actions->open(route);
        co_await std::move(opening);
    } catch (...) {
        AppLogger::error(kTag, QStringLiteral("opening ") + route + QStringLiteral(" failed"), std::current_exception());
    }
    if (!self)
        co_return;
    auto loading = self->load();
    co_await std::move(loading);
}

QCoro::Task<> SetupChecklistCubit::markDone(OnboardingTask task)
{
    if (state_.busy)
        co_return;
    QPointer<SetupChecklistCubit> self(this);
    const std::shared_ptr<const SetupChecklistActions> actions = actions_;
    SetupChecklistState busy = state_;
    busy.busy = true;
    emitState(busy);
    std::exception_ptr failure;
    try {
        if (!actions->patchSettings)
            throw SettingsNotReadyException();
        auto patching = actions->patchSettings([task](ClinicSettings row) {
            row.onboardingJson = OnboardingProgress::fromJson(row.onboardingJson).markCompleted(task).toJson();
            return row;
        });
        co_await std::move(patching);
    } catch (const SettingsNotReadyException &) {
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
        AppLogger::error(kTag, QStringLiteral("marking ") + onboardingTaskName(task) + QStringLiteral(" done failed"),
                         failure);
    }
    if (failure && self)
        emit self->failed(failure);
    if (task == OnboardingTask::reminders && !permissionAsked && actions->ensurePermission) {
        permissionAsked = true;
        try {
            auto asking = actions->ensurePermission();
            co_await std::move(asking);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    auto loading = self->load();
    co_await std::move(loading);
}

} // namespace orvik
