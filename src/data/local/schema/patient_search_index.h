#pragma once

#include "data/local/database/sqlite_connection.h"

namespace orvik::db {

// The patients' search keys beside the synced table, kept on this device only: per patient the folded
// names, the phone forms, the national id's digits and the Persian sort keys of the last name, the first
// name and the id, in sort order. Triggers on the patients table keep it in the statement that changes a
// patient, whoever writes it (a store, the pull, a seat's scoping, a wipe), and note the changed id for the
// announcement of the commit.
inline constexpr auto kPatientSearchTable = "patient_search";

// The table, its id index and the triggers, each only when missing.
void createPatientSearchIndex(SqliteConnection &connection);
// The keys of every stored patient written afresh (a file from before the index, or a repair).
void fillPatientSearchIndex(SqliteConnection &connection);

} // namespace orvik::db
