#pragma once

#include "data/local/table/table_def.h"

namespace orvik::db {

// Which members (assistants) work for which doctors; rows come only from the backend.
const TableDef &memberDoctorLinksTable();

} // namespace orvik::db
