#pragma once

// The inside of OdontogramCubit, shared by its sources: the state, the stores, the guard's slots and the
// memories. Coroutines hold the core alive, so a write that outlives its page still finishes its steps.

#include "core/async/stream.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/treatment_plan.h"
#include "domain/repositories/plan_completion_writer.h"
#include "presentation/features/chart/bloc/odontogram_cubit.h"

#include <QHash>
#include <QPointer>

namespace orvik {

class OdontogramCubit::Core : public std::enable_shared_from_this<OdontogramCubit::Core> {
public:
    Core(QString patientId, OdontogramStores stores);

    // The completed plan line that a completed record closed, with its charge when it is on the bill.
    struct ClosedLine {
        TreatmentPlanItem line;
        std::optional<LedgerEntry> charge;
    };
    struct CompletedLine {
        QString itemId;
        QString priorStatus;
    };
    // A line this holder completed, with what its completion took from stock.
    struct CompletedWork {
        QString lineId;
        MaterialTake take;
    };

    QString patientId;
    OdontogramStores stores;
    OdontogramState state;
    QPointer<OdontogramCubit> owner;
    bool ended = false;
    Subscription recordsWatch;
    Subscription historyWatch;
    ChartWriteSlots guard;

    // memories, for the life of the holder
    QHash<QString, CompletedLine> completedLines; // record id -> line it completed
    QHash<QString, QString> superseded; // old record id -> the id that replaced it
    QHash<QString, QString> reopenedByRemoval; // removed record id -> line its removal reopened
    QHash<QString, QList<ClinicalRecord>> retiredBy; // record id -> records it took off the chart
    QHash<QString, QList<ClinicalRecord>> putBackByRemoval; // removed record id -> records its removal put back

    void emitState(OdontogramState next);
    // The saved record replaces the one of its id, or is appended; the removed id leaves.
    void applyLocal(const std::optional<QString> &removedId, const std::optional<ClinicalRecord> &saved);
    QString currentId(const QString &id) const;
    std::optional<ClinicalRecord> liveRecord(const QString &id) const;
    ClinicalRecord currentRecord(const ClinicalRecord &record) const;
    bool mayRemoveCharges() const;
    QDateTime now() const;

    QCoro::Task<ChartWriteOutcome> guarded(QStringList slotKeys, ChartWriteSlots::Action action);

    // steps shared by the writes
    QCoro::Task<QList<TreatmentPlanItem>> planItems();
    QCoro::Task<std::optional<ClosedLine>> closedLineOf(ClinicalRecord record, QList<TreatmentPlanItem> items);
    QCoro::Task<QString> reopenLine(ClinicalRecord record, ClosedLine closed);
    QCoro::Task<std::optional<CompletedWork>> completeMatchingLine(ClinicalRecord record);
    QCoro::Task<MaterialTake> completeLine(ClinicalRecord record, TreatmentPlanItem line);
    QCoro::Task<QList<ClinicalRecord>> retireTreatedFindings(ClinicalRecord completed);
    QCoro::Task<QList<ClinicalRecord>> retireList(QString recordId, QList<ClinicalRecord> records);
    QCoro::Task<QList<ClinicalRecord>> putBackRetired(QString recordId);

    // the writes, run inside the guard
    QCoro::Task<ChartWriteOutcome> statusChange(ClinicalRecord record, QString status,
                                                std::optional<ClinicalRecord> edited, bool workDoneFlag);
    QCoro::Task<ChartWriteOutcome> removal(std::optional<ClinicalRecord> record);
    QCoro::Task<ChartWriteOutcome> restoring(ClinicalRecord record);
    QCoro::Task<ChartWriteOutcome> updating(ClinicalRecord record, QString conditionCode, QString status,
                                            QString surfaceId);
    QCoro::Task<ChartWriteOutcome> correction(ClinicalRecord record, ClinicalRecord edited);
    QCoro::Task<ChartWriteOutcome> quickCharting(QString conditionCode, QString status, QString surfaceId, int tooth);
    QCoro::Task<ChartWriteOutcome> adding(QString conditionCode, QString status, QString surfaceId, int tooth);
    QCoro::Task<ChartWriteOutcome> addRecord(int tooth, QString surfaceId, QString conditionCode, QString status);

    // the records the tooth's drawing shows with exactly this tooth, surface, condition and status
    QList<ClinicalRecord> shownTwins(int tooth, const QString &surfaceId, const QString &conditionCode,
                                     const QString &status) const;
    // planned (or in progress, for a completion) work of the slot that the requested status advances
    std::optional<ClinicalRecord> openTwin(int tooth, const QString &surfaceId, const QString &conditionCode,
                                           const QString &status) const;
    std::optional<ClinicalRecord> pendingTreatmentOf(const ClinicalRecord &finding) const;
};

} // namespace orvik
