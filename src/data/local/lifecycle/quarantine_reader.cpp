#include "data/local/lifecycle/quarantine_reader.h"

#include "core/errors/app_exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvik {

QCoro::Task<QuarantineReadout> readQuarantineFolder(QString supportFolder, QString folder, QuarantineSeal &seal)
{
    const QString root = QFileInfo(QDir(supportFolder).filePath(QStringLiteral("quarantine"))).canonicalFilePath();
    const QFileInfo asked(folder);
    const QString target = asked.canonicalFilePath();
    if (target.isEmpty() || !asked.isDir())
        throw QuarantineFolderRefused(QStringLiteral("no quarantine folder at ") + folder);
    if (root.isEmpty() || QFileInfo(target).absolutePath() != root)
        throw QuarantineFolderRefused(folder + QStringLiteral(" is not a clinic folder of the quarantine (")
                                      + QDir(supportFolder).filePath(QStringLiteral("quarantine")) + QStringLiteral(")"));

    QuarantineReadout out;
    for (const char *name : {"outbox.jsonl", "manifest.jsonl"}) {
        const QString path = QDir(target).filePath(QLatin1String(name));
        if (!QFileInfo::exists(path))
            continue;
        auto reading = seal.readSealedFile(path);
        const QuarantineSeal::Opened opened = co_await std::move(reading);
        if (opened.keyMissing)
            throw StateError(QStringLiteral("the quarantine key is not in this device's keychain: the quarantine "
                                            "cannot be opened"));
        out.lines += opened.lines;
        out.unreadable += opened.unreadable;
    }
    co_return out;
}

} // namespace orvik
