#pragma once

#include "core/async/clock.h"
#include "platform/files/folder_events.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Watches one folder that imaging software writes to: each new or changed image file is handed over, once it
// has stopped changing, with its bytes. Never writes, moves or deletes anything in the folder.
class HotFolderWatcher {
public:
    static constexpr auto kSettle = std::chrono::seconds(1);
    static constexpr auto kGiveUp = std::chrono::seconds(600);
    static constexpr int kAttempts = 3;
    static constexpr auto kPoll = std::chrono::seconds(3);

    using FileCallback = std::function<QCoro::Task<>(const QString &path, const QByteArray &bytes)>;

    struct FileStat {
        enum class Type { file, directory, notFound, other };
        Type type = Type::notFound;
        qint64 size = 0;
        QDateTime modified;
    };

    HotFolderWatcher();
    HotFolderWatcher(Clock &clock, std::shared_ptr<FolderEventSource> events);
    virtual ~HotFolderWatcher();

    HotFolderWatcher(const HotFolderWatcher &) = delete;
    HotFolderWatcher &operator=(const HotFolderWatcher &) = delete;

    // Stops first. A folder that does not exist is not watched (folder() stays none); a failure to list it
    // reaches the caller.
    QCoro::Task<> start(QString folder, FileCallback onFile);
    QCoro::Task<> stop();

    // Files that arrived or changed while this folder was last not watched (empty at its first start).
    QStringList missedOnStart() const { return missed_; }
    std::optional<QString> folder() const { return folder_; }

    // Called when watching ends by itself, with the error or none.
    std::function<void(std::exception_ptr error)> onEnded;
    // Called when a file failed to import kAttempts times, with its path and the last error.
    std::function<void(const QString &path, std::exception_ptr error)> onGaveUp;

    // The settle test reaches files only through these two; statOf may throw, read throws when it fails.
    virtual FileStat statOf(const QString &path) const;
    virtual QByteArray read(const QString &path) const;

private:
    struct Stamp {
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };
    struct Arrival {
        QDateTime firstSeen;
        quint64 timer = 0; // the pending re-check's token, 0 for none
        std::optional<FileStat> lastStat;
        int attempts = 0;
    };
    using ArrivalPtr = std::shared_ptr<Arrival>;

    void onEvent(const FolderEvent &event);
    void candidate(const QString &path);
    QCoro::Task<> check(QString path);
    void waitMore(const QString &path, const ArrivalPtr &arrival);
    void startTimer(const QString &path, const ArrivalPtr &arrival);
    FileStat look(const QString &path) const;
    QCoro::Task<> ended(quint64 generation, std::exception_ptr error);
    QCoro::Task<> poll(quint64 generation);
    QString pathOf(const QString &fileName) const;
    static bool isCandidateName(const QString &path);
    static std::optional<Stamp> stampOf(const QString &path);

    Clock &clock_;
    std::shared_ptr<FolderEventSource> events_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::optional<QString> folder_;
    QString absoluteFolder_;
    FileCallback onFile_;
    quint64 generation_ = 0;
    quint64 timerSeq_ = 0;
    QHash<QString, std::optional<Stamp>> baseline_;
    QSet<QString> givenUp_;
    QHash<QString, ArrivalPtr> pending_;
    QHash<QString, QHash<QString, std::optional<Stamp>>> remembered_;
    QStringList missed_;
    std::unique_ptr<FolderEventStream> stream_;
};

// Bytes 128 to 131 of a DICOM Part 10 file are "DICM".
bool hasDicomMagic(const QByteArray &bytes);

} // namespace orvik
