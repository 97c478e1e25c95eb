#pragma once

#include "core/errors/ai_error.h"
#include "core/errors/refusals.h"
#include "domain/ai/ai_consult.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicSession;
namespace db {
class AppDatabase;
}

// One consult pass: the parsed consult, or the failure; the raw answer text when one came.
struct ConsultPassResult {
    std::optional<AiConsultData> data;
    std::exception_ptr error;
    std::optional<QString> text;
};

// Completes when the signed-in member may write a consult for the patient: chart writing (doctor scope
// ignored), else ChartWriteRefused (noPermission); then the doctor scope for the patient in the session's
// clinic over the given database, else DoctorScopeRefused. A scope check that fails refuses.
QCoro::Task<> assertMayWriteConsult(QString patientId, std::shared_ptr<db::AppDatabase> database,
                                    const ClinicSession &session);
// False for a ChartWriteRefused; any other error propagates.
QCoro::Task<bool> mayWriteConsult(QString patientId, std::shared_ptr<db::AppDatabase> database,
                                  const ClinicSession &session);

// Runs the operation and reads its answer strictly. Never throws.
QCoro::Task<ConsultPassResult> consultPass(std::function<QCoro::Task<QString>()> answer);

// Writes the bytes to "consult_images" under the application-support folder (a new random name with a safe
// extension) and answers the file's path. File-system failures propagate.
QCoro::Task<QString> keepConsultImageLocally(QByteArray bytes, QString extension);

// The failure of an answer that is not a readable consult.
AiAnalysisException nonAnswerFailure();

} // namespace orvik
