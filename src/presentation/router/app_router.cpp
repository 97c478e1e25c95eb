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
    for (Entry &entry : stack_)
        if (entry.result)
            entry.result->complete(std::nullopt);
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

QCoro::Task<std::optional<QVariant>> AppRouter::pushForResult(QString location, QVariant extra)
{
    auto result = std::make_shared<PageResult>();
    auto pushing =
        run(QPointer<AppRouter>(this), Request{Kind::push, std::move(location), std::move(extra), result}, true);
    co_await std::move(pushing);
    auto waiting = awaitResult(result);
    co_return co_await std::move(waiting);
}

QCoro::Task<std::optional<QVariant>> AppRouter::pushPageForResult(PageFactory build)
{
    auto result = std::make_shared<PageResult>();
    if (!build)
        throw StateError(QStringLiteral("a page pushed for a result needs its factory"));
    if (stack_.empty())
        throw StateError(QStringLiteral("a page of a factory needs a page to stand on"));
    Entry entry;
    entry.location = location();
    entry.key = QStringLiteral("!page:") + QString::number(++factoryPages_);
    entry.extra = QVariant();
    entry.factory = std::move(build);
    entry.result = result;
    stack_.push_back(std::move(entry));
    showTop();
    auto waiting = awaitResult(result);
    co_return co_await std::move(waiting);
}

QCoro::Task<std::optional<QVariant>> AppRouter::awaitResult(std::shared_ptr<PageResult> result)
{
    auto waiting = result->done.wait();
    co_await waiting;
    co_return std::optional<QVariant>(result->value);
}

QCoro::Task<bool> AppRouter::pop(std::optional<QVariant> result)
{
    QPointer<AppRouter> self(this);
    if (!canPop())
        co_return false;
    const QPointer<QWidget> top = stack_.back().page;
    auto asking = mayLeave(self, {top});
    const bool leave = co_await std::move(asking);
    // only the page that was asked leaves, and only while a page stands below it
    if (!self || !leave || !self->canPop() || self->stack_.back().page != top)
        co_return false;
    self->popTop(std::move(result));
    co_return true;
}

QCoro::Task<> AppRouter::back()
{
    if (canPop()) {
        auto popping = pop(std::optional<QVariant>());
        co_await std::move(popping);
        co_return;
    }
    auto going = go(routes::home);
    co_await std::move(going);
}

QCoro::Task<> AppRouter::replaceTop(QString location, QVariant extra, std::optional<QVariant> result)
{
    Request request{Kind::replaceTop, std::move(location), std::move(extra), nullptr, std::move(result)};
    auto replacing = run(QPointer<AppRouter>(this), std::move(request), true);
    co_await std::move(replacing);
}

QCoro::Task<bool> AppRouter::mayLeave(QPointer<AppRouter> self, std::vector<QPointer<QWidget>> pages)
{
    // a navigation while the leave dialog is open joins it and follows its answer; the pages it did not ask
    // are asked after, in a question of their own
    while (self && self->leaveQuestion_) {
        const std::shared_ptr<LeaveQuestion> open = self->leaveQuestion_;
        auto waiting = open->done.wait();
        co_await waiting;
        if (!open->leave)
            co_return false;
        std::erase_if(pages, [&open](const QPointer<QWidget> &page) {
            return !page || std::find(open->pages.begin(), open->pages.end(), page) != open->pages.end();
        });
    }
    if (!self)
        co_return false;
    std::erase_if(pages, [](const QPointer<QWidget> &page) { return !page || LeaveGuard::of(page).isEmpty(); });
    if (pages.empty())
        co_return true;
    auto question = std::make_shared<LeaveQuestion>();
    question->pages = pages;
    self->leaveQuestion_ = question;
    bool leave = false;
    std::exception_ptr failure;
    try {
        auto asking = LeaveGuard::mayLeave(std::move(pages));
        leave = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    question->leave = leave && !failure;
    if (self && self->leaveQuestion_ == question)
        self->leaveQuestion_.reset();
    question->done.complete();
    if (failure)
        std::rethrow_exception(failure);
    co_return question->leave;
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
    // a page pushed for a result that never lands leaves with none
    struct Unlanded {
        std::shared_ptr<PageResult> result;
        ~Unlanded()
        {
            if (result)
                result->complete(std::nullopt);
        }
    } unlanded{request.result};

    if (!request.location.startsWith(QLatin1Char('/')))
        throw StateError(QStringLiteral("not a location: \"") + request.location + QLatin1Char('"'));
    if ((request.kind == Kind::go || request.kind == Kind::replaceTop) && !request.guardsAsked) {
        // a page with unsaved work is asked before a navigation replaces it
        std::vector<QPointer<QWidget>> pages;
        QPointer<QWidget> top;
        if (request.kind == Kind::go) {
            for (const Entry &entry : self->stack_)
                pages.push_back(entry.page);
        } else if (!self->stack_.empty()) {
            top = self->stack_.back().page;
            pages.push_back(top);
        }
        auto asking = mayLeave(self, std::move(pages));
        const bool leave = co_await std::move(asking);
        if (!self || !leave)
            co_return;
        // a replacement is of the page that was asked
        if (request.kind == Kind::replaceTop && !self->stack_.empty() && self->stack_.back().page != top)
            co_return;
        // a guard run asked again by a refresh signal does not ask the pages again
        request.guardsAsked = true;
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
    if (!self || ticket != self->latest_) {
        // the same request asked again (a refresh signal) carries the waiter on
        if (self && self->inFlight_ && self->inFlight_->result == unlanded.result)
            unlanded.result.reset();
        co_return;
    }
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
    // landed on the stack: the page's own leaving completes it from now on
    for (const Entry &entry : self->stack_)
        if (entry.result && entry.result == unlanded.result)
            unlanded.result.reset();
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
    const bool asked = outcome.redirects == 0 && !stack_.empty();
    if (request.kind == Kind::push && asked) {
        pushPage(match, request);
    } else if (request.kind == Kind::replaceTop && asked) {
        Entry replaced = stack_.back();
        stack_.pop_back();
        if (replaced.result)
            replaced.result->complete(request.leavingWith);
        std::vector<Entry> gone{replaced};
        dropPages(gone, stack_);
        pushPage(match, request);
    } else {
        replaceStack(match, request.extra);
    }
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

void AppRouter::pushPage(const std::shared_ptr<const RouteMatch> &match, const Request &request)
{
    const int top = static_cast<int>(match->levels.size()) - 1;
    Entry entry{match->location, match->top().pageKey(), request.extra, match, top, {}};
    entry.result = request.result;
    stack_.push_back(std::move(entry));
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
        // a page waited on leaves with none when the stack is replaced under it, even when its widget stays
        if (old.result)
            old.result->complete(std::nullopt);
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
    if (canPop())
        popTop(std::nullopt);
}

void AppRouter::popTop(std::optional<QVariant> result)
{
    Entry top = stack_.back();
    stack_.pop_back();
    // the value first: dropping the page completes its opener with none
    if (top.result)
        top.result->complete(std::move(result));
    std::vector<Entry> gone{top};
    dropPages(gone, stack_);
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
    if (entry.factory) {
        QWidget *page = entry.factory(navigator_);
        if (!page)
            throw StateError(QStringLiteral("a page factory built no page"));
        return page;
    }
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
