#pragma once

#include "core/errors/ai_error.h"
#include "domain/entities/patient_ai_context.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the AI summary reads and calls; src/app fills it, tests give a fake scribe.
struct PatientSummaryServices {
    std::function<QString()> clinicId;
    std::function<QString()> userId; // empty when none
    std::function<QCoro::Task<PatientAiContext>(QString patientId, bool persian)> context;
    // The reply of the generative model to the prompt, for the job "summary".
    std::function<QCoro::Task<QString>(QString prompt)> draft;
    // Whether the summary tool is offered (the fixed availability list unless a test says otherwise).
    std::function<bool()> available;
};

enum class PatientSummaryPhase { reading, nothingOnFile, ready, generating, done, failed };

struct PatientSummaryState {
    PatientSummaryPhase phase = PatientSummaryPhase::reading;
    std::optional<QString> prompt;
    std::optional<QString> summary;
    std::exception_ptr error;
    std::optional<AiErrorKind> errorKind; // none for a failure while reading
    bool operator==(const PatientSummaryState &) const = default;
};

// The holder of one summary sheet. The last summary of every key ("clinic|user|patient") and the generation
// running for it are kept for the life of the process and shared by every sheet: reopening an unchanged
// patient shows the summary without asking again, and a second request for a key joins the running one.
// A generation goes on when its sheet closes and lands in the table. Widget-free; UI thread only.
class PatientSummaryCubit : public QObject {
    Q_OBJECT
public:
    PatientSummaryCubit(QString patientId, bool persian, PatientSummaryServices services, QObject *parent = nullptr);

    const PatientSummaryState &state() const { return state_; }
    QString key() const { return key_; }

    // Gathers the context and decides the phase; again after a failed read.
    QCoro::Task<> read();
    // "Generate", "Regenerate" and a retry after an AI failure: only with a prompt and not while generating.
    QCoro::Task<> generate();
    // Reads again after a read failure, generates again after an AI failure.
    QCoro::Task<> retry();

    // How many generations this process started for the key (the AI calls made).
    static int generationsStarted(const QString &key);

signals:
    void stateChanged();

private:
    QCoro::Task<> waitFor(QString prompt);
    void emitState(PatientSummaryState next);

    QString patientId_;
    bool persian_;
    PatientSummaryServices services_;
    QString key_;
    PatientSummaryState state_;
};

} // namespace orvik
