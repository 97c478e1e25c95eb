#include "data/local/storage_migrator/app_storage_migrator.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "data/local/prefs/preference_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace orvik {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

QString normalised(const QString &path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

std::filesystem::path fsPath(const QString &p)
{
    return std::filesystem::path(p.toStdU16String());
}

std::optional<QString> renameFile(const QString &from, const QString &to)
{
    // never replace a file that is already there
    if (QFileInfo::exists(to))
        return QStringLiteral("target exists");
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        return QString::fromStdString(ec.message());
    return std::nullopt;
}

// A free name beside an existing file: "x.png.old", then "x.png.old-2", ...
QString asideName(const QString &target)
{
    QString candidate = target + QStringLiteral(".old");
    for (int i = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++i)
        candidate = target + QStringLiteral(".old-%1").arg(i);
    return candidate;
}

QFileInfoList entriesOf(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        throw StateError(QStringLiteral("Cannot list ") + folder);
    return dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool isLink(const QFileInfo &info)
{
    return info.isSymLink() || info.isShortcut() || info.isJunction();
}

// The number of characters as SQLite's substr counts them (code points).
int sqlLength(const QString &text)
{
    return static_cast<int>(text.toUcs4().size());
}

} // namespace

const QStringList &AppStorageMigrator::folders()
{
    static const QStringList list{QStringLiteral("radiographs"), QStringLiteral("documents"),
                                  QStringLiteral("dicom_incoming"), QStringLiteral("demo_images"),
                                  QStringLiteral("orvik_logs")};
    return list;
}

const QStringList &AppStorageMigrator::pathTables()
{
    static const QStringList list{QStringLiteral("radiographs"), QStringLiteral("patient_documents")};
    return list;
}

AppStorageMigrator::AppStorageMigrator(QString documentsDir, QString supportDir, db::SqlExecutor &database,
                                       PreferencesStore &preferences)
    : documents_(normalised(documentsDir)), support_(normalised(supportDir)), database_(database),
      preferences_(preferences), renamer_(renameFile)
{
}

QCoro::Task<> AppStorageMigrator::run(db::SqlExecutor &database, PreferencesStore &preferences)
{
    QString documents;
    QString support;
    std::exception_ptr failure;
    try {
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            throw StateError(QStringLiteral("the Documents folder is not known"));
        support = co_await AppSupportDir::get();
        if (support.isEmpty())
            throw StateError(QStringLiteral("the application-support folder is not known"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        AppLogger::warning(kTag, QStringLiteral("Storage migration unavailable: ") + errorText(failure));
        co_return;
    }
    AppStorageMigrator migrator(documents, support, database, preferences);
    co_await migrator.migrate();
}

QCoro::Task<> AppStorageMigrator::migrate()
{
    if (QString::compare(documents_, support_, kPathCase) == 0)
        co_return;
    std::exception_ptr failure;
    try {
        bool moved = false;
        for (const auto &name : folders())
            moved = moveDir(name) || moved;
        co_await rewriteDbPaths();
        remapWatchFolderPref();
        if (moved)
            AppLogger::info(kTag, QStringLiteral("Moved app files out of Documents into ") + support_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        AppLogger::error(kTag, QStringLiteral("Storage migration failed (non-fatal)"), failure, errorStackTrace(failure));
}

bool AppStorageMigrator::moveDir(const QString &name)
{
    const QString source = documents_ + QLatin1Char('/') + name;
    if (!QFileInfo(source).isDir() || isLink(QFileInfo(source)))
        return false;
    const QString target = support_ + QLatin1Char('/') + name;
    if (!QDir().mkpath(target))
        throw StateError(QStringLiteral("Cannot create ") + target);

    // a listing failure is not one entry's problem: it ends the run
    const QFileInfoList entries = entriesOf(source);
    int moved = 0;
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        const QString targetPath = target + QLatin1Char('/') + entry.fileName();
        try {
            if (isLink(entry))
                continue;
            if (entry.isFile()) {
                // a clash keeps the support copy and sets the old one beside it
                moveFile(path, QFileInfo::exists(targetPath) ? asideName(targetPath) : targetPath);
            } else if (entry.isDir()) {
                copyTree(path, targetPath);
                if (!QDir(path).removeRecursively())
                    throw StateError(QStringLiteral("Cannot delete ") + path);
            } else {
                continue;
            }
            ++moved;
        } catch (...) {
            AppLogger::warning(kTag,
                               QStringLiteral("Could not move ") + path + QStringLiteral(": ")
                                   + errorText(std::current_exception()));
        }
    }
    QDir dir(source);
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        QDir().rmdir(source); // a folder that stays is harmless
    return moved > 0;
}

void AppStorageMigrator::moveFile(const QString &file, const QString &target)
{
    if (!renamer_(file, target))
        return;
    // renaming fails across volumes: copy, then drop the source
    QFile source(file);
    if (!source.copy(target))
        throw StateError(QStringLiteral("Cannot copy to ") + target + QStringLiteral(": ") + source.errorString());
    if (!QFile::remove(file))
        throw StateError(QStringLiteral("Copied to ") + target + QStringLiteral(" but cannot delete the original"));
}

void AppStorageMigrator::copyTree(const QString &source, const QString &target)
{
    if (!QDir().mkpath(target))
        throw StateError(QStringLiteral("Cannot create ") + target);
    for (const QFileInfo &entry : entriesOf(source)) {
        if (isLink(entry))
            continue;
        const QString targetPath = target + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            copyTree(entry.absoluteFilePath(), targetPath);
        } else if (entry.isFile()) {
            // the support copy wins; the Documents one is kept beside it rather than lost
            const QString to = QFileInfo::exists(targetPath) ? asideName(targetPath) : targetPath;
            QFile file(entry.absoluteFilePath());
            if (!file.copy(to))
                throw StateError(QStringLiteral("Cannot copy to ") + to + QStringLiteral(": ") + file.errorString());
        }
    }
}

QCoro::Task<> AppStorageMigrator::rewriteDbPaths()
{
    // Stored paths may use either separator; only a path below the old folder is rewritten, so a
    // sibling such as ".../Documents2/x.png" keeps its path.
    QList<QPair<QString, QString>> prefixes{{QDir::toNativeSeparators(documents_), QDir::toNativeSeparators(support_)}};
    if (QDir::toNativeSeparators(documents_) != documents_)
        prefixes.append({documents_, support_});
    for (const auto &table : pathTables()) {
        for (const auto &prefix : prefixes) {
            const QString from = prefix.first;
            const QString to = prefix.second;
            const int n = sqlLength(from);
            const QString sql = QStringLiteral("UPDATE ") + table
                + QStringLiteral(" SET local_path = ? || substr(local_path, ?) "
                                 "WHERE local_path IS NOT NULL AND substr(local_path, 1, ?) = ? "
                                 "AND substr(local_path, ?, 1) IN ('/', '\\')");
            QVariantList args;
            args << to << (n + 1) << n << from << (n + 1);
            QStringList writes(table);
            co_await database_.execute(sql, args, writes);
        }
    }
}

void AppStorageMigrator::remapWatchFolderPref()
{
    const auto stored = preferences_.getString(kWatchFolderKey);
    if (!stored || stored->isEmpty())
        return;
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(*stored));
    if (path.length() <= documents_.length() || !path.startsWith(documents_ + QLatin1Char('/'), kPathCase))
        return;
    const QString relative = path.mid(documents_.length() + 1);
    const QString remapped = QDir::toNativeSeparators(support_ + QLatin1Char('/') + relative);
    requireSaved(preferences_.setString(kWatchFolderKey, remapped), kWatchFolderKey);
}

} // namespace orvik
