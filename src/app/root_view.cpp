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
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_controller.h"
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
        pending_ = NotificationRouting::pending().changes().listen([this](const std::optional<QString> &) { consume(); });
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

App::App(std::shared_ptr<AppRouter> router, QWidget *parent, Clock *clock, std::unique_ptr<SystemColorScheme> systemScheme)
    : QWidget(parent), router_(std::move(router)),
      systemScheme_(systemScheme ? std::move(systemScheme) : SystemColorScheme::platform()),
      controller_(std::make_unique<ThemeController>(clock ? *clock : Clock::system())),
      platformPalette_(QApplication::palette()), platformFont_(QApplication::font()),
      platformDirection_(QApplication::layoutDirection()), platformSheet_(qApp->styleSheet())
{
    if (!router_)
        throw StateError(QStringLiteral("the root view needs the router"));
    setObjectName(QStringLiteral("app"));
    DirectionSafeStyle::install();
    // with an application style sheet Qt stops passing fonts and palettes down the tree unless asked to
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    ThemeController::setApplication(controller_.get());
    systemPrefersDark_ = systemScheme_->prefersDark();
    // the operating system's choice is read again when it announces a change
    qApp->installEventFilter(this);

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
    splash_ = new SplashGate(overlay_, kProductName, SplashGate::kDisplayTime, clock ? *clock : Clock::system());
    copySync_ = new NotificationCopySync(splash_, nullptr);
    auto *tapRouter = new NotificationTapRouter(router_, copySync_, this);
    wrap(this, tapRouter);

    rebuildOn_.push_back(controller_->frames().changes().listen([this](const int &) { applyFrame(); }));
    rebuildOn_.push_back(controller_->settled().changes().listen([this](const int &) { applySheet(); }));
    rebuild();
    rebuildOn_.push_back(locale_->state().changes().listen([this](const QString &) { rebuild(); }));
    rebuildOn_.push_back(theme_->state().changes().listen([this](const DisplaySettings &) { rebuild(); }));
    // a new brand colour takes effect at once
    rebuildOn_.push_back(ClinicConfig::instance().revision().changes().listen([this](const int &) { rebuild(); }));

    if (!router_->started())
        router_->start();
}

App::~App()
{
    qApp->removeEventFilter(this);
    rebuildOn_.clear();
    if (ThemeController::application() == controller_.get())
        ThemeController::setApplication(nullptr);
    qApp->setStyleSheet(platformSheet_);
    QApplication::setPalette(platformPalette_);
    QApplication::setFont(platformFont_);
    QApplication::setFont(platformFont_, "QPushButton");
    QApplication::setLayoutDirection(platformDirection_);
}

const RudodazaThemeData &App::theme() const
{
    return controller_->theme();
}

bool App::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)) {
        // only a changed answer rebuilds: the palette this view sets raises the same event
        const bool dark = systemScheme_->prefersDark();
        if (dark != systemPrefersDark_) {
            systemPrefersDark_ = dark;
            rebuild();
        }
    }
    return QWidget::eventFilter(watched, event);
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
    AppLocalizations::install(this, lookupAppLocalizations(locale));
    setLocale(locale);

    ThemeController::Inputs inputs;
    inputs.language = locale_->languageCode();
    inputs.brand = ClinicConfig::instance().brandColor();
    inputs.display = display;
    inputs.systemPrefersDark = systemPrefersDark_;
    controller_->update(inputs); // the colours follow frame by frame (applyFrame)

    // the type scale and the direction change at once; every font of the scale is rebuilt for the text
    // scale, which is not a screen scale: layouts by width stay where they are
    const RudodazaThemeData &target = controller_->target();
    const QFont base = target.baseFont(display.textScale);
    setFont(base);
    setLayoutDirection(target.layoutDirection);
    QApplication::setFont(base);
    QApplication::setFont(target.text.button.font(display.textScale), "QPushButton");
    QApplication::setLayoutDirection(target.layoutDirection);
    setWindowTitle(kProductName);
    if (window() != this)
        window()->setWindowTitle(kProductName);

    // views that show catalogue texts read them again (the event reaches every child)
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(this, &change);
    copySync_->sync();
}

void App::applyFrame()
{
    // on the tree at once, and application-wide so dialogs and other windows follow too
    const QPalette palette = controller_->theme().palette();
    setPalette(palette);
    QApplication::setPalette(palette);
}

void App::applySheet()
{
    // regenerated once a change has landed; the frames before it repaint from the palette
    const QString sheet = controller_->theme().styleSheet();
    if (sheet == appliedSheet_)
        return;
    appliedSheet_ = sheet;
    qApp->setStyleSheet(sheet);
}

} // namespace orvik
