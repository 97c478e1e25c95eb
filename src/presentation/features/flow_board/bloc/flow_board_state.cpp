#include "presentation/features/flow_board/bloc/flow_board_state.h"

#include "domain/use_cases/schedule/schedule_week.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"

namespace orvik {

namespace {

const QString kBoardLog = QStringLiteral("FlowBoard");
const QString kPlanned = QStringLiteral("Planned");

QString patientName(const Appointment &a)
{
    if (!a.patient)
        return a.patientId;
    return a.patient->firstName + QLatin1Char(' ') + a.patient->lastName;
}

QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

FlowBoardState::FlowBoardState(FlowBoardActions actions, DeviceClock clock, QObject *parent)
    : QObject(parent), actions_(std::move(actions)), clock_(std::move(clock))
{
    now_ = clock_();
    today_ = boardLocalDate(now_);
    day_ = today_;
}

FlowBoardState::~FlowBoardState() = default;

void FlowBoardState::start()
{
    if (started_)
        return;
    started_ = true;
    watch();
    if (actions_.timers)
        fireAndForget(ticking(QPointer<FlowBoardState>(this), actions_.timers), kBoardLog, QStringLiteral("tick"));
}

QCoro::Task<> FlowBoardState::ticking(QPointer<FlowBoardState> self, Clock *timers)
{
    while (self) {
        co_await timers->sleep(kTick);
        if (!self)
            co_return;
        self->tick();
    }
}

void FlowBoardState::tick()
{
    const QDateTime reading = clock_();
    const std::optional<QDate> next = boardRollover(midnight(today_), reading, midnight(day_));
    now_ = reading;
    today_ = boardLocalDate(reading);
    emit changed();
    if (next)
        show(*next);
}

void FlowBoardState::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        tick();
}

void FlowBoardState::show(const QDate &day)
{
    if (day == day_ && subscription_.active())
        return;
    day_ = day;
    appointments_.reset();
    loadError_ = nullptr;
    watch();
    emit changed();
}

void FlowBoardState::step(int days)
{
    // a calendar step, so that a day of a clock change is still one day
    show(ScheduleWeek::addDays(day_.startOfDay(), days).date());
}

QStringList FlowBoardState::chairs() const
{
    return boardChairs(actions_.chairs ? actions_.chairs() : QStringList(), appointments_.value_or(QList<Appointment>()));
}

void FlowBoardState::watch()
{
    subscription_.cancel();
    if (!actions_.watchDay)
        return;
    ++watches_;
    const QDate day = day_;
    QPointer<FlowBoardState> self(this);
    subscription_ = actions_.watchDay(midnight(day)).listen(
        [self, day](const QList<Appointment> &list) {
            if (self)
                fireAndForget(receive(self, day, list), kBoardLog, QStringLiteral("receive"));
        },
        [self, day](std::exception_ptr error) {
            if (!self || self->day_ != day)
                return;
            self->loadError_ = error;
            emit self->changed();
        });
}

QCoro::Task<> FlowBoardState::receive(QPointer<FlowBoardState> self, QDate day, QList<Appointment> list)
{
    const int count = ++self->received_;
    QHash<QString, QList<PatientTag>> tags = self->tags_;
    if (self->actions_.allTags) {
        try {
            auto reading = self->actions_.allTags();
            const QList<PatientTag> all = co_await std::move(reading);
            tags.clear();
            for (const auto &[patient, theirs] : PatientTags::byPatient(all))
                tags.insert(patient, theirs);
        } catch (...) {
            // the tags held so far stay on the cards
        }
    }
    if (!self || self->received_ != count || self->day_ != day)
        co_return;
    self->appointments_ = std::move(list);
    self->tags_ = std::move(tags);
    self->loadError_ = nullptr;
    self->now_ = self->clock_();
    emit self->changed();
}

QCoro::Task<std::optional<Appointment>> FlowBoardState::fresh(FlowBoardActions actions, QString id, QDateTime start)
{
    auto reading = actions.readDay(midnight(boardLocalDate(start)));
    const QList<Appointment> day = co_await std::move(reading);
    for (const Appointment &a : day)
        if (a.id == id)
            co_return a;
    co_return std::nullopt;
}

void FlowBoardState::coolDown(const QString &id)
{
    const int generation = ++generation_;
    coolDowns_.insert(id, generation);
    if (!actions_.timers) {
        coolDowns_.remove(id);
        busy_.remove(id);
        return;
    }
    fireAndForget(coolingDown(QPointer<FlowBoardState>(this), actions_.timers, id, generation), kBoardLog,
                  QStringLiteral("cool-down"));
}

QCoro::Task<> FlowBoardState::coolingDown(QPointer<FlowBoardState> self, Clock *timers, QString id, int generation)
{
    co_await timers->sleep(kCoolDown);
    // a later cool-down of the same card replaced this one
    if (!self || self->coolDowns_.value(id) != generation)
        co_return;
    self->coolDowns_.remove(id);
    self->busy_.remove(id);
}

QCoro::Task<> FlowBoardState::tap(Appointment shown)
{
    if (!canSchedule() || busy_.contains(shown.id))
        co_return;
    busy_.insert(shown.id);
    QPointer<FlowBoardState> self(this);
    const FlowBoardActions actions = actions_;
    const QString id = shown.id;
    std::exception_ptr failure;
    try {
        auto reading = fresh(actions, id, shown.startTime);
        const std::optional<Appointment> now = co_await std::move(reading);
        if (!self || !now) {
            if (self)
                coolDown(id);
            co_return;
        }
        const bool today = boardVisitIsToday(now->startTime, clock_());
        const BoardTap decided = boardTapFor(now, today, shown.visitStatus);
        switch (decided.kind) {
        case BoardTapKind::advance: {
            auto stepping = advance(*now, *decided.next);
            co_await std::move(stepping);
            break;
        }
        case BoardTapKind::confirmDeclined: {
            bool yes = false;
            if (prompts_.askDeclined) {
                auto asking = prompts_.askDeclined(patientName(*now));
                yes = co_await std::move(asking);
            }
            if (!yes || !self)
                break;
            auto again = fresh(actions, id, shown.startTime);
            const std::optional<Appointment> after = co_await std::move(again);
            if (!self)
                co_return;
            const bool stillToday = after && boardVisitIsToday(after->startTime, clock_());
            const std::optional<QString> step = boardStepAfterAsking(*now, stillToday, after);
            if (step && after && canSchedule()) {
                auto stepping = advance(*after, *step);
                co_await std::move(stepping);
            }
            break;
        }
        case BoardTapKind::menu: {
            // no cool-down after a menu: the next tap opens it again at once
            busy_.remove(id);
            auto opening = openMenu(*now);
            co_await std::move(opening);
            co_return;
        }
        case BoardTapKind::stale:
            // the stream redraws the card
            break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure && prompts_.failed)
        prompts_.failed(failure);
    coolDown(id);
}

QCoro::Task<> FlowBoardState::advance(Appointment appointment, QString to)
{
    QPointer<FlowBoardState> self(this);
    const FlowBoardActions actions = actions_;
    QSet<QString> planned;
    // read before the write: completing the visit moves its items on in the store
    if (appointment.planId && appointment.visitNumber && VisitStatus::countsAsCompleted(to)
        && !VisitStatus::countsAsCompleted(appointment.visitStatus) && actions.planItems) {
        auto reading = actions.planItems(*appointment.planId);
        const QList<TreatmentPlanItem> items = co_await std::move(reading);
        for (const TreatmentPlanItem &item : items)
            if (item.visitNumber == *appointment.visitNumber && item.status == kPlanned)
                planned.insert(item.id);
    }
    auto writing = actions.setVisitStatus(appointment.id, to);
    co_await std::move(writing);
    const BoardAdvance step{.appointmentId = appointment.id,
                            .start = appointment.startTime,
                            .fromStatus = VisitStatus::normalize(appointment.visitStatus),
                            .toStatus = to,
                            .answerBefore = ConfirmationStatus::normalize(appointment.confirmationStatus),
                            .planId = planned.isEmpty() ? std::nullopt : appointment.planId,
                            .plannedItemIds = planned};
    if (self && self->prompts_.stepped)
        self->prompts_.stepped(step, patientName(appointment));
}

QCoro::Task<> FlowBoardState::openMenu(Appointment appointment)
{
    if (!canSchedule() || !prompts_.chooseStatus)
        co_return;
    QPointer<FlowBoardState> self(this);
    const FlowBoardActions actions = actions_;
    auto choosing = prompts_.chooseStatus(appointment);
    const std::optional<BoardStatusChoice> choice = co_await std::move(choosing);
    if (!choice || !self)
        co_return;
    try {
        if (choice->isVisit) {
            if (choice->value != VisitStatus::normalize(appointment.visitStatus)) {
                auto writing = actions.setVisitStatus(appointment.id, choice->value);
                co_await std::move(writing);
            }
        } else if (choice->value
                   != ConfirmationStatus::effective(appointment.confirmationStatus, appointment.visitStatus)) {
            auto writing = actions.setConfirmationStatus(appointment.id, choice->value);
            co_await std::move(writing);
        }
    } catch (...) {
        if (self && self->prompts_.failed)
            self->prompts_.failed(std::current_exception());
    }
}

QCoro::Task<FlowBoardState::UndoResult> FlowBoardState::undo(FlowBoardActions actions, BoardAdvance advance)
{
    try {
        auto reading = fresh(actions, advance.appointmentId, advance.start);
        const std::optional<Appointment> present = co_await std::move(reading);
        QHash<QString, QString> statuses;
        if (advance.planId) {
            auto items = actions.planItems(*advance.planId);
            for (const TreatmentPlanItem &item : co_await std::move(items))
                statuses.insert(item.id, item.status);
        }
        const BoardUndoItems plan = boardUndoPlan(
            advance, statuses, present ? std::optional<QString>(present->visitStatus) : std::nullopt);
        if (!plan.ok || !present)
            co_return UndoResult{UndoOutcome::notUndone, nullptr};
        auto writing = actions.setVisitStatus(advance.appointmentId, advance.fromStatus);
        co_await std::move(writing);
        auto again = fresh(actions, advance.appointmentId, advance.start);
        const std::optional<Appointment> after = co_await std::move(again);
        const std::optional<QString> restore = boardConfirmationToRestore(
            advance, after ? after->confirmationStatus : present->confirmationStatus, present->confirmationStatus);
        if (restore) {
            auto answering = actions.setConfirmationStatus(advance.appointmentId, *restore);
            co_await std::move(answering);
        }
        for (const QString &item : plan.itemIds) {
            auto back = actions.setItemStatus(item, kPlanned);
            co_await std::move(back);
        }
    } catch (...) {
        co_return UndoResult{UndoOutcome::failed, std::current_exception()};
    }
    co_return UndoResult{};
}

} // namespace orvik
