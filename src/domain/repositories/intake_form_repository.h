#pragma once

#include "domain/entities/intake_form.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

namespace orvik {

// The patients' medical intakes.
class IntakeFormRepository {
public:
    virtual ~IntakeFormRepository() = default;
    // The intake that counts for prescribing, chosen and merged from the patient's live intakes
    // (intakeForSafety); none when the patient has none. A failing read throws.
    virtual QCoro::Task<std::optional<IntakeForm>> getLatestForPatient(QString patientId) = 0;
};

} // namespace orvik
