#pragma once

#include "core/async/stream.h"
#include "domain/entities/appointment.h"
#include "domain/entities/provider.h"
#include "presentation/features/calendar/bloc/calendar_bloc.h"
#include "presentation/features/calendar/rules/calendar_grid.h"
#include "presentation/features/calendar/rules/calendar_ranges.h"
#include "presentation/features/calendar/rules/day_grid_plan.h"
#include "presentation/shared/actions/quick_actions.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QAbstractButton;
class QListView;
class QStackedWidget;

namespace orvik {

class AsyncIconButton;
class JalaliCalendar;
class OperatoryDayGrid;
class PrimaryButton;
class RudodazaScaffold;
class AppointmentRowModel;

// What the calendar page reads and calls; src/app fills it from the registry and the clinic's configuration.
struct CalendarPageActions {
    CalendarBloc::WatchDay watchDay;
    std::function<Stream<QMap<QDateTime, int>>(QDateTime, QDateTime)> watchVisitCounts;
    std::function<QCoro::Task<QList<Provider>>()> activeProviders;
    std::function<std::optional<QString>()> defaultProviderId;
    std::function<QCoro::Task<>(QString id, QString status)> setVisitStatus;
    // The visit as stored now (none when it was deleted), and its save.
    std::function<QCoro::Task<std::optional<Appointment>>(Appointment drawn)> storedAppointment;
    std::function<QCoro::Task<>(Appointment)> saveAppointment;
    std::function<bool()> canSchedule;
    std::function<DayGridClinic()> clinic;
    // Opens the appointment form above the page: true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, AppointmentFormRequest)> openForm;
    std::function<void(QObject *owner, std::function<void()>)> onRightsChanged;
};

// What the page shows beside the holder's day.
struct CalendarViewState {
    CalendarFormat format = CalendarFormat::week;
    QDateTime focused;
    QDateTime selected;
    bool grid = false;
    QList<Provider> providers;
    std::optional<QString> filter;
    std::optional<DayRange> countsRange;
    QMap<QDateTime, int> counts;
    bool operator==(const CalendarViewState &other) const;
};

// The schedule screen at "/schedule": a calendar with each day's visits and the selected day as a list or as
// the operatory day grid; books, opens and re-states visits.
class CalendarPage : public QWidget {
    Q_OBJECT
public:
    // Every "now" of the page.
    static std::function<QDateTime()> clock;

    explicit CalendarPage(CalendarPageActions actions, QWidget *parent = nullptr);
    ~CalendarPage() override;

    CalendarBloc &bloc() const { return *bloc_; }
    const CalendarViewState &view() const { return view_; }
    JalaliCalendar *calendar() const { return calendar_; }
    OperatoryDayGrid *dayGrid() const { return grid_; }
    QListView *list() const { return list_; }
    QStackedWidget *content() const { return stack_; }
    QAbstractButton *viewToggle() const;
    PrimaryButton *bookButton() const { return book_; }
    QList<QAbstractButton *> filterChips() const;
    RudodazaScaffold *scaffold() const { return scaffold_; }

    // The intents.
    void selectDay(const QDate &day);
    void setFormat(CalendarFormat format);
    void setGrid(bool grid);
    void setFilter(const std::optional<QString> &providerId);
    void book();
    QCoro::Task<> openForm(AppointmentFormRequest request);
    QCoro::Task<> changeStatus(Appointment appointment, QString status, QDateTime day);
    // A drag in the grid: the past-time and double-booking questions, then the new times written onto the
    // visit as stored at that moment.
    QCoro::Task<> moveAppointment(CalendarState loaded, Appointment appointment, QDateTime start, QDateTime end);
    int visitCountFor(const QDate &day) const;
    QList<Appointment> applyFilter(const QList<Appointment> &list) const;

signals:
    void viewChanged();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderCalendar();
    void wireCalendar();
    void renderFilter();
    void setView(CalendarViewState next);
    void watchVisibleCounts();
    bool persian() const;
    static QCoro::Task<> loadProviders(QPointer<CalendarPage> self);

    CalendarPageActions actions_;
    CalendarBloc *bloc_ = nullptr;
    CalendarViewState view_;
    QDateTime created_;
    bool persian_ = false;
    Subscription counts_;

    RudodazaScaffold *scaffold_ = nullptr;
    QWidget *pane_ = nullptr;
    JalaliCalendar *calendar_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QWidget *loading_ = nullptr;
    QWidget *errorHost_ = nullptr;
    QWidget *empty_ = nullptr;
    QListView *list_ = nullptr;
    AppointmentRowModel *model_ = nullptr;
    QWidget *gridHost_ = nullptr;
    QWidget *filterBar_ = nullptr;
    OperatoryDayGrid *grid_ = nullptr;
    AsyncIconButton *toGrid_ = nullptr;
    AsyncIconButton *toList_ = nullptr;
    PrimaryButton *book_ = nullptr;
};

} // namespace orvik
