#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The clinic's shared settings, one row per clinic; its id is the clinic id, so it has no clinic_id.
const TableDef &clinicSettingsTable();

} // namespace orvik::db
