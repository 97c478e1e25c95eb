#pragma once

#include "core/errors/app_exception.h"
#include "data/local/database/sqlite_connection.h"
#include "data/local/schema/schema.h"

namespace orvik::db {

// The file was written by a newer build; this build must not write over its schema.
class SchemaTooNewException : public AppException {
public:
    explicit SchemaTooNewException(int stored)
        : AppException(QStringLiteral("the local database has schema version %1, newer than this build's %2; "
                                      "update the application to open it")
                           .arg(stored)
                           .arg(kSchemaVersion)),
          stored_(stored)
    {
    }
    int storedVersion() const { return stored_; }

private:
    int stored_;
};

// The open step (on the database worker): reads user_version; 0 creates everything, an older version
// runs every upgrade step after it; then stores the current version. A newer version fails the open
// with DatabaseUnavailableException (cause SchemaTooNewException) and changes nothing.
void migrateSchema(SqliteConnection &connection);

// Every table, then every index, each only when missing.
void createSchema(SqliteConnection &connection);
// Steps from+1 .. current, each action committed as it completes; every action tolerates a repeat.
void upgradeSchema(SqliteConnection &connection, int from);

// ALTER TABLE ADD COLUMN with the column's declaration unless the table has it; true when it added it.
bool addColumnIfMissing(SqliteConnection &connection, const QString &table, const QString &column);
void createTableIfMissing(SqliteConnection &connection, const QString &table);

} // namespace orvik::db
