#pragma once

#include "core/async/stream.h"
#include "core/theme/rudodaza_theme.h"
#include "core/theme/system_color_scheme.h"
#include "presentation/shared/app_scope.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

#include <memory>

namespace orvik {

class AppRouter;
class AuthBloc;
class SystemColorScheme;
class ThemeController;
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
    // The splash waits out its minimum on the clock, and theme changes animate on it. The system's light or
    // dark choice comes from the platform unless a scheme is given.
    explicit App(std::shared_ptr<AppRouter> router, QWidget *parent = nullptr, Clock *clock = nullptr,
                 std::unique_ptr<SystemColorScheme> systemScheme = nullptr);
    ~App() override;

    AppRouter &router() const override { return *router_; }
    AuthBloc &authBloc() override;
    LocaleCubit &localeCubit() override { return *locale_; }
    ThemeCubit &themeCubit() override { return *theme_; }

    // The theme shown (a blend while a change animates), and the one carrier views read it from.
    const RudodazaThemeData &theme() const;
    ThemeController &themeController() const { return *controller_; }
    SplashGate *splashGate() const { return splash_; }
    SyncProgressOverlay *syncProgress() const { return overlay_; }

private:
    void createAuthHolder();
    void rebuild();
    void applyFrame();
    void applySheet();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<AppRouter> router_;
    std::unique_ptr<AuthBloc> authBloc_;
    std::shared_ptr<LocaleCubit> locale_;
    std::shared_ptr<ThemeCubit> theme_;
    std::unique_ptr<SystemColorScheme> systemScheme_;
    std::unique_ptr<ThemeController> controller_;
    QString appliedSheet_;
    NotificationCopySync *copySync_ = nullptr;
    SplashGate *splash_ = nullptr;
    SyncProgressOverlay *overlay_ = nullptr;
    std::vector<Subscription> rebuildOn_;

    // what the application looked like before, given back at the end
    QPalette platformPalette_;
    QFont platformFont_;
    Qt::LayoutDirection platformDirection_;
    QString platformSheet_;
    bool systemPrefersDark_ = false;
};

} // namespace orvik
