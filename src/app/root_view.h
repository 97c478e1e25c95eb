#pragma once

#include "core/async/stream.h"
#include "core/theme/rudodaza_theme.h"
#include "presentation/shared/app_scope.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

#include <memory>

namespace orvik {

class AppRouter;
class AuthBloc;
class Clock;
class LocaleCubit;
class NotificationCopySync;
class SplashGate;
class SyncProgressOverlay;
class ThemeCubit;

// The root of the running application: provides the application-wide state holders, restyles the whole
// application whenever the language, the display settings or the clinic's configuration change, and wraps
// the router's pages in the layers that stand above every page.
class App : public QWidget, public AppScope {
    Q_OBJECT
public:
    // The splash waits out its minimum on the clock.
    explicit App(std::shared_ptr<AppRouter> router, QWidget *parent = nullptr, Clock *clock = nullptr);
    ~App() override;

    AppRouter &router() const override { return *router_; }
    AuthBloc &authBloc() override;
    LocaleCubit &localeCubit() override { return *locale_; }
    ThemeCubit &themeCubit() override { return *theme_; }

    // The theme in force.
    const RudodazaThemeData &theme() const { return themeData_; }
    SplashGate *splashGate() const { return splash_; }
    SyncProgressOverlay *syncProgress() const { return overlay_; }

private:
    void createAuthHolder();
    void rebuild();

    std::shared_ptr<AppRouter> router_;
    std::unique_ptr<AuthBloc> authBloc_;
    std::shared_ptr<LocaleCubit> locale_;
    std::shared_ptr<ThemeCubit> theme_;
    RudodazaThemeData themeData_;
    NotificationCopySync *copySync_ = nullptr;
    SplashGate *splash_ = nullptr;
    SyncProgressOverlay *overlay_ = nullptr;
    std::vector<Subscription> rebuildOn_;

    // what the application looked like before, given back at the end
    QPalette platformPalette_;
    QFont platformFont_;
    Qt::LayoutDirection platformDirection_;
    bool platformPrefersDark_ = false;
};

} // namespace orvik
