#include "presentation/shared/splash_gate.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace orvik {

SplashGate::SplashGate(QWidget *child, const QString &title, std::chrono::milliseconds displayTime, Clock &clock,
                       QWidget *parent)
    : QWidget(parent), clock_(clock), displayTime_(displayTime)
{
    setObjectName(QStringLiteral("splashGate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    splash_ = new SplashScreen(title, this);
    splash_->setGeometry(rect());
    splash_->raise();
}

void SplashGate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    fireAndForget(waitDisplayTime(QPointer<SplashGate>(this), clock_, displayTime_), QStringLiteral("Splash"),
                  QStringLiteral("splash display time"));
}

QCoro::Task<> SplashGate::waitDisplayTime(QPointer<SplashGate> self, Clock &clock, std::chrono::milliseconds time)
{
    auto waiting = clock.sleep(time);
    co_await std::move(waiting);
    if (self)
        self->startFade();
}

void SplashGate::startFade()
{
    state_.displayTimeOver(true);
    if (!splash_)
        return;
    // from here on a tap reaches the application
    splash_->setAttribute(Qt::WA_TransparentForMouseEvents);
    opacity_ = new QGraphicsOpacityEffect(splash_);
    opacity_->setOpacity(1.0);
    splash_->setGraphicsEffect(opacity_);
    fade_ = new QPropertyAnimation(opacity_, "opacity", this);
    fade_->setDuration(kFadeMs);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    fade_->setEasingCurve(easeOut);
    fade_->setStartValue(1.0);
    fade_->setEndValue(state_.targetOpacity());
    connect(fade_, &QPropertyAnimation::finished, this, [this] { finishFade(); });
    fade_->start();
}

void SplashGate::finishFade()
{
    state_.fadeEnded(true);
    if (!state_.done() || !splash_)
        return;
    splash_->hide();
    splash_->deleteLater();
    splash_ = nullptr;
    emit uncovered();
}

void SplashGate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (splash_)
        splash_->setGeometry(rect());
}

} // namespace orvik
