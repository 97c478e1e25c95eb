#include "presentation/shared/splash_gate.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "presentation/shared/splash_screen.h"

#include <QVBoxLayout>

namespace orvik {

SplashGate::SplashGate(QWidget *child, const QString &title, std::chrono::milliseconds minimum, Clock &clock,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splashGate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    splash_ = new SplashScreen(title, this);
    splash_->setGeometry(rect());
    splash_->raise();
    fireAndForget(waitMinimum(QPointer<SplashGate>(this), clock, minimum), QStringLiteral("Splash"),
                  QStringLiteral("splash minimum"));
}

QCoro::Task<> SplashGate::waitMinimum(QPointer<SplashGate> self, Clock &clock, std::chrono::milliseconds minimum)
{
    auto waiting = clock.sleep(minimum);
    co_await std::move(waiting);
    if (!self)
        co_return;
    self->minimumPassed_ = true;
    self->uncoverWhenDue();
}

void SplashGate::markReady()
{
    ready_ = true;
    uncoverWhenDue();
}

void SplashGate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (splash_)
        splash_->setGeometry(rect());
}

void SplashGate::uncoverWhenDue()
{
    if (!splash_ || !ready_ || !minimumPassed_)
        return;
    splash_->hide();
    splash_->deleteLater();
    splash_ = nullptr;
    emit uncovered();
}

} // namespace orvik
