#pragma once

#include "core/async/stream.h"
#include "domain/entities/appointment.h"
#include "domain/entities/patient_tag.h"
#include "domain/entities/treatment_plan.h"
#include "presentation/features/flow_board/rules/board_logic.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class Clock;

// What the flow board reads and calls. Filled in src/app; tests give the real stores of a test database.
struct FlowBoardActions {
    std::function<Stream<QList<Appointment>>(QDateTime day)> watchDay;
    std::function<QCoro::Task<QList<Appointment>>(QDateTime day)> readDay;
    std::function<QCoro::Task<>(QString id, QString status)> setVisitStatus;
    std::function<QCoro::Task<>(QString id, QString answer)> setConfirmationStatus;
    std::function<QCoro::Task<QList<PatientTag>>()> allTags;
    std::function<QCoro::Task<QList<TreatmentPlanItem>>(QString planId)> planItems;
    std::function<QCoro::Task<>(QString itemId, QString status)> setItemStatus;
    std::function<QStringList()> chairs; // the configured chairs, in order
    std::function<bool()> canSchedule; // read anew at each use
    Clock *timers = nullptr; // the 60 s tick and the 600 ms cool-downs
};

// What the board asks of the screen while it handles a tap.
struct FlowBoardPrompts {
    std::function<QCoro::Task<bool>(QString name)> askDeclined;
    std::function<QCoro::Task<std::optional<BoardStatusChoice>>(Appointment appointment)> chooseStatus;
    std::function<void(BoardAdvance advance, QString name)> stepped; // offer the undo
    std::function<void(std::exception_ptr error)> failed;
};

// The flow board's day, clock and visits, and the one-tap steps with their undo. Every time it uses comes
// from the device clock it is given.
class FlowBoardState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTick{60 * 1000};
    static constexpr std::chrono::milliseconds kCoolDown{600};
    using DeviceClock = std::function<QDateTime()>;
    enum class UndoOutcome { undone, notUndone, failed };
    struct UndoResult {
        UndoOutcome outcome = UndoOutcome::undone;
        std::exception_ptr error; // with failed; the writes made before it stay
    };

    FlowBoardState(FlowBoardActions actions, DeviceClock clock, QObject *parent = nullptr);
    ~FlowBoardState() override;
    void setPrompts(FlowBoardPrompts prompts) { prompts_ = std::move(prompts); }

    // Subscribes to today and starts the tick.
    void start();
    void tick();
    void applicationStateChanged(Qt::ApplicationState state);
    void show(const QDate &day);
    void step(int days);
    void backToToday() { show(today_); }
    // A fresh subscription; the list and the error stay until it delivers.
    void refresh() { watch(); }

    QCoro::Task<> tap(Appointment shown);
    QCoro::Task<> openMenu(Appointment appointment);
    // Undoes a step; runs on after the board is gone, so it takes the stores rather than the board.
    static QCoro::Task<UndoResult> undo(FlowBoardActions actions, BoardAdvance advance);

    const QDate &day() const { return day_; }
    const QDate &today() const { return today_; }
    bool isToday() const { return day_ == today_; }
    const std::optional<QList<Appointment>> &appointments() const { return appointments_; }
    bool loadFailed() const { return static_cast<bool>(loadError_); }
    const QHash<QString, QList<PatientTag>> &tags() const { return tags_; }
    const QDateTime &now() const { return now_; }
    int received() const { return received_; }
    const QSet<QString> &busy() const { return busy_; }
    bool canSchedule() const { return actions_.canSchedule && actions_.canSchedule(); }
    QStringList chairs() const;
    int watches() const { return watches_; }

signals:
    void changed();

private:
    void watch();
    void coolDown(const QString &id);
    static QCoro::Task<> receive(QPointer<FlowBoardState> self, QDate day, QList<Appointment> list);
    static QCoro::Task<> ticking(QPointer<FlowBoardState> self, Clock *timers);
    static QCoro::Task<> coolingDown(QPointer<FlowBoardState> self, Clock *timers, QString id, int generation);
    static QCoro::Task<std::optional<Appointment>> fresh(FlowBoardActions actions, QString id, QDateTime start);
    QCoro::Task<> advance(Appointment appointment, QString to);

    FlowBoardActions actions_;
    FlowBoardPrompts prompts_;
    DeviceClock clock_;
    QDate day_;
    QDate today_;
    std::optional<QList<Appointment>> appointments_;
    std::exception_ptr loadError_;
    QHash<QString, QList<PatientTag>> tags_;
    QDateTime now_;
    Subscription subscription_;
    int received_ = 0;
    int watches_ = 0;
    QSet<QString> busy_;
    QHash<QString, int> coolDowns_; // id to the generation of its running cool-down
    int generation_ = 0;
    bool started_ = false;
};

} // namespace orvik
