#include "data/local/lifecycle/local_data_wipe.h"

#include "core/errors/app_exception.h"
#include "core/json/ordered_json.h"
#include "data/local/lifecycle/disk_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace orvik {

namespace {

const QString kQuarantine = QStringLiteral("quarantine");
const QString kOutboxFile = QStringLiteral("outbox.jsonl");
const QString kManifestFile = QStringLiteral("manifest.jsonl");

json::Value optionalText(const std::optional<QString> &text)
{
    return text ? json::Value(*text) : json::Value(nullptr);
}

// Appends the bytes in one write and puts them on the disk (a new file's folder entry too) before returning:
// the caller deletes what they replace next. Throws on any failure.
void appendDurably(const QString &path, const QByteArray &bytes)
{
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw StateError(QStringLiteral("could not open ") + path + QStringLiteral(": ") + file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw StateError(QStringLiteral("could not write ") + path + QStringLiteral(": ") + file.errorString());
    file.close();
    syncFileToDisk(path);
    if (!existed)
        syncFolderToDisk(QFileInfo(path).absolutePath());
}

// Creates the folder with its parents; the entry of every folder created is put on the disk.
void ensureFolder(const QString &path)
{
    QStringList missing;
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    if (!QDir().mkpath(path))
        throw StateError(QStringLiteral("could not create ") + path);
    for (const QString &created : missing)
        syncFolderToDisk(QFileInfo(created).absolutePath());
}

// A file a pass moves once its manifest line is on the disk.
struct MovedFile {
    QString from;
    QString to;
    QString folderName;
};

struct ManifestBuffer {
    QList<QByteArray> lines;
    std::vector<MovedFile> files;
};

} // namespace

QString LocalDataWipe::safeName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool keep =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        out.append(keep ? c : QChar(u'_'));
    }
    return out;
}

QString LocalDataWipe::quarantineFolder(const QString &supportFolder, const QString &clinic)
{
    // An empty name would be the quarantine root itself, and "." or ".." cannot arise: dots are replaced.
    const QString name = safeName(clinic);
    return QDir(QDir(supportFolder).filePath(kQuarantine)).filePath(name.isEmpty() ? QStringLiteral("_") : name);
}

QByteArray LocalDataWipe::outboxLine(const db::OutboxEntry &entry, const QDateTime &keptAt)
{
    json::Object o;
    o.insert(QStringLiteral("table"), entry.remoteTable);
    o.insert(QStringLiteral("row_id"), entry.rowId);
    o.insert(QStringLiteral("operation"), entry.operation);
    o.insert(QStringLiteral("payload"), optionalText(entry.payload));
    o.insert(QStringLiteral("created_at"), utcText(entry.createdAt));
    o.insert(QStringLiteral("attempts"), json::Value(static_cast<long long>(entry.attempts)));
    o.insert(QStringLiteral("last_error"), optionalText(entry.lastError));
    o.insert(QStringLiteral("kept_at"), utcText(keptAt));
    return json::write(json::Value(std::move(o))).toUtf8();
}

QByteArray LocalDataWipe::manifestLine(const DeviceOnlyFile &record, const QString &file, const QDateTime &movedAt)
{
    json::Object o;
    o.insert(QStringLiteral("table"), record.table);
    o.insert(QStringLiteral("id"), record.id);
    o.insert(QStringLiteral("patient_id"), record.patientId);
    o.insert(QStringLiteral("file"), file);
    if (record.url)
        o.insert(QStringLiteral("url"), *record.url);
    o.insert(QStringLiteral("moved_at"), utcText(movedAt));
    return json::write(json::Value(std::move(o))).toUtf8();
}

QCoro::Task<> LocalDataWipe::keepUnsentChanges(QString supportFolder, std::vector<db::OutboxEntry> entries,
                                               QString clinic, QDateTime keptAt, QuarantineSeal &seal)
{
    QStringList order;
    std::map<QString, QList<QByteArray>> groups;
    for (const auto &entry : entries) {
        const QString owner = payloadClinic(entry.payload).value_or(clinic);
        if (!groups.count(owner))
            order.append(owner);
        groups[owner].append(outboxLine(entry, keptAt));
    }
    for (const auto &owner : order) {
        const QString folder = quarantineFolder(supportFolder, owner);
        auto sealing = seal.seal(groups[owner]);
        const QByteArray bytes = co_await std::move(sealing);
        ensureFolder(folder);
        appendDurably(QDir(folder).filePath(kOutboxFile), bytes);
    }
}

QCoro::Task<QuarantinePass> LocalDataWipe::quarantinePending(QString supportFolder, PreferencesStore &preferences,
                                                             QSet<QString> referenced, QDateTime movedAt,
                                                             QuarantineSeal &seal, Stop stop)
{
    QSet<QString> normalReferenced;
    for (const auto &p : referenced)
        normalReferenced.insert(normalPath(p));

    QSet<QString> done;
    QuarantinePass pass;
    QStringList bufferOrder;
    std::map<QString, ManifestBuffer> buffers;
    const QDir support(supportFolder);

    for (const auto &record : pendingDeviceOnly(preferences)) {
        QString folderName;
        for (const auto &name : clinicFolderNames())
            if (isInside(record.path, support.filePath(name))) {
                folderName = name;
                break;
            }
        if (folderName.isEmpty()) {
            done.insert(record.path);
            continue;
        }
        if (normalReferenced.contains(normalPath(record.path)) || (stop && stop())) {
            pass.held.insert(folderName);
            continue;
        }
        if (!QFileInfo::exists(record.path)) {
            done.insert(record.path);
            continue;
        }
        const QString quarantine = quarantineFolder(supportFolder, record.clinicId);
        QString target = QDir(quarantine).filePath(support.relativeFilePath(record.path));
        const QFileInfo targetInfo(target);
        try {
            ensureFolder(targetInfo.absolutePath());
        } catch (...) {
            pass.held.insert(folderName);
            continue;
        }
        if (QFileInfo::exists(target))
            target = QDir(targetInfo.absolutePath())
                         .filePath(QString::number(movedAt.toMSecsSinceEpoch()) + QLatin1Char('_')
                                   + QFileInfo(record.path).fileName());
        if (QFileInfo::exists(target)) {
            pass.held.insert(folderName);
            continue;
        }
        if (!buffers.count(quarantine))
            bufferOrder.append(quarantine);
        auto &buffer = buffers[quarantine];
        buffer.lines.append(
            manifestLine(record, QDir::toNativeSeparators(QDir(quarantine).relativeFilePath(target)), movedAt));
        buffer.files.push_back(MovedFile{record.path, target, folderName});
    }

    // The manifest lines are on the disk before any file moves, so no moved file is ever without its
    // association; a move that then fails leaves a line naming a file that is not there (the reader says so).
    QSet<QString> syncFolders;
    for (const auto &quarantine : bufferOrder) {
        auto &buffer = buffers[quarantine];
        bool written = false;
        try {
            auto sealing = seal.seal(buffer.lines);
            const QByteArray bytes = co_await std::move(sealing);
            appendDurably(QDir(quarantine).filePath(kManifestFile), bytes);
            written = true;
        } catch (...) {
        }
        for (const auto &file : buffer.files) {
            if (!written || QFileInfo::exists(file.to) || !QFile::rename(file.from, file.to)) {
                pass.held.insert(file.folderName);
                continue;
            }
            syncFolders.insert(QFileInfo(file.to).absolutePath());
            syncFolders.insert(QFileInfo(file.from).absolutePath());
            done.insert(file.from);
            pass.moved += 1;
        }
    }
    // the moves are on the disk before their ledger records go; a record kept for a moved file is dropped by a
    // later pass (its file is no longer there)
    for (const QString &folder : syncFolders) {
        try {
            syncFolderToDisk(folder);
        } catch (...) {
            for (const auto &quarantine : bufferOrder)
                for (const auto &file : buffers[quarantine].files)
                    if (QFileInfo(file.to).absolutePath() == folder || QFileInfo(file.from).absolutePath() == folder)
                        done.remove(file.from);
        }
    }

    if (!done.isEmpty())
        updatePending(preferences, [&done](std::vector<DeviceOnlyFile> records) {
            std::erase_if(records, [&](const DeviceOnlyFile &r) { return done.contains(r.path); });
            return records;
        });
    co_return pass;
}

bool LocalDataWipe::removeQuarantine(const QString &supportFolder, const QString &clinic)
{
    QDir folder(quarantineFolder(supportFolder, clinic));
    if (!folder.exists())
        return false;
    return folder.removeRecursively();
}

} // namespace orvik
