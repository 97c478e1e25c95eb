#include "presentation/features/home/rudodaza/data/lab_bench_cubit.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "presentation/features/home/rudodaza/data/rudodaza_home_metrics.h"

namespace orvik {

namespace {

const QString kTag = QStringLiteral("LabBench");

} // namespace

LabBenchView labBenchView(const QList<LabCase> &cases, const std::optional<QHash<QString, QString>> &names,
                          const QDateTime &now)
{
    LabBenchView view;
    for (const LabCase &labCase : labWorkQueue(cases, now)) {
        LabBenchRow row;
        row.labCase = labCase;
        if (!names)
            row.patientName = QString();
        else if (const auto it = names->constFind(labCase.patientId); it != names->constEnd())
            row.patientName = *it;
        row.overdue = labCaseOverdue(labCase, now);
        row.dueToday = labCaseDueToday(labCase, now);
        view.rows.append(row);
    }
    view.stats = labQueueStats(cases, now);
    return view;
}

LabBenchCubit::LabBenchCubit(LabBenchActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions)), state_(std::make_shared<const LabBenchState>())
{
}

LabBenchCubit::~LabBenchCubit()
{
    closed_ = true;
    ++tickGeneration_;
}

Clock &LabBenchCubit::clock() const
{
    return actions_.clock ? *actions_.clock : Clock::system();
}

QDateTime LabBenchCubit::localNow() const
{
    return clock().now().toLocalTime();
}

void LabBenchCubit::emitState(LabBenchState next)
{
    if (closed_)
        return;
    state_ = std::make_shared<const LabBenchState>(std::move(next));
    emit stateChanged();
}

void LabBenchCubit::emitView()
{
    if (closed_)
        return;
    const QDateTime now = localNow();
    LabBenchState next;
    next.loading = false;
    next.view = labBenchView(cases_.value_or(QList<LabCase>()), names_, now);
    next.now = now;
    emitState(std::move(next));
}

void LabBenchCubit::start()
{
    if (closed_ || subscribed_)
        return;
    subscribed_ = true;
    try {
        casesWatch_ = actions_.activeLabCases().listen(
            [this](const QList<LabCase> &cases) {
                cases_ = cases;
                emitView();
            },
            [this](std::exception_ptr error) { onCasesError(error); });
    } catch (...) {
        onCasesError(std::current_exception());
    }
    try {
        namesWatch_ = actions_.allPatients().listen(
            [this](const QList<Patient> &patients) {
                QHash<QString, QString> names;
                for (const Patient &p : patients)
                    names.insert(p.id, p.firstName + QLatin1Char(' ') + p.lastName);
                names_ = std::move(names);
                if (cases_)
                    emitView();
            },
            [this](std::exception_ptr error) { onNamesError(error); });
    } catch (...) {
        onNamesError(std::current_exception());
    }
    armTick();
}

void LabBenchCubit::onCasesError(std::exception_ptr error)
{
    AppLogger::error(kTag, QStringLiteral("lab cases could not be read"), error);
    if (closed_ || cases_)
        return;
    LabBenchState next;
    next.loading = false;
    next.failed = true;
    next.now = localNow();
    emitState(std::move(next));
}

void LabBenchCubit::onNamesError(std::exception_ptr error)
{
    AppLogger::error(kTag, QStringLiteral("patient names unavailable"), error);
    if (closed_ || names_)
        return;
    names_ = QHash<QString, QString>();
    if (cases_)
        emitView();
}

void LabBenchCubit::armTick()
{
    if (closed_)
        return;
    fireAndForget(tickAfter(QPointer<LabBenchCubit>(this), ++tickGeneration_, durationToNextMinute(localNow())), kTag,
                  QStringLiteral("tick"));
}

QCoro::Task<> LabBenchCubit::tickAfter(QPointer<LabBenchCubit> self, int generation, std::chrono::milliseconds wait)
{
    auto pause = self->clock().sleep(wait);
    co_await std::move(pause);
    if (!self || self->closed_ || generation != self->tickGeneration_)
        co_return;
    self->tick();
}

void LabBenchCubit::tick()
{
    if (closed_)
        return;
    if (cases_)
        emitView();
    armTick();
}

QCoro::Task<> LabBenchCubit::stop()
{
    ++tickGeneration_;
    // both watches end before anything listens again
    casesWatch_.cancel();
    namesWatch_.cancel();
    subscribed_ = false;
    cases_.reset();
    co_return;
}

QCoro::Task<> LabBenchCubit::retry()
{
    if (closed_)
        co_return;
    QPointer<LabBenchCubit> self(this);
    auto stopping = stop();
    co_await std::move(stopping);
    if (!self || self->closed_)
        co_return;
    self->emitState(LabBenchState());
    self->start();
}

QCoro::Task<> LabBenchCubit::close()
{
    closed_ = true;
    auto stopping = stop();
    co_await std::move(stopping);
}

} // namespace orvik
