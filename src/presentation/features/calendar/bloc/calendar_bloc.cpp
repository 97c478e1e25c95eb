#include "presentation/features/calendar/bloc/calendar_bloc.h"

#include <QPointer>

namespace orvik {

bool CalendarState::operator==(const CalendarState &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::initial:
    case Kind::loading: return true;
    case Kind::loaded: return revision == other.revision && date == other.date;
    case Kind::error: return error == other.error && date == other.date;
    }
    return false;
}

CalendarBloc::CalendarBloc(WatchDay watchDay, QDateTime now, QObject *parent)
    : QObject(parent), watchDay_(std::move(watchDay)), day_(std::move(now))
{
}

CalendarBloc::~CalendarBloc()
{
    close();
}

bool CalendarBloc::sameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

void CalendarBloc::emitState(CalendarState next)
{
    if (closed_ || next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged(state_);
}

void CalendarBloc::loadAppointmentsForDate(const QDateTime &date)
{
    if (closed_)
        return;
    if (subscription_.active() && sameDay(date, day_) && state_.kind != CalendarState::Kind::error)
        return;
    day_ = date;
    emitState(CalendarState{CalendarState::Kind::loading});
    subscription_.cancel();
    if (!watchDay_)
        return;
    QPointer<CalendarBloc> self(this);
    const QDateTime opened = date;
    // The stream may answer at once; the new subscription is kept only after that.
    subscription_ = watchDay_(date).listen(
        [self, opened](const QList<Appointment> &list) {
            if (self)
                self->onDayUpdated(opened, list);
        },
        [self, opened](std::exception_ptr error) {
            if (self)
                self->onDayFailed(opened, error);
        });
    if (state_.kind == CalendarState::Kind::error)
        subscription_.cancel(); // it failed while subscribing
}

void CalendarBloc::onDayUpdated(const QDateTime &day, const QList<Appointment> &list)
{
    if (closed_ || !sameDay(day, day_))
        return;
    CalendarState next{CalendarState::Kind::loaded, day, list};
    next.revision = ++revisions_;
    emitState(std::move(next));
}

void CalendarBloc::onDayFailed(const QDateTime &day, std::exception_ptr error)
{
    if (closed_ || !sameDay(day, day_))
        return;
    subscription_.cancel();
    CalendarState next{CalendarState::Kind::error, day};
    next.error = error;
    emitState(std::move(next));
}

void CalendarBloc::close()
{
    closed_ = true;
    subscription_.cancel();
}

} // namespace orvik
