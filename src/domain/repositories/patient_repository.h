#pragma once

#include "domain/entities/patient.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

namespace orvik {

// The clinic's patients.
class PatientRepository {
public:
    virtual ~PatientRepository() = default;
    // The live patient with this id (not deleted), or none. A failing read throws.
    virtual QCoro::Task<std::optional<Patient>> getPatientById(QString id) = 0;
};

} // namespace orvik
