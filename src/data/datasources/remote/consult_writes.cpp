#include "data/datasources/remote/consult_writes.h"

#include "core/logging/app_support_dir.h"
#include "data/datasources/remote/safe_extension.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace orvik {

QCoro::Task<> assertMayWriteConsult(QString patientId, ConsultWriteAccess access)
{
    if (!access.mayWriteChart || !access.mayWriteChart())
        throw ChartWriteRefused(ChartWriteRefusal::noPermission);
    if (!access.scopeRefusal)
        co_return;
    auto check = access.scopeRefusal(patientId);
    const std::optional<DoctorScopeRefused> refusal = co_await std::move(check);
    if (refusal)
        throw *refusal;
}

QCoro::Task<bool> mayWriteConsult(QString patientId, ConsultWriteAccess access)
{
    bool refused = false;
    try {
        auto check = assertMayWriteConsult(std::move(patientId), std::move(access));
        co_await std::move(check);
    } catch (const ChartWriteRefused &) {
        refused = true;
    }
    co_return !refused;
}

QCoro::Task<ConsultPassResult> consultPass(std::function<QCoro::Task<QString>()> answer)
{
    ConsultPassResult result;
    try {
        auto task = answer();
        result.text = co_await std::move(task);
    } catch (...) {
        result.error = std::current_exception();
        co_return result;
    }
    result.data = tryParseCompleteAiConsult(*result.text);
    if (!result.data)
        result.error = std::make_exception_ptr(nonAnswerFailure());
    co_return result;
}

QCoro::Task<QString> keepConsultImageLocally(QByteArray bytes, QString extension)
{
    const QString base = co_await AppSupportDir::get();
    const QString folder = QDir(base).filePath(QStringLiteral("consult_images"));
    if (!QDir().mkpath(folder))
        throw AppException(QStringLiteral("Could not create ") + folder);
    const QString path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.')
                                               + safeFileExtension(extension));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw AppException(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    file.close();
    co_return path;
}

AiAnalysisException nonAnswerFailure()
{
    return AiAnalysisException(QStringLiteral("The AI answer could not be read. Please try again."), AiErrorKind::unknown);
}

} // namespace orvik
