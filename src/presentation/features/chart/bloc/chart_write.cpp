#include "presentation/features/chart/bloc/chart_write.h"

#include "core/errors/refusals.h"
#include "data/sync/sync_engine.h"
#include "domain/access/permissions.h"

namespace orvik {

ChartWriteOutcome ChartWriteOutcome::refused(std::exception_ptr refusal)
{
    ChartWriteOutcome o{ChartWriteKind::refused};
    o.error = std::move(refusal);
    return o;
}

ChartWriteOutcome ChartWriteOutcome::failed(std::exception_ptr error)
{
    ChartWriteOutcome o{ChartWriteKind::failed};
    o.error = std::move(error);
    return o;
}

ChartWriteOutcome ChartWriteOutcome::unchanged(std::optional<ClinicalRecord> record)
{
    ChartWriteOutcome o{ChartWriteKind::unchanged};
    o.record = std::move(record);
    return o;
}

ChartWriteOutcome ChartWriteOutcome::saved(ClinicalRecord record)
{
    ChartWriteOutcome o{ChartWriteKind::saved};
    o.record = std::move(record);
    return o;
}

ChargeVoidNeedsAdmin::ChargeVoidNeedsAdmin(const QString &lineId)
    : AppException(QStringLiteral("ChargeVoidNeedsAdmin: tp-") + lineId), lineId_(lineId)
{
}

std::exception_ptr chartWriteBlocker()
{
    if (SyncEngine::deviceGateDeniesWrites && SyncEngine::deviceGateDeniesWrites())
        return std::make_exception_ptr(WriteBlockedException());
    if (!Permissions::can(Capability::clinicalChartWrite, CanOptions{.ignoreScope = true}))
        return std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::noPermission));
    return nullptr;
}

QString chartSurfaceSlot(int tooth, const QString &surfaceId)
{
    return QString::number(tooth) + QLatin1Char('/') + surfaceId;
}

QString chartRecordSlot(const QString &recordId)
{
    return QStringLiteral("id:") + recordId;
}

ChartWriteSlots::ChartWriteSlots(std::shared_ptr<ScopeDatabase> scopeDatabase)
    : scopeDatabase_(std::move(scopeDatabase))
{
}

QCoro::Task<ChartWriteOutcome> ChartWriteSlots::run(QString patientId, std::exception_ptr refusal,
                                                    QStringList slotKeys, Action action)
{
    if (refusal)
        co_return ChartWriteOutcome::refused(refusal);
    slotKeys.removeDuplicates();
    for (const QString &slot : slotKeys)
        if (inFlight_->contains(slot))
            co_return ChartWriteOutcome::busy();
    // the set outlives the holder while a write of it still runs
    const std::shared_ptr<QSet<QString>> inFlight = inFlight_;
    for (const QString &slot : slotKeys)
        inFlight->insert(slot);
    ChartWriteOutcome outcome;
    try {
        std::optional<DoctorScopeRefused> scope;
        if (narrowedByDoctorScope()) {
            // a lookup that fails refuses too (and is logged there): a scoped member never writes a
            // chart nobody could confirm is theirs
            auto asking = clinicalScopeRefusal(patientId, std::nullopt, scopeDatabase_);
            scope = co_await std::move(asking);
        }
        if (scope) {
            outcome = ChartWriteOutcome::refused(std::make_exception_ptr(*scope));
        } else {
            auto acting = action();
            outcome = co_await std::move(acting);
        }
    } catch (...) {
        outcome = ChartWriteOutcome::failed(std::current_exception());
    }
    for (const QString &slot : slotKeys)
        inFlight->remove(slot);
    co_return outcome;
}

} // namespace orvik
