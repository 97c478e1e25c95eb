#pragma once

#include "core/prefs/preferences_store.h"
#include "data/local/database/sql_executor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Moves what an earlier version left in the Documents folder into the application-support folder and
// rewrites the file paths stored in the database and the preferences. Runs at every start and writes no
// marker: once everything has moved, later runs find nothing to do. Never stops start-up.
class AppStorageMigrator {
public:
    // Renames a file; the error's text when it could not.
    using Renamer = std::function<std::optional<QString>(const QString &from, const QString &to)>;

    static inline const QString kTag = QStringLiteral("Storage");
    static const QStringList &folders(); // in the order they move
    static const QStringList &pathTables(); // tables whose local_path is rewritten
    static inline const QString kWatchFolderKey = QStringLiteral("radiograph_watch_folder");

    AppStorageMigrator(QString documentsDir, QString supportDir, db::SqlExecutor &database,
                       PreferencesStore &preferences);

    // Finds the two folders and migrates; every failure is only logged.
    static QCoro::Task<> run(db::SqlExecutor &database, PreferencesStore &preferences);
    QCoro::Task<> migrate();

    // The file rename (a test stands in one that fails, as across volumes).
    void setRenamer(Renamer renamer) { renamer_ = std::move(renamer); }

private:
    bool moveDir(const QString &name);
    void moveFile(const QString &file, const QString &target);
    void copyTree(const QString &source, const QString &target);
    QCoro::Task<> rewriteDbPaths();
    void remapWatchFolderPref();

    QString documents_;
    QString support_;
    db::SqlExecutor &database_;
    PreferencesStore &preferences_;
    Renamer renamer_;
};

} // namespace orvik
