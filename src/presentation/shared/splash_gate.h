#pragma once

#include "presentation/shared/splash_screen.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

#include <qcorotask.h>

namespace orvik {

class Clock;

// Covers its child with the splash until start-up is done (markReady) and the minimum time has passed
// on the clock since the gate appeared.
class SplashGate : public QWidget {
    Q_OBJECT
public:
    SplashGate(QWidget *child, const QString &title, std::chrono::milliseconds minimum, Clock &clock,
               QWidget *parent = nullptr);

    void markReady();
    bool covering() const { return splash_ != nullptr; }
    SplashScreen *splash() const { return splash_; }

signals:
    void uncovered();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<> waitMinimum(QPointer<SplashGate> self, Clock &clock, std::chrono::milliseconds minimum);
    void uncoverWhenDue();

    QPointer<SplashScreen> splash_;
    bool ready_ = false;
    bool minimumPassed_ = false;
};

} // namespace orvik
