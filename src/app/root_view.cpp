#include "app/root_view.h"

#include "presentation/shared/direction_safe_style.h"

#include "app/bootstrap_gate.h"
#include "app/reminder_notification_describer.h"
#include "core/async/clock.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/notifications/notification_routing.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/theme_cubit.h"
#include "data/local/config/clinic_config.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/splash_gate.h"
#include "presentation/shared/sync_progress_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>

namespace orvik {

namespace {

const QString kProductName = QStringLiteral("Orvik");
constexpr std::chrono::milliseconds kSplashMinimum{900};

void wrap(QWidget *layer, QWidget *child)
{
    auto *layout = new QVBoxLayout(layer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

// Hands the route of a tapped notification to the router: as it arrives, and once after the first frame
// (a route that came before the view, such as the tap that launched the application).
class NotificationTapRouter : public QWidget {
public:
    NotificationTapRouter(std::shared_ptr<AppRouter> router, QWidget *child, QWidget *parent)
        : QWidget(parent), router_(std::move(router))
    {
        setObjectName(QStringLiteral("notificationTapRouter"));
        wrap(this, child);
        pending_ =
            NotificationRouting::pending().changes().listen([this](const std::optional<QString> &) { consume(); });
        auto waiting = consumeAfterFirstFrame(QPointer<NotificationTapRouter>(this));
        Q_UNUSED(waiting);
    }

private:
    static QCoro::Task<> consumeAfterFirstFrame(QPointer<NotificationTapRouter> self)
    {
        auto frame = defaultFirstFrameGate(self.data());
        co_await std::move(frame);
        if (self)
            self->consume();
    }

    void consume()
    {
        // a consume that starts while another is running (the take below, or a route put back after a
        // failed push) returns at once: the route waits as pending
        if (consuming_ || deferring_)
            return;
        consuming_ = true;
        const std::optional<QString> route = NotificationRouting::take();
        if (route) {
            auto delivering = deliver(QPointer<NotificationTapRouter>(this), router_, *route);
            Q_UNUSED(delivering);
        }
        consuming_ = false;
    }

    static QCoro::Task<> deliver(QPointer<NotificationTapRouter> self, std::shared_ptr<AppRouter> router, QString route)
    {
        std::exception_ptr failure;
        try {
            auto pushing = router->push(route);
            co_await std::move(pushing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return;
        AppLogger::info(QStringLiteral("Notifications"), QStringLiteral("tap route deferred: ") + errorText(failure));
        // kept for the next tap or the next root view, not pushed again by its own request
        if (self)
            self->deferring_ = true;
        NotificationRouting::request(route);
        if (self)
            self->deferring_ = false;
    }

    std::shared_ptr<AppRouter> router_;
    Subscription pending_;
    bool consuming_ = false;
    bool deferring_ = false;
};

} // namespace

// Keeps the texts of notifications raised without a screen (reminder alarms) in the active language.
class NotificationCopySync : public QWidget {
public:
    NotificationCopySync(QWidget *child, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("notificationCopySync"));
        wrap(this, child);
    }
    void sync() { installAppointmentReminderCopy(this); }
};

App::App(std::shared_ptr<AppRouter> router, QWidget *parent, Clock *clock)
    : QWidget(parent), router_(std::move(router)), platformPalette_(QApplication::palette()),
      platformFont_(QApplication::font()), platformDirection_(QApplication::layoutDirection())
{
    if (!router_)
        throw StateError(QStringLiteral("the root view needs the router"));
    setObjectName(QStringLiteral("app"));
    DirectionSafeStyle::install();
    platformPrefersDark_ = platformPalette_.color(QPalette::Window).lightness() < 128;

    // the holders, in their order: authentication (created at its first use), locale, display
    const auto preferences = sl().get<PreferencesStore>();
    locale_ = std::make_shared<LocaleCubit>(preferences);
    theme_ = std::make_shared<ThemeCubit>(preferences);

    // the layers above every page, outermost first; the text scale is the application font (rebuild)
    QWidget *navigator = router_->navigator();
    const std::weak_ptr<AppRouter> weakRouter = router_;
    overlay_ = new SyncProgressOverlay(navigator, [weakRouter]() -> QWidget * {
        const auto r = weakRouter.lock();
        return r ? r->currentPage() : nullptr;
    });
    splash_ = new SplashGate(overlay_, kProductName, kSplashMinimum, clock ? *clock : Clock::system());
    copySync_ = new NotificationCopySync(splash_, nullptr);
    auto *tapRouter = new NotificationTapRouter(router_, copySync_, this);
    wrap(this, tapRouter);

    rebuild();
    rebuildOn_.push_back(locale_->state().changes().listen([this](const QString &) { rebuild(); }));
    rebuildOn_.push_back(theme_->state().changes().listen([this](const DisplaySettings &) { rebuild(); }));
    // a new brand colour takes effect at once
    rebuildOn_.push_back(ClinicConfig::instance().revision().changes().listen([this](const int &) { rebuild(); }));

    // the splash covers the first guard run
    connect(router_.get(), &AppRouter::locationChanged, splash_, [this] { splash_->markReady(); });
    if (router_->depth() > 0)
        splash_->markReady();
    if (!router_->started())
        router_->start();
}

App::~App()
{
    rebuildOn_.clear();
    QApplication::setPalette(platformPalette_);
    QApplication::setFont(platformFont_);
    QApplication::setLayoutDirection(platformDirection_);
}

AuthBloc &App::authBloc()
{
    if (!authBloc_)
        createAuthHolder();
    return *authBloc_;
}

void App::createAuthHolder()
{
    // checked once per process, when a screen first asks for the holder
    authBloc_ = std::make_unique<AuthBloc>(AuthUseCases::fromRegistry());
    authBloc_->add(AuthCheckRequested{});
}

void App::rebuild()
{
    const QLocale locale(locale_->languageCode());
    const DisplaySettings display = theme_->settings();
    const std::optional<QColor> brand = ClinicConfig::instance().brandColor();
    const bool dark = display.themeMode == ThemeMode::dark
        || (display.themeMode == ThemeMode::system && platformPrefersDark_);
    themeData_ = dark ? RudodazaTheme::dark(locale, brand) : RudodazaTheme::light(locale, brand);

    AppLocalizations::install(this, lookupAppLocalizations(locale));
    setLocale(locale);
    QFont font = themeData_.font;
    font.setPointSizeF(themeData_.font.pointSizeF() * DisplaySettings::clampTextScale(display.textScaleFactor));
    // on the tree at once, and application-wide so dialogs and other windows follow too
    setPalette(themeData_.palette);
    setFont(font);
    setLayoutDirection(themeData_.layoutDirection);
    QApplication::setPalette(themeData_.palette);
    QApplication::setFont(font);
    QApplication::setLayoutDirection(themeData_.layoutDirection);
    setWindowTitle(kProductName);
    if (window() != this)
        window()->setWindowTitle(kProductName);

    // views that show catalogue texts read them again (the event reaches every child)
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(this, &change);
    copySync_->sync();
}

} // namespace orvik
