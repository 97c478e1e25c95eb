#pragma once

#include <QPointer>
#include <QStackedLayout>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class Clock;

// Awaits the first drawn frame of the widget, or 3 s on the clock, whichever comes first.
QCoro::Task<> awaitFirstFrame(QWidget *widget, Clock &clock);
QCoro::Task<> defaultFirstFrameGate(QWidget *widget);

// The first view: shows the splash, runs the bootstrap after the first frame, then replaces itself
// by the root view, or by the start-up error screen when the bootstrap fails.
class BootstrapGate : public QWidget {
    Q_OBJECT
public:
    enum class Phase { WaitingForFrame, Bootstrapping, Running, Failed };
    Q_ENUM(Phase)

    using Bootstrap = std::function<QCoro::Task<>()>;
    using AppBuilder = std::function<QWidget *()>;
    using FirstFrameGate = std::function<QCoro::Task<>(QWidget *)>;

    BootstrapGate(Bootstrap bootstrap, AppBuilder appBuilder, FirstFrameGate firstFrameGate = defaultFirstFrameGate,
                  QWidget *parent = nullptr);

    Phase phase() const { return phase_; }
    QWidget *rootView() const { return rootView_; }
    QWidget *currentView() const { return stack_->currentWidget(); }

signals:
    void phaseChanged(orvik::BootstrapGate::Phase phase);

private:
    static QCoro::Task<> start(QPointer<BootstrapGate> self);
    void setPhase(Phase phase);
    void showRoot(QWidget *root);
    void showError(std::exception_ptr error, std::optional<QString> stackTrace);

    Bootstrap bootstrap_;
    AppBuilder appBuilder_;
    FirstFrameGate firstFrameGate_;
    QStackedLayout *stack_ = nullptr;
    QWidget *splash_ = nullptr;
    QWidget *rootView_ = nullptr;
    Phase phase_ = Phase::WaitingForFrame;
};

} // namespace orvik
