#pragma once

#include "core/errors/app_exception.h"
#include "domain/access/doctor_scope.h"
#include "domain/entities/clinical_record.h"
#include "domain/use_cases/inventory/material_consumption.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

// Every change of a tooth chart passes one guard and ends in one typed outcome. The perio chart, the plan
// screens and the AI findings sheet use the same guard and its notices (chart_write_notices.h).
namespace orvik {

enum class ChartWriteKind { saved, unchanged, busy, refused, failed };

struct ChartWriteOutcome {
    ChartWriteKind kind = ChartWriteKind::unchanged;
    // refused: the refusal (WriteBlockedException, ChartWriteRefused, DoctorScopeRefused); failed: what was thrown
    std::exception_ptr error;
    std::optional<ClinicalRecord> record; // now on the chart
    std::optional<ClinicalRecord> removed; // taken off by this write; the user may put it back
    std::optional<ClinicalRecord> replaced; // superseded by a status change
    QList<ClinicalRecord> retired; // taken off or put back because a completed treatment covers them
    std::optional<QString> completedItemId;
    std::optional<QString> reopenedItemId;
    // the follow-up on plan, bill, stock or retired records failed; the chart change itself stands
    std::exception_ptr planError;
    std::optional<MaterialTake> take;

    bool succeeded() const { return kind == ChartWriteKind::saved || kind == ChartWriteKind::unchanged; }

    static ChartWriteOutcome busy() { return ChartWriteOutcome{ChartWriteKind::busy}; }
    static ChartWriteOutcome refused(std::exception_ptr refusal);
    static ChartWriteOutcome failed(std::exception_ptr error);
    static ChartWriteOutcome unchanged(std::optional<ClinicalRecord> record);
    static ChartWriteOutcome saved(ClinicalRecord record);
};

// A completion charge only an owner or a manager may take off the bill; the text names the charge.
class ChargeVoidNeedsAdmin : public AppException {
public:
    explicit ChargeVoidNeedsAdmin(const QString &lineId);
    const QString &lineId() const { return lineId_; }

private:
    QString lineId_;
};

// Why the signed-in member may not change tooth charts on this device now, or null when they may: the
// device gate first, then the chart right (the doctor scope is asked per patient by the guarded write).
// Synchronous, no side effect; screens ask it again when Access::revision notifies.
std::exception_ptr chartWriteBlocker();

// The write slot of a tooth surface ("16/O", "16/WHOLE") and of a record the chart no longer shows.
QString chartSurfaceSlot(int tooth, const QString &surfaceId);
QString chartRecordSlot(const QString &recordId);

// The guarded write of one chart holder: refusal, one write per slot at a time, the doctor scope, and
// failures captured as outcomes. The slots in flight belong to the holder. UI thread.
class ChartWriteSlots {
public:
    using Action = std::function<QCoro::Task<ChartWriteOutcome>()>;

    // The doctor scope's database; none: the registry's.
    explicit ChartWriteSlots(std::shared_ptr<ScopeDatabase> scopeDatabase = nullptr);

    // `refusal` is the holder's own answer (a past date shown, else chartWriteBlocker). Never throws.
    QCoro::Task<ChartWriteOutcome> run(QString patientId, std::exception_ptr refusal, QStringList slotKeys,
                                       Action action);

    bool inFlight(const QString &slot) const { return inFlight_->contains(slot); }
    bool idle() const { return inFlight_->isEmpty(); }

private:
    std::shared_ptr<ScopeDatabase> scopeDatabase_;
    std::shared_ptr<QSet<QString>> inFlight_ = std::make_shared<QSet<QString>>();
};

} // namespace orvik
