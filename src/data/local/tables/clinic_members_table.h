#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// The device's mirror of the clinic's team; rows come only from the backend.
const TableDef &clinicMembersTable();

} // namespace orvik::db
