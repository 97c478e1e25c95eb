#pragma once

#include "core/errors/refusals.h"
#include "domain/access/capability.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The one local-database read the doctor scope needs, kept as an interface so the rule does not depend on
// the data layer. Start-up registers an adapter over the application database in the service registry.
class ScopeDatabase {
public:
    virtual ~ScopeDatabase() = default;
    // Runs a read with bound arguments; the first column of every row, in the database's order.
    virtual QCoro::Task<QVariantList> firstColumn(QString sql, QVariantList args) = 0;
};

// Every appointment counts, deleted and cancelled ones too: a booking once made puts the patient in scope.
inline const QString kPatientAppointmentProvidersSql =
    QStringLiteral("SELECT DISTINCT provider_id FROM \"appointments\" WHERE patient_id = ? AND clinic_id = ? AND "
                   "provider_id IS NOT NULL");

// The registry's database for the scope, or null.
std::shared_ptr<ScopeDatabase> registeredScopeDatabase();

// The signed-in member may write clinical records, but only for some patients (a scoped assistant).
bool narrowedByDoctorScope();

// The provider ids of the patient's appointments in the clinic.
QCoro::Task<QStringList> patientAppointmentProviders(std::shared_ptr<ScopeDatabase> db, QString clinicId,
                                                     QString patientId);

// True when the test passes with no provider, else when some trimmed, non-empty provider id passes it.
bool doctorScopeIncludes(const std::function<bool(const std::optional<QString> &)> &test, const QStringList &providerIds);

// Whether the signed-in member may use the capability for this patient: unscoped members yes, members
// without the capability no, a scoped one when the patient was ever booked with one of their doctors.
// The clinic id defaults to the session's. Throws when the database read fails.
QCoro::Task<bool> patientInDoctorScope(Capability capability, std::optional<QString> clinicId,
                                       std::shared_ptr<ScopeDatabase> db, QString patientId);

// The refusal a clinical write throws for a patient outside the member's doctor scope, or none.
// Without a database (none given, none registered) nothing is checked. A check that fails is logged and
// refuses: a write is never let through on a scope nobody could confirm.
QCoro::Task<std::optional<DoctorScopeRefused>> clinicalScopeRefusal(QString patientId,
                                                                    std::optional<QString> clinicId = std::nullopt,
                                                                    std::shared_ptr<ScopeDatabase> db = nullptr);

} // namespace orvik
