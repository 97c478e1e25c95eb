#include "presentation/features/today/bloc/today_page_state.h"

#include "presentation/features/today/rules/today_view_model.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace orvik {

TodayPageState::TodayPageState(Watch watch, DeviceClock deviceClock, DeviceClock now, QObject *parent)
    : QObject(parent), watch_(std::move(watch)), deviceClock_(std::move(deviceClock)), clock_(std::move(now))
{
    now_ = clock_();
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &TodayPageState::tick);
}

void TodayPageState::start()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &TodayPageState::applicationStateChanged);
    open();
    timer_->start();
}

void TodayPageState::open()
{
    openedOn_ = deviceClock_();
    now_ = clock_();
    ++openings_;
    QPointer<TodayPageState> self(this);
    // the old subscription ends here; what it showed stays until the new one delivers
    subscription_ = watch_().listen(
        [self](const TodayBoard &board) {
            if (!self)
                return;
            self->shown_ = board;
            emit self->changed();
        },
        [self](std::exception_ptr) {
            if (!self)
                return;
            self->shown_.reset();
            emit self->changed();
        });
    emit changed();
}

void TodayPageState::refresh()
{
    open();
}

void TodayPageState::tick()
{
    if (TodayView::dayRolledOver(openedOn_, deviceClock_())) {
        open();
        return;
    }
    now_ = clock_();
    emit changed();
}

void TodayPageState::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        tick();
}

} // namespace orvik
