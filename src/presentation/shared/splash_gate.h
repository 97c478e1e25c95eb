#pragma once

#include "presentation/shared/splash_screen.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

#include <qcorotask.h>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace orvik {

class Clock;

// The gate's two flags: fading once the display time has passed, done once the fade has ended.
class SplashGateState {
public:
    void displayTimeOver(bool stillShown)
    {
        if (stillShown)
            fading_ = true;
    }
    void fadeEnded(bool stillShown)
    {
        if (stillShown && fading_)
            done_ = true;
    }
    bool fading() const { return fading_; }
    bool done() const { return done_; }
    // All pointer input stops at the splash until the fade starts.
    bool takesInput() const { return !fading_ && !done_; }
    bool drawsSplash() const { return !done_; }
    double targetOpacity() const { return fading_ ? 0.0 : 1.0; }

private:
    bool fading_ = false;
    bool done_ = false;
};

// Covers its child with the splash for the display time from its first showing, then fades it out over
// 350 ms and removes it. It waits for nothing else; the application runs underneath all along. A top child
// widget rather than a window of its own, so that input passes to the application from the fade's start.
class SplashGate : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDisplayTime{900};
    static constexpr int kFadeMs = 350;

    SplashGate(QWidget *child, const QString &title, std::chrono::milliseconds displayTime, Clock &clock,
               QWidget *parent = nullptr);

    bool covering() const { return splash_ != nullptr; }
    SplashScreen *splash() const { return splash_; }
    const SplashGateState &state() const { return state_; }

signals:
    void uncovered();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<> waitDisplayTime(QPointer<SplashGate> self, Clock &clock, std::chrono::milliseconds time);
    void startFade();
    void finishFade();

    Clock &clock_;
    std::chrono::milliseconds displayTime_;
    SplashGateState state_;
    bool started_ = false;
    QPointer<SplashScreen> splash_;
    QGraphicsOpacityEffect *opacity_ = nullptr;
    QPropertyAnimation *fade_ = nullptr;
};

} // namespace orvik
