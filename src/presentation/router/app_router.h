#pragma once

#include "core/async/stream.h"
#include "core/routing/redirect_guard.h"
#include "core/async/one_shot.h"
#include "presentation/router/route_table.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

class QStackedWidget;
class QWidget;

namespace orvik {

class PreferencesStore;
class UpdateService;

// The guard's questions answered by the running services: the preferences, the update service, the auth
// repository, the device gate, the clinic session, the local data owner, the clinic configuration and
// Access.
class ServiceGuardInputs final : public RedirectGuardInputs {
public:
    ServiceGuardInputs(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<UpdateService> update);

    bool hasChosenLanguage() override;
    bool isUpdateRequired() override;
    QCoro::Task<bool> isLoggedIn() override;
    bool isDeviceDenied() override;
    QCoro::Task<bool> loadSessionHasRealClinic() override;
    bool hasLocalDataOwner() override;
    QCoro::Task<bool> localDataWipeFailed() override;
    bool mustChangePassword() override;
    bool clinicSettingsKnown() override;
    bool setupWizardCompleted() override;
    bool canSeeSetupWizard() override;
    bool allowsLocation(const QString &path) override;

    // A guard run is loading the session, or settling who owns the local data: the revisions those raise
    // are the guard's own doing and must not start it again.
    bool loadingSession() const { return loadingSession_ > 0; }
    bool settlingOwnership() const { return settlingOwnership_ > 0; }

private:
    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<UpdateService> update_;
    int loadingSession_ = 0;
    int settlingOwnership_ = 0;
};

// The one router of the process: the route table, the redirect guard before every navigation, the page
// stack, and the refresh signal that makes the guard look at the current location again.
// UI thread only.
class AppRouter : public QObject {
    Q_OBJECT
public:
    struct RefreshSignal {
        Stream<int> changes;
        std::function<bool()> ignoreWhile; // none: never ignored
    };

    AppRouter(std::shared_ptr<RedirectGuardInputs> inputs, QList<RefreshSignal> refresh, QObject *parent = nullptr);
    ~AppRouter() override;

    // The page stack, for the root view to place; its current page is the context of overlays that open
    // above every page.
    QStackedWidget *navigator() const;
    QWidget *currentPage() const;
    // The location of the page on top ("" before the first navigation settled).
    QString location() const;
    // Bottom to top.
    QStringList stackLocations() const;
    int depth() const { return static_cast<int>(stack_.size()); }

    // The first navigation of the process.
    void start(const QString &initialLocation = QStringLiteral("/"));
    bool started() const { return started_; }
    // Replaces the stack by the pages of the location. Completes once the navigation settled (also when a
    // later navigation took over); fails when the guard failed, after the not-found page was shown.
    QCoro::Task<> go(QString location, QVariant extra = {});
    // Adds the location's page on top. A navigation the guard sends elsewhere lands there as go would.
    QCoro::Task<> push(QString location, QVariant extra = {});
    // Adds the location's page on top and completes when that page leaves the stack, with the value it left
    // with (pop(result), replaceTop(..., result)); none when it is closed otherwise: popped without a value, a
    // go or a redirect replacing the stack under it, the push itself redirected, or a later navigation that took
    // over before it landed. Fails as push does.
    QCoro::Task<std::optional<QVariant>> pushForResult(QString location, QVariant extra = {});
    // The same with the value as T; a value of another type is none.
    template <class T>
    QCoro::Task<std::optional<T>> pushFor(QString location, QVariant extra = {});

    // A page without a location of its own (a picker, a sheet shown as a page): built by the factory with the
    // navigator as parent, on the current page at once (no guard runs); location() stays the one below it.
    using PageFactory = std::function<QWidget *(QWidget *parent)>;
    QCoro::Task<std::optional<QVariant>> pushPageForResult(PageFactory build);
    template <class T>
    QCoro::Task<std::optional<T>> pushPageFor(PageFactory build);

    bool canPop() const { return stack_.size() > 1; }
    // Leaves the top page with the value for the one that pushed it, once the page's leave guards agreed.
    // False when a guard kept it, when it is the only page, or when another page came to the top meanwhile.
    QCoro::Task<bool> pop(std::optional<QVariant> result);
    // Drops the top page at once, without asking (a page that asked its own guards); its opener gets none.
    void pop();
    // The back arrow, Escape and Alt+Left of a page: pop(none) when a page stands below it, else go("/home").
    QCoro::Task<> back();
    // Puts the location's page in place of the top page, keeping the stack below, once the top page's leave
    // guards agreed; the page replaced leaves with `result`. Redirected by the guard, it lands as go would.
    QCoro::Task<> replaceTop(QString location, QVariant extra = {}, std::optional<QVariant> result = std::nullopt);

    // A leave question (the guards' dialog) is open; a navigation that needs one meanwhile joins it.
    bool askingToLeave() const { return bool(leaveQuestion_); }
    // The guard again for the current location (the refresh signal does this).
    void refresh();

signals:
    // A navigation settled on this location.
    void locationChanged(const QString &location);

private:
    enum class Kind { go, push, replaceTop, refresh };
    // What a page pushed for a result leaves with; completed once.
    struct PageResult {
        OneShotSignal done;
        std::optional<QVariant> value;
        void complete(std::optional<QVariant> v)
        {
            if (done.isDone())
                return;
            value = std::move(v);
            done.complete();
        }
    };
    struct Request {
        Kind kind;
        QString location;
        QVariant extra;
        std::shared_ptr<PageResult> result; // push for a result
        std::optional<QVariant> leavingWith; // replaceTop: what the replaced page leaves with
        bool guardsAsked = false; // the pages' leave guards agreed already
    };
    struct Entry {
        QString location;
        QString key;
        QVariant extra;
        std::shared_ptr<const RouteMatch> match; // none: the not-found page, or a page of a factory
        int level = 0;
        QPointer<QWidget> page;
        PageFactory factory;
        std::shared_ptr<PageResult> result;
    };
    // The one leave dialog: the pages it asks and, once answered, whether they may be left.
    struct LeaveQuestion {
        OneShotSignal done;
        bool leave = false;
        std::vector<QPointer<QWidget>> pages;
    };

    static QCoro::Task<> run(QPointer<AppRouter> self, Request request, bool rethrow);
    static QCoro::Task<bool> mayLeave(QPointer<AppRouter> self, std::vector<QPointer<QWidget>> pages);
    static QCoro::Task<std::optional<QVariant>> awaitResult(std::shared_ptr<PageResult> result);
    void apply(const Request &request, const NavigationOutcome &outcome);
    void replaceStack(const std::shared_ptr<const RouteMatch> &match, const QVariant &extra);
    void pushPage(const std::shared_ptr<const RouteMatch> &match, const Request &request);
    void showNotFound(const QString &path, const QVariant &extra);
    void dropPages(std::vector<Entry> &entries, const std::vector<Entry> &kept);
    void popTop(std::optional<QVariant> result);
    void showTop();
    QWidget *buildPage(const Entry &entry);
    void onRefreshSignal();

    std::shared_ptr<RedirectGuardInputs> inputs_;
    QPointer<QStackedWidget> navigator_;
    std::vector<Entry> stack_;
    std::vector<Subscription> refreshSubscriptions_;
    quint64 latest_ = 0;
    quint64 factoryPages_ = 0;
    bool started_ = false;
    std::optional<Request> inFlight_;
    std::shared_ptr<LeaveQuestion> leaveQuestion_;
};

// A page's value as T; none for no value or a value of another type.
template <class T>
std::optional<T> pageResultAs(const std::optional<QVariant> &value)
{
    if (!value || value->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value->value<T>();
}

template <class T>
QCoro::Task<std::optional<T>> AppRouter::pushFor(QString location, QVariant extra)
{
    auto pushing = pushForResult(std::move(location), std::move(extra));
    const std::optional<QVariant> left = co_await std::move(pushing);
    co_return pageResultAs<T>(left);
}

template <class T>
QCoro::Task<std::optional<T>> AppRouter::pushPageFor(PageFactory build)
{
    auto pushing = pushPageForResult(std::move(build));
    const std::optional<QVariant> left = co_await std::move(pushing);
    co_return pageResultAs<T>(left);
}

// Built once, after the service registry is set up: reads the registry and the process-wide services.
std::shared_ptr<AppRouter> createAppRouter();

} // namespace orvik
