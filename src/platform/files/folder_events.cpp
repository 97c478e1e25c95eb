#include "platform/files/folder_events.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>

namespace orvik {

namespace {

struct Seen {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Seen &) const = default;
};

class QtFolderEventStream final : public FolderEventStream {
public:
    explicit QtFolderEventStream(const QString &folder) : folder_(folder), watcher_(new QFileSystemWatcher) { }

    ~QtFolderEventStream() override
    {
        // the stream is often dropped from inside one of the watcher's own signals
        *live_ = false;
        watcher_->disconnect();
        watcher_->deleteLater();
    }

    bool begin()
    {
        if (!watcher_->addPath(folder_))
            return false;
        const QFileInfoList files = list();
        for (const QFileInfo &info : files)
            track(info);
        QObject::connect(watcher_, &QFileSystemWatcher::directoryChanged, watcher_,
                         [this](const QString &) { relist(); });
        QObject::connect(watcher_, &QFileSystemWatcher::fileChanged, watcher_,
                         [this](const QString &path) { fileChanged(path); });
        return true;
    }

private:
    QFileInfoList list() const
    {
        return QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    void track(const QFileInfo &info)
    {
        seen_.insert(info.absoluteFilePath(), Seen{info.size(), info.lastModified()});
        watcher_->addPath(info.absoluteFilePath());
    }

    void emitEvent(FolderEvent::Kind kind, const QString &path)
    {
        if (onEvent)
            onEvent(FolderEvent{kind, path, QString()});
    }

    void relist()
    {
        if (!QFileInfo(folder_).isDir()) {
            if (onDone)
                onDone();
            return;
        }
        const std::shared_ptr<bool> live = live_;
        QHash<QString, Seen> now;
        const QFileInfoList files = list();
        for (const QFileInfo &info : files)
            now.insert(info.absoluteFilePath(), Seen{info.size(), info.lastModified()});
        const QHash<QString, Seen> before = std::exchange(seen_, now);
        for (const QFileInfo &info : files) {
            const QString path = info.absoluteFilePath();
            const auto it = before.find(path);
            if (it == before.end()) {
                watcher_->addPath(path);
                emitEvent(FolderEvent::Kind::create, path);
            } else if (*it != now.value(path)) {
                emitEvent(FolderEvent::Kind::modify, path);
            }
            if (!*live)
                return; // the owner let go of the stream meanwhile
        }
    }

    void fileChanged(const QString &path)
    {
        const QFileInfo info(path);
        if (!info.isFile())
            return; // removed: the folder's change handles it
        seen_.insert(path, Seen{info.size(), info.lastModified()});
        if (!watcher_->files().contains(path))
            watcher_->addPath(path); // replaced by a new file under the same name
        emitEvent(FolderEvent::Kind::modify, path);
    }

    QString folder_;
    QFileSystemWatcher *watcher_;
    QHash<QString, Seen> seen_;
    std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<FolderEventStream> QtFolderEventSource::watch(const QString &folder)
{
    auto stream = std::make_unique<QtFolderEventStream>(QDir(folder).absolutePath());
    if (!stream->begin())
        return nullptr;
    return stream;
}

} // namespace orvik
