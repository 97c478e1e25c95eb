#pragma once

#include "domain/entities/intake_form.h"

#include <QList>

#include <optional>

namespace orvik {

// The intake whose answers count for prescribing, from a patient's live intakes: the newest completed
// one (else the newest), with the allergy and medication answers, condition codes and yes-or-no
// answers of newer intakes merged into a copy of it. None for an empty list.
std::optional<IntakeForm> intakeForSafety(const QList<IntakeForm> &intakes);

} // namespace orvik
