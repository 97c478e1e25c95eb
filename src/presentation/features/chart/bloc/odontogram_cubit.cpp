#include "presentation/features/chart/bloc/odontogram_cubit.h"

#include "core/errors/refusals.h"
#include "data/local/session/clinic_session.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/use_cases/chart/tooth_chart.h"
#include "presentation/features/chart/bloc/odontogram_core.h"

#include <QSet>

namespace orvik {

namespace {
bool sameRecord(const ClinicalRecord &a, const ClinicalRecord &b)
{
    return a.id == b.id && a.patientId == b.patientId && a.toothNumber == b.toothNumber && a.surfaceId == b.surfaceId
        && a.conditionCode == b.conditionCode && a.status == b.status && a.dateRecorded == b.dateRecorded
        && a.notes == b.notes && a.createdBy == b.createdBy && a.establishedAt == b.establishedAt;
}

bool sameRecords(const QList<ClinicalRecord> &a, const QList<ClinicalRecord> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRecord);
}

bool sameHistory(const std::optional<QList<ChartedRecord>> &a, const std::optional<QList<ChartedRecord>> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return std::equal(a->begin(), a->end(), b->begin(), b->end(), [](const ChartedRecord &x, const ChartedRecord &y) {
        return x.removedAt == y.removedAt && sameRecord(x.record, y.record);
    });
}

QString aiKey(int tooth, const QString &condition)
{
    return QString::number(tooth) + QLatin1Char('/') + condition.toUpper();
}

} // namespace

// --- the state ---

QList<ClinicalRecord> OdontogramState::asOfRecords() const
{
    if (!asOf)
        return records;
    if (history)
        return ToothChart::historyAsOf(*history, *asOf);
    return ToothChart::recordsAsOf(records, *asOf);
}

QList<QDate> OdontogramState::historyDays() const
{
    if (!history || history->isEmpty())
        return ToothChart::chartedDays(records);
    return ToothChart::historyDays(*history);
}

QMap<int, QList<AiFinding>>
OdontogramState::unchartedAi(const std::optional<QMap<int, QList<AiFinding>>> &findings) const
{
    QMap<int, QList<AiFinding>> out;
    if (!findings)
        return out;
    QSet<QString> charted;
    for (const ClinicalRecord &r : records)
        charted.insert(aiKey(r.toothNumber, r.conditionCode));
    if (history)
        for (const ChartedRecord &c : *history)
            charted.insert(aiKey(c.record.toothNumber, c.record.conditionCode));
    for (auto it = findings->cbegin(); it != findings->cend(); ++it) {
        QList<AiFinding> left;
        for (const AiFinding &f : it.value())
            if (!charted.contains(aiKey(it.key(), f.condition)))
                left << f;
        if (!left.isEmpty())
            out.insert(it.key(), left);
    }
    return out;
}

bool OdontogramState::operator==(const OdontogramState &other) const
{
    return loading == other.loading && filterStatus == other.filterStatus && asOf == other.asOf
        && error == other.error && sameRecords(records, other.records) && sameHistory(history, other.history);
}

// --- the core ---

OdontogramCubit::Core::Core(QString patient, OdontogramStores s)
    : patientId(std::move(patient)), stores(std::move(s)), guard(stores.scopeDatabase)
{
    if (!stores.mayRemoveCharges)
        stores.mayRemoveCharges = [] { return ClinicSession::instance().isAdmin(); };
    if (!stores.clock)
        stores.clock = &Clock::system();
}

void OdontogramCubit::Core::emitState(OdontogramState next)
{
    if (ended || next == state)
        return;
    state = std::move(next);
    if (owner)
        emit owner->stateChanged();
}

void OdontogramCubit::Core::applyLocal(const std::optional<QString> &removedId,
                                       const std::optional<ClinicalRecord> &saved)
{
    if (ended)
        return;
    OdontogramState next = state;
    if (removedId)
        next.records.removeIf([&](const ClinicalRecord &r) { return r.id == *removedId; });
    if (saved) {
        bool placed = false;
        for (ClinicalRecord &r : next.records) {
            if (r.id == saved->id) {
                r = *saved;
                placed = true;
            }
        }
        if (!placed)
            next.records << *saved;
    }
    emitState(std::move(next));
}

QString OdontogramCubit::Core::currentId(const QString &id) const
{
    QString current = id;
    QSet<QString> seen{current};
    while (superseded.contains(current)) {
        const QString next = superseded.value(current);
        if (seen.contains(next))
            break;
        seen.insert(next);
        current = next;
    }
    return current;
}

std::optional<ClinicalRecord> OdontogramCubit::Core::liveRecord(const QString &id) const
{
    for (auto it = state.records.crbegin(); it != state.records.crend(); ++it)
        if (it->id == id)
            return *it;
    return std::nullopt;
}

ClinicalRecord OdontogramCubit::Core::currentRecord(const ClinicalRecord &record) const
{
    return liveRecord(currentId(record.id)).value_or(record);
}

bool OdontogramCubit::Core::mayRemoveCharges() const
{
    return stores.mayRemoveCharges();
}

QDateTime OdontogramCubit::Core::now() const
{
    return stores.clock->now().toLocalTime();
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::Core::guarded(QStringList slotKeys, ChartWriteSlots::Action action)
{
    auto self = shared_from_this();
    // a chart shown as of a past day is read only, whoever looks at it
    std::exception_ptr refusal = state.asOf ? std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::history))
                                            : chartWriteBlocker();
    auto running = guard.run(patientId, refusal, std::move(slotKeys), std::move(action));
    co_return co_await std::move(running);
}

// --- the holder ---

OdontogramCubit::OdontogramCubit(QString patientId, OdontogramStores stores, QObject *parent)
    : QObject(parent), core_(std::make_shared<Core>(std::move(patientId), std::move(stores)))
{
    core_->owner = this;
    load();
}

OdontogramCubit::~OdontogramCubit()
{
    close();
}

const OdontogramState &OdontogramCubit::state() const
{
    return core_->state;
}

const QString &OdontogramCubit::patientId() const
{
    return core_->patientId;
}

void OdontogramCubit::load()
{
    Core &c = *core_;
    if (c.ended)
        return;
    OdontogramState next = c.state;
    // a reload keeps the chart on screen
    if (next.records.isEmpty())
        next.loading = true;
    next.error.reset();
    c.emitState(std::move(next));

    std::weak_ptr<Core> weak = core_;
    c.recordsWatch.cancel();
    c.recordsWatch = c.stores.records->watchRecordsForPatient(c.patientId)
                         .listen(
                             [weak](const QList<ClinicalRecord> &records) {
                                 auto core = weak.lock();
                                 if (!core || core->ended)
                                     return;
                                 OdontogramState s = core->state;
                                 s.records = records;
                                 s.loading = false;
                                 core->emitState(std::move(s));
                             },
                             [weak](std::exception_ptr error) {
                                 auto core = weak.lock();
                                 if (!core || core->ended)
                                     return;
                                 OdontogramState s = core->state;
                                 s.loading = false;
                                 s.error = errorText(error);
                                 core->emitState(std::move(s));
                             });
    c.historyWatch.cancel();
    c.historyWatch = c.stores.records->watchRecordHistoryForPatient(c.patientId)
                         .listen(
                             [weak](const QList<ChartedRecord> &history) {
                                 auto core = weak.lock();
                                 if (!core || core->ended)
                                     return;
                                 OdontogramState s = core->state;
                                 s.history = history;
                                 core->emitState(std::move(s));
                             },
                             // the history is an extra: while it fails the chart reads the live records
                             [](std::exception_ptr) {});
}

void OdontogramCubit::viewAsOf(std::optional<QDateTime> moment)
{
    OdontogramState next = core_->state;
    next.asOf = std::move(moment);
    core_->emitState(std::move(next));
}

void OdontogramCubit::setFilter(std::optional<QString> status)
{
    OdontogramState next = core_->state;
    next.filterStatus = std::move(status);
    core_->emitState(std::move(next));
}

void OdontogramCubit::close()
{
    core_->recordsWatch.cancel();
    core_->historyWatch.cancel();
    core_->ended = true;
}

ClinicalRecord OdontogramCubit::currentRecord(const ClinicalRecord &record) const
{
    return core_->currentRecord(record);
}

bool OdontogramCubit::writing(const QString &slot) const
{
    return core_->guard.inFlight(slot);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::applyQuickChart(QString conditionCode, QString status,
                                                                QString surfaceId, int tooth)
{
    std::shared_ptr<Core> core = core_;
    ChartWriteSlots::Action action = [core, conditionCode, status, surfaceId, tooth] {
        return core->quickCharting(conditionCode, status, surfaceId, tooth);
    };
    QStringList slotKeys{chartSurfaceSlot(tooth, surfaceId)};
    auto running = core->guarded(std::move(slotKeys), std::move(action));
    co_return co_await std::move(running);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::addCondition(QString conditionCode, QString status,
                                                             QString surfaceId, int tooth)
{
    std::shared_ptr<Core> core = core_;
    ChartWriteSlots::Action action = [core, conditionCode, status, surfaceId, tooth] {
        return core->adding(conditionCode, status, surfaceId, tooth);
    };
    QStringList slotKeys{chartSurfaceSlot(tooth, surfaceId)};
    auto running = core->guarded(std::move(slotKeys), std::move(action));
    co_return co_await std::move(running);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::setFindingStatus(ClinicalRecord record, QString status)
{
    std::shared_ptr<Core> core = core_;
    const ClinicalRecord current = core->currentRecord(record);
    ChartWriteSlots::Action action = [core, current, status] {
        return core->statusChange(core->currentRecord(current), status, std::nullopt, false);
    };
    QStringList slotKeys{chartSurfaceSlot(current.toothNumber, current.surfaceId)};
    auto running = core->guarded(std::move(slotKeys), std::move(action));
    co_return co_await std::move(running);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::updateFinding(ClinicalRecord record, QString conditionCode,
                                                              QString status, QString surfaceId)
{
    std::shared_ptr<Core> core = core_;
    const ClinicalRecord current = core->currentRecord(record);
    ChartWriteSlots::Action action = [core, current, conditionCode, status, surfaceId] {
        return core->updating(current, conditionCode, status, surfaceId);
    };
    QStringList slotKeys{chartSurfaceSlot(current.toothNumber, current.surfaceId),
                         chartSurfaceSlot(current.toothNumber, surfaceId)};
    auto running = core->guarded(std::move(slotKeys), std::move(action));
    co_return co_await std::move(running);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::deleteRecord(QString recordId)
{
    std::shared_ptr<Core> core = core_;
    const QString id = core->currentId(recordId);
    const std::optional<ClinicalRecord> record = core->liveRecord(id);
    ChartWriteSlots::Action action = [core, record] { return core->removal(record); };
    const QString slot = record ? chartSurfaceSlot(record->toothNumber, record->surfaceId) : chartRecordSlot(id);
    QStringList slotKeys{slot};
    auto running = core->guarded(std::move(slotKeys), std::move(action));
    co_return co_await std::move(running);
}

QCoro::Task<ChartWriteOutcome> OdontogramCubit::restore(ClinicalRecord record)
{
    std::shared_ptr<Core> core = core_;
    ChartWriteSlots::Action action = [core, record] { return core->restoring(record); };
    QStringList slotKeys{chartSurfaceSlot(record.toothNumber, record.surfaceId)};
    auto running = core->guarded(std::move(slotKeys), std::move(action));
    co_return co_await std::move(running);
}

} // namespace orvik
