#include "presentation/shared/splash_gate.h"

#include "presentation/shared/splash_screen.h"

#include <QTimer>
#include <QVBoxLayout>

namespace orvik {

SplashGate::SplashGate(QWidget *child, const QString &title, std::chrono::milliseconds minimum, QWidget *parent)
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
    QTimer::singleShot(minimum, this, [this] {
        minimumPassed_ = true;
        uncoverWhenDue();
    });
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
