#include "data/local/lifecycle/local_data_wipe.h"

#include "core/errors/app_exception.h"
#include "core/json/ordered_json.h"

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

// Appends the bytes in one write and flushes them; throws on any failure.
void appendFlushed(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw StateError(QStringLiteral("could not open ") + path + QStringLiteral(": ") + file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw StateError(QStringLiteral("could not write ") + path + QStringLiteral(": ") + file.errorString());
    file.close();
}

void ensureFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw StateError(QStringLiteral("could not create ") + path);
}

// One file moved during a pass, so that a manifest that cannot be written can take it back.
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
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                          u == '-';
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
        appendFlushed(QDir(folder).filePath(kOutboxFile), bytes);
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
        if (!QDir().mkpath(targetInfo.absolutePath())) {
            pass.held.insert(folderName);
            continue;
        }
        if (QFileInfo::exists(target))
            target = QDir(targetInfo.absolutePath())
                         .filePath(QString::number(movedAt.toMSecsSinceEpoch()) + QLatin1Char('_') +
                                   QFileInfo(record.path).fileName());
        if (QFileInfo::exists(target) || !QFile::rename(record.path, target)) {
            pass.held.insert(folderName);
            continue;
        }
        if (!buffers.count(quarantine))
            bufferOrder.append(quarantine);
        auto &buffer = buffers[quarantine];
        buffer.lines.append(manifestLine(record, QDir::toNativeSeparators(QDir(quarantine).relativeFilePath(target)),
                                         movedAt));
        buffer.files.push_back(MovedFile{record.path, target, folderName});
        pass.moved += 1;
    }

    for (const auto &quarantine : bufferOrder) {
        auto &buffer = buffers[quarantine];
        bool written = false;
        try {
            auto sealing = seal.seal(buffer.lines);
            const QByteArray bytes = co_await std::move(sealing);
            appendFlushed(QDir(quarantine).filePath(kManifestFile), bytes);
            written = true;
        } catch (...) {
        }
        // a moved file without its manifest line could not be found again: put it back and keep its record
        for (const auto &file : buffer.files) {
            if (written) {
                done.insert(file.from);
                continue;
            }
            QFile::rename(file.to, file.from);
            pass.held.insert(file.folderName);
            pass.moved -= 1;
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
