#pragma once

#include "domain/entities/patient.h"

#include <QList>

namespace orvik {

// The order of every patient list: last name, then first name, by their Persian sort keys, then id.
struct PatientOrder {
    static QList<Patient> sorted(const QList<Patient> &patients);
};

} // namespace orvik
