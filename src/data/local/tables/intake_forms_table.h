#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// Patients' medical intakes entered or attached at the clinic.
const TableDef &intakeFormsTable();

} // namespace orvik::db
