#include "data/datasources/local/hot_folder/hot_folder_watcher.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "data/datasources/local/hot_folder/hot_folder_discovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvik {

namespace {

const QString kHotFolderTag = QStringLiteral("HotFolder");

QFileInfoList filesIn(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        throw AppException(QStringLiteral("cannot list the folder ") + folder);
    return dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool sameLook(const HotFolderWatcher::FileStat &a, const HotFolderWatcher::FileStat &b)
{
    return a.size == b.size && a.modified == b.modified;
}

} // namespace

bool hasDicomMagic(const QByteArray &bytes)
{
    return bytes.size() > 131 && QByteArrayView(bytes).sliced(128, 4) == QByteArrayView("DICM");
}

HotFolderWatcher::HotFolderWatcher() : HotFolderWatcher(Clock::system(), std::make_shared<QtFolderEventSource>())
{
}

HotFolderWatcher::HotFolderWatcher(Clock &clock, std::shared_ptr<FolderEventSource> events)
    : clock_(clock), events_(std::move(events))
{
}

HotFolderWatcher::~HotFolderWatcher()
{
    ++generation_;
    stream_.reset();
}

HotFolderWatcher::FileStat HotFolderWatcher::statOf(const QString &path) const
{
    const QFileInfo info(path);
    FileStat stat;
    if (!info.exists())
        stat.type = FileStat::Type::notFound;
    else if (info.isDir())
        stat.type = FileStat::Type::directory;
    else if (info.isFile())
        stat.type = FileStat::Type::file;
    else
        stat.type = FileStat::Type::other;
    stat.size = info.size();
    stat.modified = info.lastModified();
    return stat;
}

QByteArray HotFolderWatcher::read(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

QString HotFolderWatcher::pathOf(const QString &fileName) const
{
    return QDir(absoluteFolder_).filePath(fileName);
}

bool HotFolderWatcher::isCandidateName(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    const QString suffix = info.suffix();
    return suffix.isEmpty() || isHotFolderImageExtension(suffix);
}

std::optional<HotFolderWatcher::Stamp> HotFolderWatcher::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return Stamp{info.size(), info.lastModified()};
}

QCoro::Task<> HotFolderWatcher::start(QString folder, FileCallback onFile)
{
    auto stopping = stop();
    co_await std::move(stopping);
    if (!QFileInfo(folder).isDir())
        co_return;
    folder_ = folder;
    absoluteFolder_ = QDir(folder).absolutePath();
    onFile_ = std::move(onFile);
    const quint64 generation = ++generation_;
    baseline_.clear();
    givenUp_.clear();
    missed_.clear();
    const auto remembered = remembered_.constFind(absoluteFolder_);
    const bool watchedBefore = remembered != remembered_.constEnd();

    QFileInfoList files;
    try {
        files = filesIn(folder);
    } catch (...) {
        // not watching after all: the caller sees no folder, and the error
        folder_.reset();
        onFile_ = nullptr;
        throw;
    }
    for (const QFileInfo &info : files) {
        const QString path = pathOf(info.fileName());
        const std::optional<Stamp> stamp = stampOf(path);
        baseline_.insert(path, stamp);
        if (!watchedBefore || !isCandidateName(path))
            continue;
        const auto before = remembered->constFind(path);
        if (before == remembered->constEnd() || (stamp && *before && **before != *stamp))
            missed_ << path;
    }

    if (generation != generation_)
        co_return;
    stream_ = events_ ? events_->watch(absoluteFolder_) : nullptr;
    if (stream_) {
        std::weak_ptr<int> alive = alive_;
        stream_->onEvent = [this, alive, generation](const FolderEvent &event) {
            if (alive.lock() && generation == generation_)
                onEvent(event);
        };
        stream_->onError = [this, alive, generation](const QString &error) {
            if (alive.lock())
                fireAndForget(ended(generation, std::make_exception_ptr(AppException(error))), kHotFolderTag,
                              QStringLiteral("end"));
        };
        stream_->onDone = [this, alive, generation] {
            if (alive.lock())
                fireAndForget(ended(generation, nullptr), kHotFolderTag, QStringLiteral("end"));
        };
        co_return;
    }
    // the folder cannot be watched: list it every few seconds instead
    fireAndForget(poll(generation), kHotFolderTag, QStringLiteral("poll"));
}

QCoro::Task<> HotFolderWatcher::poll(quint64 generation)
{
    std::weak_ptr<int> alive = alive_;
    Clock &clock = clock_;
    while (true) {
        auto sleeping = clock.sleep(kPoll);
        co_await std::move(sleeping);
        if (!alive.lock() || generation != generation_)
            co_return;
        std::exception_ptr failure;
        QFileInfoList files;
        try {
            files = filesIn(absoluteFolder_);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            auto ending = ended(generation, failure);
            co_await std::move(ending);
            co_return;
        }
        for (const QFileInfo &info : files) {
            const QString path = pathOf(info.fileName());
            if (!givenUp_.contains(path))
                candidate(path);
            if (generation != generation_)
                co_return;
        }
    }
}

QCoro::Task<> HotFolderWatcher::stop()
{
    ++generation_;
    if (folder_)
        remembered_.insert(absoluteFolder_, baseline_);
    for (const ArrivalPtr &arrival : std::as_const(pending_))
        arrival->timer = 0;
    pending_.clear();
    folder_.reset();
    onFile_ = nullptr;
    stream_.reset();
    co_return;
}

QCoro::Task<> HotFolderWatcher::ended(quint64 generation, std::exception_ptr error)
{
    if (generation != generation_)
        co_return;
    auto stopping = stop();
    co_await std::move(stopping);
    if (onEnded)
        onEnded(error);
}

void HotFolderWatcher::onEvent(const FolderEvent &event)
{
    const QString path = event.kind == FolderEvent::Kind::move ? event.destination : event.path;
    // only files directly in the folder, named as the baseline names them
    const QFileInfo info(path);
    if (QDir(info.absolutePath()).absolutePath() != absoluteFolder_)
        return;
    const QString key = pathOf(info.fileName());
    givenUp_.remove(key);
    candidate(key);
}

void HotFolderWatcher::candidate(const QString &path)
{
    if (!folder_ || !isCandidateName(path))
        return;
    const auto known = baseline_.constFind(path);
    if (known != baseline_.constEnd()) {
        const std::optional<Stamp> now = stampOf(path);
        if (!(now && *known && **known != *now))
            return; // known and unchanged
        baseline_.remove(path);
    }
    ArrivalPtr arrival = pending_.value(path);
    if (!arrival) {
        arrival = std::make_shared<Arrival>();
        arrival->firstSeen = clock_.now();
        pending_.insert(path, arrival);
    }
    startTimer(path, arrival);
}

void HotFolderWatcher::startTimer(const QString &path, const ArrivalPtr &arrival)
{
    const quint64 token = ++timerSeq_;
    arrival->timer = token;
    auto wait = [](Clock &clock, std::weak_ptr<int> alive, std::weak_ptr<Arrival> waiting, quint64 expected,
                   HotFolderWatcher *self, QString file) -> QCoro::Task<> {
        auto sleeping = clock.sleep(kSettle);
        co_await std::move(sleeping);
        const auto live = alive.lock();
        const auto still = waiting.lock();
        if (!live || !still || still->timer != expected)
            co_return; // cancelled or replaced by a newer event's timer
        auto checking = self->check(file);
        co_await std::move(checking);
    };
    fireAndForget(wait(clock_, alive_, arrival, token, this, path), kHotFolderTag, QStringLiteral("settle check"));
}

HotFolderWatcher::FileStat HotFolderWatcher::look(const QString &path) const
{
    try {
        return statOf(path);
    } catch (...) {
        return FileStat{};
    }
}

void HotFolderWatcher::waitMore(const QString &path, const ArrivalPtr &arrival)
{
    if (arrival->firstSeen.msecsTo(clock_.now()) <= std::chrono::milliseconds(kGiveUp).count()) {
        startTimer(path, arrival);
        return;
    }
    pending_.remove(path); // still changing after ten minutes: dropped until a later event
}

QCoro::Task<> HotFolderWatcher::check(QString path)
{
    const ArrivalPtr arrival = pending_.value(path);
    if (!arrival || !folder_)
        co_return;
    const quint64 generation = generation_;
    const QString watchedFolder = absoluteFolder_;
    arrival->timer = 0;
    auto current = [&] { return generation == generation_ && pending_.value(path) == arrival; };

    const FileStat first = look(path);
    if (!current())
        co_return;
    if (first.type != FileStat::Type::file) {
        pending_.remove(path);
        co_return;
    }
    const std::optional<FileStat> previous = std::exchange(arrival->lastStat, first);
    if (!previous || !sameLook(*previous, first) || first.size == 0) {
        waitMore(path, arrival);
        co_return;
    }

    QByteArray bytes;
    bool readOk = true;
    try {
        bytes = read(path);
    } catch (...) {
        readOk = false;
    }
    if (!readOk) {
        if (current())
            waitMore(path, arrival);
        co_return;
    }
    if (!current() || arrival->timer != 0)
        co_return; // a newer event's timer checks again

    const FileStat again = look(path);
    if (!current() || arrival->timer != 0)
        co_return;
    if (again.type != FileStat::Type::file || !sameLook(again, first) || bytes.size() != first.size) {
        arrival->lastStat = again.type == FileStat::Type::file ? std::optional<FileStat>(again) : std::nullopt;
        waitMore(path, arrival);
        co_return;
    }

    pending_.remove(path);
    baseline_.insert(path, Stamp{first.size, first.modified});
    const bool hasExtension = !QFileInfo(path).suffix().isEmpty();
    if (!hasExtension && !hasDicomMagic(bytes))
        co_return; // no extension and no DICOM header: known, not handed over
    FileCallback onFile = onFile_;
    if (!onFile)
        co_return;

    std::exception_ptr failure;
    std::weak_ptr<int> alive = alive_;
    try {
        auto handing = onFile(path, bytes);
        co_await std::move(handing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !alive.lock())
        co_return;

    baseline_.remove(path);
    if (generation != generation_) {
        // stopped meanwhile: the next start of that folder lists the file as missed
        auto it = remembered_.find(watchedFolder);
        if (it != remembered_.end())
            it->remove(path);
        co_return;
    }
    if (pending_.contains(path))
        co_return;
    ++arrival->attempts;
    if (arrival->attempts >= kAttempts) {
        givenUp_.insert(path);
        if (onGaveUp)
            onGaveUp(path, failure);
        co_return;
    }
    arrival->lastStat.reset();
    pending_.insert(path, arrival);
    startTimer(path, arrival);
}

} // namespace orvik
