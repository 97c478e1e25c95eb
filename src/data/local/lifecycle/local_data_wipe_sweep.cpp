#include "data/local/lifecycle/local_data_wipe.h"

#include "core/json/ordered_json.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace orvik {

namespace {

const QString kTombstoneMark = QStringLiteral(".wiped-");

bool folderHoldsAny(const QString &folder, const QSet<QString> &paths)
{
    for (const auto &p : paths)
        if (LocalDataWipe::isInside(p, folder))
            return true;
    return false;
}

} // namespace

const QStringList &clinicFolderNames()
{
    static const QStringList names{QStringLiteral("radiographs"), QStringLiteral("documents"),
                                   QStringLiteral("dicom_incoming"), QStringLiteral("consult_images")};
    return names;
}

bool LocalDataWipe::isTombstone(const QString &name)
{
    for (const auto &folder : clinicFolderNames())
        if (name.startsWith(folder + kTombstoneMark))
            return true;
    return false;
}

QString LocalDataWipe::tombstoneName(const QString &folder, const QDateTime &wipeTime)
{
    return folder + kTombstoneMark + QString::number(wipeTime.toMSecsSinceEpoch());
}

QCoro::Task<ClinicFilesSetAside>
LocalDataWipe::setAsideClinicFiles(QString supportFolder, Stop stop, QString wipedClinic, QSet<QString> referenced,
                                   std::vector<DeviceOnlyFile> records, std::shared_ptr<PreferencesStore> preferences,
                                   QDateTime wipeTime, std::shared_ptr<QuarantineSeal> seal)
{
    const auto stopped = [&stop] { return stop && stop(); };
    recordDeviceOnly(*preferences, records, wipedClinic);
    auto quarantining = quarantinePending(supportFolder, *preferences, referenced, wipeTime, *seal, stop);
    const QuarantinePass pass = co_await std::move(quarantining);

    ClinicFilesSetAside result;
    result.keptAside = pass.moved;
    const QDir support(supportFolder);
    for (const auto &name : clinicFolderNames()) {
        const QString folder = support.filePath(name);
        const QFileInfo info(folder);
        if (!info.exists())
            continue;
        if (!info.isDir() || pass.held.contains(name) || folderHoldsAny(folder, referenced) || stopped()) {
            result.leftForSweep.append(name);
            continue;
        }
        const QString tombstone = tombstoneName(name, wipeTime);
        if (QDir(supportFolder).rename(name, tombstone))
            result.setAside.append(tombstone);
        else
            result.leftForSweep.append(name);
    }
    if (!stopped()) {
        const QString transcript =
            QDir(support.filePath(QStringLiteral("orvik_logs"))).filePath(QStringLiteral("ai_transcript.jsonl"));
        if (QFileInfo::exists(transcript))
            QFile::remove(transcript);
    }
    if (!result.leftForSweep.isEmpty())
        recordLeftovers(*preferences, wipeTime, result.leftForSweep);
    co_return result;
}

void LocalDataWipe::recordLeftovers(PreferencesStore &preferences, const QDateTime &wipeTime, const QStringList &folders)
{
    auto record = readSweep(preferences);
    for (const auto &name : folders)
        if (!record.contains(name) || record.value(name) < wipeTime)
            record.insert(name, wipeTime);
    writeSweep(preferences, record);
}

QMap<QString, QDateTime> LocalDataWipe::readSweep(const PreferencesStore &preferences)
{
    QMap<QString, QDateTime> out;
    const auto text = preferences.getString(kFileSweepKey);
    if (!text)
        return out;
    const auto value = json::parse(*text);
    if (!value || !value->isObject())
        return out;
    const auto &o = value->toObject();
    for (const auto &key : o.keys()) {
        if (!clinicFolderNames().contains(key))
            continue;
        const auto &time = o.value(key);
        if (!time.isString())
            continue;
        const QDateTime at = QDateTime::fromString(time.toString(), Qt::ISODateWithMs);
        if (at.isValid())
            out.insert(key, at.toLocalTime());
    }
    return out;
}

bool LocalDataWipe::writeSweep(PreferencesStore &preferences, const QMap<QString, QDateTime> &record)
{
    if (record.isEmpty())
        return preferences.remove(kFileSweepKey);
    json::Object o;
    for (auto it = record.begin(); it != record.end(); ++it)
        o.insert(it.key(), utcText(it.value()));
    return preferences.setString(kFileSweepKey, json::write(json::Value(std::move(o))));
}

QCoro::Task<int> LocalDataWipe::sweepSetAside(QString supportFolder, std::shared_ptr<PreferencesStore> preferences,
                                              ReferencedPathsReader referenced, std::shared_ptr<QuarantineSeal> seal)
{
    int count = 0;
    const QDir support(supportFolder);
    if (!supportFolder.isEmpty() && support.exists()) {
        const auto entries = support.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
        for (const auto &entry : entries)
            if (isTombstone(entry.fileName()) && QDir(entry.absoluteFilePath()).removeRecursively())
                count += 1;
    }

    const auto record = readSweep(*preferences);
    if (record.isEmpty() && pendingDeviceOnly(*preferences).empty())
        co_return count;

    QSet<QString> paths;
    try {
        auto reading = referenced();
        paths = co_await std::move(reading);
    } catch (...) {
        co_return count;
    }
    QSet<QString> normalReferenced;
    for (const auto &p : paths)
        normalReferenced.insert(normalPath(p));

    try {
        auto quarantining = quarantinePending(supportFolder, *preferences, paths, QDateTime::currentDateTime(), *seal);
        co_await std::move(quarantining);
    } catch (...) {
    }
    if (record.isEmpty())
        co_return count;

    QSet<QString> clean;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const QString folder = support.filePath(it.key());
        const QFileInfo info(folder);
        if (!info.exists()) {
            clean.insert(it.key());
            continue;
        }
        if (!info.isDir() || !info.isReadable())
            continue;
        QSet<QString> ledger;
        for (const auto &r : pendingDeviceOnly(*preferences))
            ledger.insert(normalPath(r.path));
        bool isClean = true;
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString normal = normalPath(path);
            if (ledger.contains(normal)) {
                isClean = false;
                continue;
            }
            if (normalReferenced.contains(normal))
                continue;
            const QDateTime modified = QFileInfo(path).lastModified();
            if (!modified.isValid()) {
                isClean = false;
                continue;
            }
            if (modified < it.value()) {
                if (QFile::remove(path))
                    count += 1;
                else
                    isClean = false;
            }
        }
        if (isClean)
            clean.insert(it.key());
    }

    // a wipe recorded meanwhile keeps its entry
    auto latest = readSweep(*preferences);
    bool changed = false;
    for (const auto &name : clean)
        if (latest.contains(name) && latest.value(name) == record.value(name)) {
            latest.remove(name);
            changed = true;
        }
    if (changed)
        writeSweep(*preferences, latest);
    co_return count;
}

} // namespace orvik
