#pragma once

#include "core/async/clock.h"
#include "domain/access/doctor_scope.h"
#include "domain/ai/ai_findings.h"
#include "domain/chart/charted_record.h"
#include "domain/entities/clinical_record.h"
#include "presentation/features/chart/bloc/chart_write.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicalRecordRepository;
class LedgerRepository;
class PlanCompletionWriter;
class TreatmentPlanRepository;

// The tooth chart of one patient as one chart page shows it.
struct OdontogramState {
    bool loading = true;
    QList<ClinicalRecord> records; // live, by recorded date ascending
    std::optional<QList<ChartedRecord>> history; // every record, removed ones with their end
    std::optional<QString> filterStatus;
    std::optional<QDateTime> asOf; // none: today
    std::optional<QString> error; // of the records stream

    // The chart as it stood at `asOf` (the history's answer once it arrived), else the live records.
    QList<ClinicalRecord> asOfRecords() const;
    // The days the history menu offers, newest first.
    QList<QDate> historyDays() const;
    // The radiograph AI findings per tooth not yet on the chart (live or removed, condition in any case).
    QMap<int, QList<AiFinding>> unchartedAi(const std::optional<QMap<int, QList<AiFinding>>> &findings) const;

    bool operator==(const OdontogramState &other) const;
};

// What the holder writes through and asks; src/app fills it from the registry.
struct OdontogramStores {
    std::shared_ptr<ClinicalRecordRepository> records;
    std::shared_ptr<TreatmentPlanRepository> plans;
    std::shared_ptr<LedgerRepository> ledger; // read for the charges of completed lines
    // Completes and reopens plan lines, each with its charge and stock as one write.
    std::shared_ptr<PlanCompletionWriter> completions;
    // An owner or manager, who may take a completion charge off the bill. Default: the clinic session's.
    std::function<bool()> mayRemoveCharges;
    std::shared_ptr<ScopeDatabase> scopeDatabase; // none: the registry's
    Clock *clock = &Clock::system();
};

// The chart state holder of one chart page: watches the patient's records and history, shows a past day or
// one status, and runs every chart write through the guard with its plan line, charge and stock kept in step.
// What it needs to undo those follow-ups (lines completed, records superseded, findings retired) it remembers
// for its own life only.
class OdontogramCubit : public QObject {
    Q_OBJECT
public:
    OdontogramCubit(QString patientId, OdontogramStores stores, QObject *parent = nullptr);
    ~OdontogramCubit() override;

    const OdontogramState &state() const;
    const QString &patientId() const;

    // Starts (or restarts) watching; the constructor calls it once.
    void load();
    void viewAsOf(std::optional<QDateTime> moment);
    void setFilter(std::optional<QString> status);
    // Stops watching; later emissions and local applies are dropped.
    void close();

    // The latest version of a record that status changes may have replaced.
    ClinicalRecord currentRecord(const ClinicalRecord &record) const;

    QCoro::Task<ChartWriteOutcome> applyQuickChart(QString conditionCode, QString status, QString surfaceId, int tooth);
    QCoro::Task<ChartWriteOutcome> addCondition(QString conditionCode, QString status, QString surfaceId, int tooth);
    QCoro::Task<ChartWriteOutcome> setFindingStatus(ClinicalRecord record, QString status);
    QCoro::Task<ChartWriteOutcome> updateFinding(ClinicalRecord record, QString conditionCode, QString status,
                                                 QString surfaceId);
    QCoro::Task<ChartWriteOutcome> deleteRecord(QString recordId);
    QCoro::Task<ChartWriteOutcome> restore(ClinicalRecord record);

    // Whether a write holds the slot ("16/O") now.
    bool writing(const QString &slot) const;

    class Core;

signals:
    void stateChanged();

private:
    std::shared_ptr<Core> core_;
};

} // namespace orvik
