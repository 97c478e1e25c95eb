#include "presentation/router/app_router.h"

#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "core/update/update_service.h"
#include "data/auth/auth_repository.h"
#include "data/device/device_gate.h"
#include "data/local/config/clinic_config.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "presentation/router/leave_guard.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/inline_error_view.h"
#include "presentation/shared/not_found_page.h"

#include <QStackedWidget>

namespace orvik {

namespace {

const QString kRouterTag = QStringLiteral("Router");

// Counts a stretch of the guard's own work for as long as it lives.
class Busy {
public:
    explicit Busy(int &counter) : counter_(counter) { ++counter_; }
    ~Busy() { --counter_; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    int &counter_;
};

} // namespace

// --- the guard over the services ---

ServiceGuardInputs::ServiceGuardInputs(std::shared_ptr<PreferencesStore> preferences,
                                       std::shared_ptr<UpdateService> update)
    : preferences_(std::move(preferences)), update_(std::move(update))
{
}

bool ServiceGuardInputs::hasChosenLanguage()
{
    return preferences_ && LocaleCubit::hasChosenLanguage(*preferences_);
}

bool ServiceGuardInputs::isUpdateRequired()
{
    return update_ && update_->isUpdateRequired();
}

QCoro::Task<bool> ServiceGuardInputs::isLoggedIn()
{
    const auto auth = sl().get<AuthRepository>();
    co_return auth->isLoggedIn();
}

bool ServiceGuardInputs::isDeviceDenied()
{
    return DeviceGate::instance().isDeviceDenied();
}

QCoro::Task<bool> ServiceGuardInputs::loadSessionHasRealClinic()
{
    ClinicSession &session = ClinicSession::instance();
    if (session.clinicId.isEmpty()) {
        Busy busy(loadingSession_);
        auto loading = session.load();
        co_await std::move(loading);
    }
    co_return session.hasRealClinic();
}

bool ServiceGuardInputs::hasLocalDataOwner()
{
    return sl().isRegistered<LocalDataOwner>();
}

QCoro::Task<bool> ServiceGuardInputs::localDataWipeFailed()
{
    const auto owner = sl().get<LocalDataOwner>();
    Busy busy(settlingOwnership_);
    auto ensuring = owner->ensureFor(ClinicSession::instance().clinicId, std::nullopt, false);
    const LocalDataVerdict verdict = co_await std::move(ensuring);
    co_return verdict == LocalDataVerdict::wipeFailed;
}

bool ServiceGuardInputs::mustChangePassword()
{
    return ClinicSession::instance().mustChangePassword;
}

bool ServiceGuardInputs::clinicSettingsKnown()
{
    const ClinicConfig &config = ClinicConfig::instance();
    return config.settings.has_value() || config.settingsAbsent;
}

bool ServiceGuardInputs::setupWizardCompleted()
{
    return ClinicConfig::instance().onboarding.wizardCompleted;
}

bool ServiceGuardInputs::canSeeSetupWizard()
{
    return Access::canSee(QStringLiteral("onboarding.setup"));
}

bool ServiceGuardInputs::allowsLocation(const QString &path)
{
    return Access::allowsLocation(path);
}

// --- the router ---

AppRouter::AppRouter(std::shared_ptr<RedirectGuardInputs> inputs, QList<RefreshSignal> refresh, QObject *parent)
    : QObject(parent), inputs_(std::move(inputs)), navigator_(new QStackedWidget)
{
    navigator_->setObjectName(QStringLiteral("navigator"));
    for (const RefreshSignal &signal : refresh) {
        auto ignoreWhile = signal.ignoreWhile;
        refreshSubscriptions_.push_back(signal.changes.listen([this, ignoreWhile](const int &) {
            if (!ignoreWhile || !ignoreWhile())
                onRefreshSignal();
        }));
    }
}

AppRouter::~AppRouter()
{
    refreshSubscriptions_.clear();
    // a navigator the root view never took is ours to delete
    if (navigator_ && !navigator_->parent())
        delete navigator_.data();
}

QStackedWidget *AppRouter::navigator() const
{
    return navigator_.data();
}

QWidget *AppRouter::currentPage() const
{
    return navigator_ ? navigator_->currentWidget() : nullptr;
}

QString AppRouter::location() const
{
    return stack_.empty() ? QString() : stack_.back().location;
}

QStringList AppRouter::stackLocations() const
{
    QStringList out;
    for (const Entry &e : stack_)
        out << e.location;
    return out;
}

void AppRouter::start(const QString &initialLocation)
{
    started_ = true;
    auto starting = run(QPointer<AppRouter>(this), Request{Kind::go, initialLocation, {}}, false);
    Q_UNUSED(starting);
}

QCoro::Task<> AppRouter::go(QString location, QVariant extra)
{
    auto going = run(QPointer<AppRouter>(this), Request{Kind::go, std::move(location), std::move(extra)}, true);
    co_await std::move(going);
}

QCoro::Task<> AppRouter::push(QString location, QVariant extra)
{
    auto pushing = run(QPointer<AppRouter>(this), Request{Kind::push, std::move(location), std::move(extra)}, true);
    co_await std::move(pushing);
}

void AppRouter::refresh()
{
    onRefreshSignal();
}

void AppRouter::onRefreshSignal()
{
    // a navigation whose guard is still running is asked again, so it answers with what changed
    std::optional<Request> request = inFlight_;
    if (!request) {
        if (stack_.empty())
            return;
        request = Request{Kind::refresh, stack_.back().location, stack_.back().extra};
    }
    auto running = run(QPointer<AppRouter>(this), *request, false);
    Q_UNUSED(running);
}

QCoro::Task<> AppRouter::run(QPointer<AppRouter> self, Request request, bool rethrow)
{
    if (!request.location.startsWith(QLatin1Char('/')))
        throw StateError(QStringLiteral("not a location: \"") + request.location + QLatin1Char('"'));
    if (request.kind == Kind::go) {
        // a page with unsaved work is asked before a navigation replaces it
        std::vector<QPointer<QWidget>> pages;
        for (const Entry &entry : self->stack_)
            pages.push_back(entry.page);
        auto asking = LeaveGuard::mayLeave(std::move(pages));
        const bool leave = co_await std::move(asking);
        if (!self || !leave)
            co_return;
    }
    const quint64 ticket = ++self->latest_;
    self->inFlight_ = request;
    const auto inputs = self->inputs_;

    NavigationOutcome outcome;
    std::exception_ptr failure;
    try {
        auto resolving = resolveNavigation(request.location, *inputs);
        outcome = co_await std::move(resolving);
    } catch (...) {
        failure = std::current_exception();
    }
    // the router acts on the answer for the latest navigation only
    if (!self || ticket != self->latest_)
        co_return;
    self->inFlight_.reset();
    if (failure) {
        AppLogger::warning(kRouterTag,
                           QStringLiteral("navigation to ") + locationPath(request.location)
                               + QStringLiteral(" failed: ") + errorText(failure));
        self->showNotFound(locationPath(request.location), request.extra);
        if (rethrow)
            std::rethrow_exception(failure);
        co_return;
    }
    self->apply(request, outcome);
}

void AppRouter::apply(const Request &request, const NavigationOutcome &outcome)
{
    if (outcome.notFound) {
        AppLogger::info(kRouterTag,
                        QStringLiteral("redirect chain from ") + locationPath(request.location)
                            + QStringLiteral(" too long or looping"));
        showNotFound(locationPath(request.location), request.extra);
        return;
    }
    std::optional<RouteMatch> found = matchLocation(outcome.location);
    if (!found || found->top().route->isRedirect()) {
        showNotFound(locationPath(outcome.location), request.extra);
        return;
    }
    if (request.kind == Kind::refresh && !stack_.empty() && stack_.back().location == outcome.location)
        return; // the guard lets the current page stand
    const auto match = std::make_shared<const RouteMatch>(std::move(*found));
    if (request.kind == Kind::push && outcome.redirects == 0 && !stack_.empty())
        pushPage(match, request.extra);
    else
        replaceStack(match, request.extra);
    showTop();
}

void AppRouter::replaceStack(const std::shared_ptr<const RouteMatch> &match, const QVariant &extra)
{
    std::vector<Entry> next;
    for (int i = 0; i < match->levels.size(); ++i) {
        const MatchedLevel &level = match->levels.at(i);
        Entry entry{
            i == match->levels.size() - 1 ? match->location : level.matchedPath, level.pageKey(), extra, match, i, {}};
        const auto at = static_cast<size_t>(i);
        // the same page (same route, and for a keyed one the same matched path) is kept and told the new
        // arguments; anything else is built afresh
        if (at < stack_.size() && stack_[at].match && stack_[at].key == entry.key && stack_[at].page) {
            entry.page = stack_[at].page;
            if (auto *routed = dynamic_cast<RoutedPage *>(entry.page.data());
                routed && stack_[at].location != entry.location)
                routed->updateArguments(match->argumentsAt(i, extra, navigator_));
        }
        next.push_back(std::move(entry));
    }
    dropPages(stack_, next);
    stack_ = std::move(next);
}

void AppRouter::pushPage(const std::shared_ptr<const RouteMatch> &match, const QVariant &extra)
{
    const int top = static_cast<int>(match->levels.size()) - 1;
    stack_.push_back(Entry{match->location, match->top().pageKey(), extra, match, top, {}});
}

void AppRouter::showNotFound(const QString &path, const QVariant &extra)
{
    std::vector<Entry> next{Entry{path, QStringLiteral("!not-found:") + path, extra, nullptr, 0, {}}};
    if (!stack_.empty() && stack_.front().key == next.front().key)
        next.front().page = stack_.front().page;
    dropPages(stack_, next);
    stack_ = std::move(next);
    showTop();
}

void AppRouter::dropPages(std::vector<Entry> &entries, const std::vector<Entry> &kept)
{
    for (Entry &old : entries) {
        if (!old.page)
            continue;
        const bool stays = std::any_of(kept.begin(), kept.end(), [&old](const Entry &e) { return e.page == old.page; });
        if (stays)
            continue;
        if (navigator_)
            navigator_->removeWidget(old.page);
        old.page->deleteLater();
        old.page.clear();
    }
}

void AppRouter::pop()
{
    if (!canPop())
        return;
    std::vector<Entry> rest(stack_.begin(), stack_.end() - 1);
    dropPages(stack_, rest);
    stack_ = std::move(rest);
    showTop();
}

void AppRouter::showTop()
{
    if (stack_.empty() || !navigator_)
        return;
    Entry &top = stack_.back();
    if (!top.page) {
        const Entry entry = top;
        top.page = guardedBuild([this, &entry] { return buildPage(entry); }, navigator_);
        navigator_->addWidget(top.page);
    }
    navigator_->setCurrentWidget(top.page);
    emit locationChanged(top.location);
}

QWidget *AppRouter::buildPage(const Entry &entry)
{
    if (!entry.match) {
        auto *page = new NotFoundPage(entry.location, navigator_);
        connect(page, &NotFoundPage::homeRequested, this, [this] {
            auto going = run(QPointer<AppRouter>(this), Request{Kind::go, routes::home, {}}, false);
            Q_UNUSED(going);
        });
        return page;
    }
    const PageArguments arguments = entry.match->argumentsAt(entry.level, entry.extra, navigator_);
    return PageRegistry::build(arguments, navigator_);
}

std::shared_ptr<AppRouter> createAppRouter()
{
    auto &registry = sl();
    std::shared_ptr<UpdateService> update =
        registry.isRegistered<UpdateService>() ? registry.get<UpdateService>() : nullptr;
    auto inputs = std::make_shared<ServiceGuardInputs>(registry.get<PreferencesStore>(), update);

    QList<AppRouter::RefreshSignal> refresh;
    refresh << AppRouter::RefreshSignal{DeviceGate::instance().revision().changes(), {}};
    if (update)
        refresh << AppRouter::RefreshSignal{update->revision().changes(), {}};
    refresh << AppRouter::RefreshSignal{ClinicSession::instance().revision().changes(),
                                        [inputs] { return inputs->loadingSession(); }};
    refresh << AppRouter::RefreshSignal{ClinicConfig::instance().revision().changes(), {}};
    // captured now: an owner registered later is not heard
    if (registry.isRegistered<LocalDataOwner>())
        refresh << AppRouter::RefreshSignal{registry.get<LocalDataOwner>()->revision().changes(),
                                            [inputs] { return inputs->settlingOwnership(); }};
    return std::make_shared<AppRouter>(inputs, refresh);
}

} // namespace orvik
