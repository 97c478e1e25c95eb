#include "data/datasources/remote/consult_writes.h"

#include "core/logging/app_support_dir.h"
#include "data/datasources/remote/safe_extension.h"
#include "data/local/database/app_scope_database.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/permissions.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace orvik {

QCoro::Task<> assertMayWriteConsult(QString patientId, std::shared_ptr<db::AppDatabase> database,
                                    const ClinicSession &session)
{
    CanOptions anyPatient;
    anyPatient.ignoreScope = true;
    if (!Permissions::can(Capability::clinicalChartWrite, anyPatient))
        throw ChartWriteRefused(ChartWriteRefusal::noPermission);
    const std::optional<QString> clinicId = session.clinicId;
    std::shared_ptr<ScopeDatabase> scope;
    if (database)
        scope = std::make_shared<AppScopeDatabase>([database] { return database; });
    // a check that fails comes back as the refusal: no write on a scope nobody could confirm
    auto checking = clinicalScopeRefusal(std::move(patientId), clinicId, std::move(scope));
    const std::optional<DoctorScopeRefused> refusal = co_await std::move(checking);
    if (refusal)
        throw *refusal;
}

QCoro::Task<bool> mayWriteConsult(QString patientId, std::shared_ptr<db::AppDatabase> database,
                                  const ClinicSession &session)
{
    bool refused = false;
    try {
        auto check = assertMayWriteConsult(std::move(patientId), std::move(database), session);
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
    return AiAnalysisException(QStringLiteral("The AI answer could not be read. Please try again."),
                               AiErrorKind::unknown);
}

} // namespace orvik
