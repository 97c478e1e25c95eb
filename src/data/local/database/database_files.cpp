#include "data/local/database/database_files.h"

#include <QFile>
#include <QFileInfo>

namespace orvik::db {

QStringList databaseCompanionFiles(const QString &path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

namespace {
bool removeIfThere(const QString &file)
{
    return !QFileInfo::exists(file) || QFile::remove(file);
}
} // namespace

bool removeDatabaseFiles(const QString &path)
{
    if (!removeCompanionFiles(path))
        return false;
    return removeIfThere(path);
}

bool removeCompanionFiles(const QString &path)
{
    bool ok = true;
    for (const QString &companion : databaseCompanionFiles(path))
        ok = removeIfThere(companion) && ok;
    return ok;
}

QCoro::Task<bool> truncateWriteAheadLog(SqlExecutor &database)
{
    try {
        auto checkpointing = database.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const ResultSet answer = co_await std::move(checkpointing);
        // (busy, log frames, checkpointed frames); busy 1 means a reader kept the log
        co_return !answer.isEmpty() && answer.rows[0][0].toLongLong() == 0;
    } catch (...) {
        co_return false;
    }
}

} // namespace orvik::db
