#pragma once

#include "core/async/stream.h"
#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <exception>
#include <functional>

namespace orvik {

// The day the calendar shows, as its holder has it.
struct CalendarState {
    enum class Kind { initial, loading, loaded, error };
    Kind kind = Kind::initial;
    // loaded and error: the date-time exactly as the request that opened the day's stream gave it; an error
    // without a day has none.
    std::optional<QDateTime> date;
    QList<Appointment> appointments; // loaded: start ascending, patients joined
    std::exception_ptr error;
    // Every list of the day is a new state, even one equal to the last.
    quint64 revision = 0;

    bool operator==(const CalendarState &other) const;
};

// Keeps one live subscription to the shown day's appointments and turns its lists and failures into states.
// It never writes: the store's writes reach it through the day's stream.
class CalendarBloc : public QObject {
    Q_OBJECT
public:
    using WatchDay = std::function<Stream<QList<Appointment>>(QDateTime)>;

    CalendarBloc(WatchDay watchDay, QDateTime now, QObject *parent = nullptr);
    ~CalendarBloc() override;

    const CalendarState &state() const { return state_; }
    QDateTime currentDay() const { return day_; }
    bool subscribed() const { return subscription_.active(); }

    // Shows the day of the date-time; the day already live (and not failed) changes nothing.
    void loadAppointmentsForDate(const QDateTime &date);
    // Cancels the day's subscription; no state follows.
    void close();

signals:
    void stateChanged(const orvik::CalendarState &state);

private:
    void onDayUpdated(const QDateTime &day, const QList<Appointment> &list);
    void onDayFailed(const QDateTime &day, std::exception_ptr error);
    void emitState(CalendarState next);
    static bool sameDay(const QDateTime &a, const QDateTime &b);

    WatchDay watchDay_;
    QDateTime day_;
    Subscription subscription_;
    CalendarState state_;
    quint64 revisions_ = 0;
    bool closed_ = false;
};

} // namespace orvik
