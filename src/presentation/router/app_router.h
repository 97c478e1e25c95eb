#pragma once

#include "core/async/stream.h"
#include "core/routing/redirect_guard.h"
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
    bool canPop() const { return stack_.size() > 1; }
    void pop();
    // The guard again for the current location (the refresh signal does this).
    void refresh();

signals:
    // A navigation settled on this location.
    void locationChanged(const QString &location);

private:
    enum class Kind { go, push, refresh };
    struct Request {
        Kind kind;
        QString location;
        QVariant extra;
    };
    struct Entry {
        QString location;
        QString key;
        QVariant extra;
        std::shared_ptr<const RouteMatch> match; // none: the not-found page
        int level = 0;
        QPointer<QWidget> page;
    };

    static QCoro::Task<> run(QPointer<AppRouter> self, Request request, bool rethrow);
    void apply(const Request &request, const NavigationOutcome &outcome);
    void replaceStack(const std::shared_ptr<const RouteMatch> &match, const QVariant &extra);
    void pushPage(const std::shared_ptr<const RouteMatch> &match, const QVariant &extra);
    void showNotFound(const QString &path, const QVariant &extra);
    void dropPages(std::vector<Entry> &entries, const std::vector<Entry> &kept);
    void showTop();
    QWidget *buildPage(const Entry &entry);
    void onRefreshSignal();

    std::shared_ptr<RedirectGuardInputs> inputs_;
    QPointer<QStackedWidget> navigator_;
    std::vector<Entry> stack_;
    std::vector<Subscription> refreshSubscriptions_;
    quint64 latest_ = 0;
    bool started_ = false;
    std::optional<Request> inFlight_;
};

// Built once, after the service registry is set up: reads the registry and the process-wide services.
std::shared_ptr<AppRouter> createAppRouter();

} // namespace orvik
