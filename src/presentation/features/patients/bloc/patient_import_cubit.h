#pragma once

#include "domain/entities/patient.h"
#include "domain/use_cases/front_desk/patient_import.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

enum class PatientImportStage { empty, working, review, importing, done };
enum class PatientImportFileError { unreadable, empty, noColumns };

struct PatientImportState {
    PatientImportStage stage = PatientImportStage::empty;
    QString fileName;
    QStringList headers;
    QList<QStringList> rows;
    PatientImportMapping mapping;
    ImportDateOrder dateOrder = ImportDateOrder::dayFirst;
    std::optional<PatientImportPlan> plan;
    std::optional<PatientImportFileError> fileError;
    int created = 0;
    int progress = 0;

    // Both names mapped and at least one ready row.
    bool canImport() const;
};

// What the import reads and writes: every stored patient, a patient's save and a new id. Filled in src/app.
struct PatientImportActions {
    std::function<QCoro::Task<QList<Patient>>()> storedPatients;
    std::function<QCoro::Task<>(Patient)> savePatient;
    std::function<QString()> newId;
    std::function<QDateTime()> now; // local time, once per run
};

// The CSV import behind "/patients/import": the file's header and rows, the guessed columns and date
// order, the plan against the stored patients (rebuilt on each change, the last to finish winning), and
// the run that saves the ready rows one at a time.
class PatientImportCubit : public QObject {
    Q_OBJECT
public:
    explicit PatientImportCubit(PatientImportActions actions, QObject *parent = nullptr);
    ~PatientImportCubit() override;

    const PatientImportState &state() const { return state_; }

    // Completes when the first plan is built or the file is refused; a failing read of the stored patients
    // reaches the caller.
    QCoro::Task<> loadCsv(QString text, QString fileName);
    // The file's bytes read strictly as UTF-8 (a leading byte-order mark dropped); other bytes are unreadable.
    QCoro::Task<> loadFile(QByteArray bytes, QString fileName);
    QCoro::Task<> setColumn(PatientImportField field, std::optional<int> column);
    QCoro::Task<> setDateOrder(ImportDateOrder order);
    // Only from the review with rows ready: a second call while it runs, or after it ended, imports nothing.
    QCoro::Task<> runImport();
    void reset();
    // The page is going: a rebuild in flight keeps nothing, a run stops after the row in hand.
    void close();

signals:
    void stateChanged();

private:
    static QCoro::Task<> rebuild(QPointer<PatientImportCubit> self);
    void emitState(PatientImportState next);

    PatientImportActions actions_;
    PatientImportState state_;
    bool closed_ = false;
};

} // namespace orvik
