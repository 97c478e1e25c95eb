#include "app/bootstrap_gate.h"

#include "app/startup_error_view.h"
#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "presentation/shared/splash_screen.h"

#include <QEvent>

#include <qcorosignal.h>

namespace orvik {

namespace {

class FirstFrameWatcher : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameWatcher(QWidget *widget) : QObject(widget)
    {
        widget->installEventFilter(this);
        for (auto *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool done() const { return fired_; }
    // The wait is over without a frame.
    void giveUp()
    {
        if (!fired_) {
            fired_ = true;
            emit painted();
        }
    }
signals:
    void painted();

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!fired_ && event->type() == QEvent::Paint) {
            fired_ = true;
            emit painted();
        }
        return false;
    }

private:
    bool fired_ = false;
};

QCoro::Task<> giveUpAfter(QPointer<FirstFrameWatcher> watcher, Clock &clock)
{
    auto waiting = clock.sleep(std::chrono::milliseconds(3000));
    co_await std::move(waiting);
    if (watcher)
        watcher->giveUp();
}

} // namespace

QCoro::Task<> awaitFirstFrame(QWidget *widget, Clock &clock)
{
    QPointer<FirstFrameWatcher> watcher = new FirstFrameWatcher(widget);
    fireAndForget(giveUpAfter(watcher, clock), QStringLiteral("Startup"), QStringLiteral("first frame wait"));
    if (watcher && !watcher->done())
        co_await qCoro(watcher.data(), &FirstFrameWatcher::painted);
    if (watcher)
        watcher->deleteLater();
}

QCoro::Task<> defaultFirstFrameGate(QWidget *widget)
{
    auto waiting = awaitFirstFrame(widget, Clock::system());
    co_await std::move(waiting);
}

BootstrapGate::BootstrapGate(Bootstrap bootstrap, AppBuilder appBuilder, FirstFrameGate firstFrameGate, QWidget *parent)
    : QWidget(parent), bootstrap_(std::move(bootstrap)), appBuilder_(std::move(appBuilder)),
      firstFrameGate_(std::move(firstFrameGate))
{
    setObjectName(QStringLiteral("bootstrapGate"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    splash_ = new SplashScreen(this);
    stack_->addWidget(splash_);
    fireAndForget(start(QPointer<BootstrapGate>(this)), QStringLiteral("Startup"), QStringLiteral("bootstrap gate"));
}

QCoro::Task<> BootstrapGate::start(QPointer<BootstrapGate> self)
{
    try {
        co_await self->firstFrameGate_(self.data());
        if (!self)
            co_return;
        self->setPhase(Phase::Bootstrapping);
        auto bootstrap = self->bootstrap_;
        co_await bootstrap();
        if (!self)
            co_return;
        QWidget *root = self->appBuilder_();
        if (self)
            self->showRoot(root);
    } catch (...) {
        const auto error = std::current_exception();
        const auto stack = errorStackTrace(error);
        AppLogger::error(QStringLiteral("Startup"), QStringLiteral("Fatal error during startup"),
                         LoggedError::from(error), stack);
        if (self)
            self->showError(error, stack);
    }
}

void BootstrapGate::setPhase(Phase phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged(phase);
}

void BootstrapGate::showRoot(QWidget *root)
{
    rootView_ = root;
    stack_->addWidget(root);
    stack_->setCurrentWidget(root);
    setPhase(Phase::Running);
}

void BootstrapGate::showError(std::exception_ptr error, std::optional<QString> stackTrace)
{
    auto *view = new StartupErrorView(error, stackTrace, this);
    stack_->addWidget(view);
    stack_->setCurrentWidget(view);
    setPhase(Phase::Failed);
}

} // namespace orvik

#include "bootstrap_gate.moc"
