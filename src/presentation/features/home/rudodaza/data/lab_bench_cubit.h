#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "domain/entities/lab_case.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/lab/lab_case_status.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

struct LabBenchRow {
    LabCase labCase;
    std::optional<QString> patientName; // "" before any name list; none when the patient is not known
    bool overdue = false;
    bool dueToday = false;
};

struct LabBenchView {
    QList<LabBenchRow> rows; // work-queue order
    LabQueueStats stats;
};

// Compared by identity: every emission notifies the page.
struct LabBenchState {
    bool loading = true; // no cases received yet
    bool failed = false; // reading the cases failed before any list
    LabBenchView view;
    std::optional<QDateTime> now; // when the view was built
};

// What the bench reads: the clinic's active lab cases, its patients (for the names) and the clock.
struct LabBenchActions {
    std::function<Stream<QList<LabCase>>()> activeLabCases;
    std::function<Stream<QList<Patient>>()> allPatients;
    Clock *clock = nullptr; // the system clock when none
};

// Pure: the rows in work-queue order with their names and flags, and the counts, at `now` (local time).
LabBenchView labBenchView(const QList<LabCase> &cases, const std::optional<QHash<QString, QString>> &names,
                          const QDateTime &now);

// The lab member's home: the active lab cases followed live, re-evaluated on every whole minute.
class LabBenchCubit : public QObject {
    Q_OBJECT
public:
    explicit LabBenchCubit(LabBenchActions actions, QObject *parent = nullptr);
    ~LabBenchCubit() override;

    std::shared_ptr<const LabBenchState> state() const { return state_; }
    void start();
    QCoro::Task<> retry();
    void tick();
    QCoro::Task<> close();
    bool closed() const { return closed_; }

signals:
    void stateChanged();

private:
    void emitState(LabBenchState next);
    void emitView();
    void armTick();
    QCoro::Task<> stop();
    void onCasesError(std::exception_ptr error);
    void onNamesError(std::exception_ptr error);
    QDateTime localNow() const;
    Clock &clock() const;
    static QCoro::Task<> tickAfter(QPointer<LabBenchCubit> self, int generation, std::chrono::milliseconds wait);

    LabBenchActions actions_;
    std::shared_ptr<const LabBenchState> state_;
    bool closed_ = false;
    bool subscribed_ = false;
    int tickGeneration_ = 0;
    std::optional<QList<LabCase>> cases_;
    std::optional<QHash<QString, QString>> names_;
    Subscription casesWatch_;
    Subscription namesWatch_;
};

} // namespace orvik
