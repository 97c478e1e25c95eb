#include "domain/access/doctor_scope.h"

#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "domain/access/permissions.h"

namespace orvik {

std::shared_ptr<ScopeDatabase> registeredScopeDatabase()
{
    if (!sl().isRegistered<ScopeDatabase>())
        return nullptr;
    return sl().get<ScopeDatabase>();
}

bool narrowedByDoctorScope()
{
    return !Permissions::can(Capability::clinicalChartWrite)
        && Permissions::can(Capability::clinicalChartWrite, {.ignoreScope = true});
}

QCoro::Task<QStringList> patientAppointmentProviders(std::shared_ptr<ScopeDatabase> db, QString clinicId,
                                                     QString patientId)
{
    if (!db)
        throw StateError(QStringLiteral("no local database for the doctor scope check"));
    QVariantList args{patientId, clinicId};
    const QVariantList values = co_await db->firstColumn(kPatientAppointmentProvidersSql, std::move(args));
    QStringList ids;
    for (const QVariant &v : values)
        if (v.isValid() && !v.isNull())
            ids.append(v.toString());
    co_return ids;
}

bool doctorScopeIncludes(const std::function<bool(const std::optional<QString> &)> &test, const QStringList &providerIds)
{
    if (test(std::nullopt))
        return true;
    for (const QString &id : providerIds) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty() && test(trimmed))
            return true;
    }
    return false;
}

QCoro::Task<bool> patientInDoctorScope(Capability capability, std::optional<QString> clinicId,
                                       std::shared_ptr<ScopeDatabase> db, QString patientId)
{
    if (Permissions::can(capability))
        co_return true;
    if (!Permissions::can(capability, {.ignoreScope = true}))
        co_return false;
    const QString clinic = clinicId.value_or(Permissions::current().clinicId);
    const QStringList providers = co_await patientAppointmentProviders(std::move(db), clinic, std::move(patientId));
    // the session may have changed while the read ran: each check reads it as it is now
    co_return doctorScopeIncludes(
        [capability](const std::optional<QString> &id) {
            return Permissions::can(capability, {.ignoreScope = false, .providerId = id});
        },
        providers);
}

QCoro::Task<std::optional<DoctorScopeRefused>> clinicalScopeRefusal(QString patientId, std::optional<QString> clinicId,
                                                                    std::shared_ptr<ScopeDatabase> db)
{
    if (!narrowedByDoctorScope())
        co_return std::nullopt;
    const auto database = db ? db : registeredScopeDatabase();
    if (!database)
        co_return std::nullopt;
    std::exception_ptr failure;
    try {
        const bool inScope = co_await patientInDoctorScope(Capability::clinicalChartWrite, std::move(clinicId),
                                                           database, std::move(patientId));
        if (inScope)
            co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        AppLogger::info(QStringLiteral("DoctorScope"), QStringLiteral("scope check failed: ") + errorText(failure));
    co_return DoctorScopeRefused();
}

} // namespace orvik
