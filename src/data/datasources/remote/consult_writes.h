#pragma once

#include "core/errors/ai_error.h"
#include "core/errors/refusals.h"
#include "domain/ai/ai_consult.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// One consult pass: the parsed consult, or the failure; the raw answer text when one came.
struct ConsultPassResult {
    std::optional<AiConsultData> data;
    std::exception_ptr error;
    std::optional<QString> text;
};

// The two checks a consult write passes, in this order: the chart-write capability (doctor scope ignored),
// then the doctor scope for the patient.
struct ConsultWriteAccess {
    std::function<bool()> mayWriteChart;
    std::function<QCoro::Task<std::optional<DoctorScopeRefused>>(QString patientId)> scopeRefusal;
};

// Completes when the user may write a consult for the patient; else throws ChartWriteRefused (noPermission)
// or the doctor-scope refusal.
QCoro::Task<> assertMayWriteConsult(QString patientId, ConsultWriteAccess access);
// False for a ChartWriteRefused; any other error propagates.
QCoro::Task<bool> mayWriteConsult(QString patientId, ConsultWriteAccess access);

// Runs the operation and reads its answer strictly. Never throws.
QCoro::Task<ConsultPassResult> consultPass(std::function<QCoro::Task<QString>()> answer);

// Writes the bytes to "consult_images" under the application-support folder (a new random name with a safe
// extension) and answers the file's path. File-system failures propagate.
QCoro::Task<QString> keepConsultImageLocally(QByteArray bytes, QString extension);

// The failure of an answer that is not a readable consult.
AiAnalysisException nonAnswerFailure();

} // namespace orvik
