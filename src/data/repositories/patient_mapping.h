#pragma once

#include "data/local/table/companion.h"
#include "data/local/table/table_row.h"
#include "domain/entities/patient.h"

namespace orvik::patient_mapping {

Patient toEntity(const db::TableRow &row);
// Every column of the patient with its status normalised and the clinic; updated_at and deleted are
// stamped by the write.
db::Companion companionOf(const Patient &patient, const QString &clinicId);

Family familyOf(const db::TableRow &row);
db::Companion companionOf(const Family &family, const QString &clinicId);

} // namespace orvik::patient_mapping
