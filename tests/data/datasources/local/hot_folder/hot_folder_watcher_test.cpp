#include "data/datasources/local/hot_folder/hot_folder_watcher.h"

#include "core/errors/app_exception.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

// Events the test fires by hand, so each step of the settle test is under its control.
class ManualEvents : public FolderEventSource {
public:
    class Stream : public FolderEventStream {
    public:
        explicit Stream(ManualEvents &owner) : owner_(owner) { }
        ~Stream() override { owner_.current = nullptr; }

    private:
        ManualEvents &owner_;
    };

    bool refuse = false;
    Stream *current = nullptr;

    std::unique_ptr<FolderEventStream> watch(const QString &) override
    {
        if (refuse)
            return nullptr;
        auto stream = std::make_unique<Stream>(*this);
        current = stream.get();
        return stream;
    }
    void fire(FolderEvent::Kind kind, const QString &path, const QString &destination = {})
    {
        if (current && current->onEvent)
            current->onEvent(FolderEvent{kind, path, destination});
    }
};

struct Handed {
    QString path;
    QByteArray bytes;
    QDateTime at;
};

class HotFolderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path();
        watcher_ = std::make_unique<HotFolderWatcher>(clock_, events_);
    }
    void TearDown() override
    {
        test::run(watcher_->stop());
        watcher_.reset();
    }

    QString path(const QString &name) const { return QDir(folder_).filePath(name); }
    void write(const QString &name, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(mode));
        f.write(bytes);
    }
    void startWatching()
    {
        test::run(watcher_->start(folder_, [this](const QString &p, const QByteArray &b) -> QCoro::Task<> {
            handed_.append(Handed{p, b, clock_.now()});
            co_return;
        }));
        ASSERT_EQ(watcher_->folder(), folder_);
    }
    void created(const QString &name) { events_->fire(FolderEvent::Kind::create, path(name)); }
    void advance(std::chrono::milliseconds by)
    {
        clock_.advance(by);
        test::drainEvents();
    }
    QStringList handedNames() const
    {
        QStringList names;
        for (const Handed &h : handed_)
            names << QFileInfo(h.path).fileName();
        names.sort();
        return names;
    }

    QTemporaryDir dir_;
    QString folder_;
    FakeClock clock_;
    std::shared_ptr<ManualEvents> events_ = std::make_shared<ManualEvents>();
    std::unique_ptr<HotFolderWatcher> watcher_;
    QList<Handed> handed_;
};

QByteArray dicomBytes()
{
    QByteArray bytes(128, '\0');
    bytes += "DICM";
    bytes += QByteArray(16, 'x');
    return bytes;
}

} // namespace

TEST_F(HotFolderWatcherTest, AFileWrittenOverFiveSecondsIsHandedOverOnceAfterItsLastChange)
{
    startWatching();
    const QDateTime began = clock_.now();
    for (int i = 0; i < 10; ++i) {
        write(QStringLiteral("slow.png"), QByteArray(1000, char('a' + i)), QIODevice::Append);
        created(QStringLiteral("slow.png"));
        advance(500ms);
    }
    const QDateTime lastChange = began.addMSecs(4500);
    EXPECT_TRUE(handed_.isEmpty());
    for (int i = 0; i < 20; ++i)
        advance(250ms);
    ASSERT_EQ(handed_.size(), 1);
    EXPECT_EQ(handed_[0].bytes.size(), 10000);
    const qint64 after = lastChange.msecsTo(handed_[0].at);
    EXPECT_GE(after, 1000);
    EXPECT_LE(after, 2000);
}

TEST_F(HotFolderWatcherTest, AnEmptyFileIsNeverHandedOverAndDroppedAfterTenMinutes)
{
    startWatching();
    write(QStringLiteral("empty.jpg"), QByteArray());
    created(QStringLiteral("empty.jpg"));
    for (int i = 0; i < 599; ++i)
        advance(1s);
    EXPECT_EQ(clock_.pendingSleeps(), 1); // still settling
    for (int i = 0; i < 3; ++i)
        advance(1s);
    EXPECT_TRUE(handed_.isEmpty());
    EXPECT_EQ(clock_.pendingSleeps(), 0); // given up on; a later event starts it anew
    write(QStringLiteral("empty.jpg"), QByteArray("now filled"));
    created(QStringLiteral("empty.jpg"));
    advance(1s);
    advance(1s);
    EXPECT_EQ(handedNames(), QStringList{QStringLiteral("empty.jpg")});
}

TEST_F(HotFolderWatcherTest, OnlyImageNamesAreTaken)
{
    startWatching();
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"scan.JPG", "jpg"},
        {"scan.tiff", "tiff"},
        {"image.dcm", "dcm"},
        {"~temp.png", "png"},
        {"notes.txt", "text"},
        {".hidden.jpg", "hidden"},
        {"IMG0001", QByteArray(200, 'x')},
        {"IMG0002", dicomBytes()},
        {"SHORT", QByteArray(131, 'x')},
    };
    for (const auto &f : files) {
        write(QString::fromUtf8(f.name), f.bytes);
        created(QString::fromUtf8(f.name));
    }
    for (int i = 0; i < 4; ++i)
        advance(1s);
    EXPECT_EQ(handedNames(),
              (QStringList{QStringLiteral("IMG0002"), QStringLiteral("image.dcm"), QStringLiteral("scan.JPG"),
                           QStringLiteral("scan.tiff"), QStringLiteral("~temp.png")}));
    EXPECT_EQ(clock_.pendingSleeps(), 0);
}

TEST_F(HotFolderWatcherTest, AMovedFileIsTakenUnderItsNewName)
{
    startWatching();
    write(QStringLiteral("final.png"), "moved in");
    events_->fire(FolderEvent::Kind::move, dir_.filePath(QStringLiteral("elsewhere/.tmp123")),
                  path(QStringLiteral("final.png")));
    advance(1s);
    advance(1s);
    ASSERT_EQ(handed_.size(), 1);
    EXPECT_EQ(handed_[0].path, path(QStringLiteral("final.png")));
    EXPECT_EQ(handed_[0].bytes, QByteArray("moved in"));
}

TEST_F(HotFolderWatcherTest, AKnownFileIsHandedOverOnlyWhenItChanges)
{
    write(QStringLiteral("old.jpg"), "first");
    startWatching();
    events_->fire(FolderEvent::Kind::modify, path(QStringLiteral("old.jpg")));
    EXPECT_EQ(clock_.pendingSleeps(), 0); // unchanged: nothing to settle
    advance(2s);
    EXPECT_TRUE(handed_.isEmpty());

    write(QStringLiteral("old.jpg"), "second, longer");
    events_->fire(FolderEvent::Kind::modify, path(QStringLiteral("old.jpg")));
    advance(1s);
    advance(1s);
    ASSERT_EQ(handed_.size(), 1);
    EXPECT_EQ(handed_[0].bytes, QByteArray("second, longer"));
    // handed over, it is known again
    events_->fire(FolderEvent::Kind::modify, path(QStringLiteral("old.jpg")));
    advance(2s);
    EXPECT_EQ(handed_.size(), 1);
}

TEST_F(HotFolderWatcherTest, MissedOnStartListsWhatArrivedWhileTheFolderWasNotWatched)
{
    write(QStringLiteral("kept.jpg"), "kept");
    write(QStringLiteral("changed.jpg"), "before");
    startWatching();
    EXPECT_TRUE(watcher_->missedOnStart().isEmpty()); // a first start has nothing to compare with
    test::run(watcher_->stop());
    EXPECT_FALSE(watcher_->folder());

    write(QStringLiteral("new.png"), "new");
    write(QStringLiteral("changed.jpg"), "after the stop");
    write(QStringLiteral("notes.txt"), "not an image");
    startWatching();
    QStringList missed = watcher_->missedOnStart();
    missed.sort();
    EXPECT_EQ(missed, (QStringList{path(QStringLiteral("changed.jpg")), path(QStringLiteral("new.png"))}));
    EXPECT_TRUE(handed_.isEmpty()); // the caller handles those itself
}

TEST_F(HotFolderWatcherTest, AFailingCallbackIsRetriedThenGivenUp)
{
    QList<QDateTime> attempts;
    test::run(watcher_->start(folder_, [&](const QString &, const QByteArray &) -> QCoro::Task<> {
        attempts << clock_.now();
        throw AppException(QStringLiteral("storage full"));
        co_return;
    }));
    QString gaveUp;
    QString gaveUpError;
    watcher_->onGaveUp = [&](const QString &p, std::exception_ptr error) {
        gaveUp = p;
        try {
            std::rethrow_exception(error);
        } catch (const AppException &e) {
            gaveUpError = e.message();
        }
    };
    write(QStringLiteral("scan.png"), "bytes");
    created(QStringLiteral("scan.png"));
    for (int i = 0; i < 20; ++i)
        advance(1s);
    ASSERT_EQ(attempts.size(), 3);
    EXPECT_EQ(gaveUp, path(QStringLiteral("scan.png")));
    EXPECT_EQ(gaveUpError, QStringLiteral("storage full"));
    EXPECT_LE(attempts[0].secsTo(attempts[2]), 4); // retried about a second apart, each after a fresh look
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("scan.png")))); // the watcher never touches the folder
    // a later event for the file starts it anew
    created(QStringLiteral("scan.png"));
    advance(1s);
    advance(1s);
    EXPECT_EQ(attempts.size(), 4);
}

TEST_F(HotFolderWatcherTest, AFolderThatCannotBeWatchedIsListedEveryThreeSeconds)
{
    events_->refuse = true;
    startWatching();
    write(QStringLiteral("polled.bmp"), "bmp");
    advance(2s);
    EXPECT_EQ(clock_.pendingSleeps(), 1); // the poll only
    advance(1s); // the poll finds it
    advance(1s);
    advance(1s);
    EXPECT_EQ(handedNames(), QStringList{QStringLiteral("polled.bmp")});

    // a listing that fails ends the watch
    bool ended = false;
    watcher_->onEnded = [&](std::exception_ptr error) { ended = error != nullptr; };
    ASSERT_TRUE(QDir(folder_).removeRecursively());
    advance(3s);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(watcher_->folder());
}

TEST_F(HotFolderWatcherTest, AMissingFolderIsNotWatched)
{
    test::run(watcher_->start(dir_.filePath(QStringLiteral("absent")),
                              [](const QString &, const QByteArray &) -> QCoro::Task<> { co_return; }));
    EXPECT_FALSE(watcher_->folder());
    EXPECT_EQ(events_->current, nullptr);
}

TEST_F(HotFolderWatcherTest, AStopCancelsWhatWasSettling)
{
    startWatching();
    write(QStringLiteral("late.png"), "late");
    created(QStringLiteral("late.png"));
    test::run(watcher_->stop());
    for (int i = 0; i < 3; ++i)
        advance(1s);
    EXPECT_TRUE(handed_.isEmpty());
}

// The settle test through the platform's own watching of a real folder.
TEST(HotFolderWatcherOnThePlatform, SeesNewAndRewrittenFiles)
{
    QTemporaryDir dir;
    FakeClock clock;
    HotFolderWatcher watcher(clock, std::make_shared<QtFolderEventSource>());
    {
        QFile f(dir.filePath(QStringLiteral("present.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one");
    }
    QStringList handed;
    test::run(watcher.start(dir.path(), [&](const QString &p, const QByteArray &b) -> QCoro::Task<> {
        handed << QFileInfo(p).fileName() + QLatin1Char('=') + QString::fromUtf8(b);
        co_return;
    }));
    auto settleUntil = [&](int count) {
        return test::waitUntil(
            [&] {
                clock.advance(250ms);
                return handed.size() >= count;
            },
            10000);
    };
    {
        QFile f(dir.filePath(QStringLiteral("new.png")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fresh");
    }
    ASSERT_TRUE(settleUntil(1));
    {
        QFile f(dir.filePath(QStringLiteral("present.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("rewritten in place");
    }
    ASSERT_TRUE(settleUntil(2));
    EXPECT_EQ(handed, (QStringList{QStringLiteral("new.png=fresh"), QStringLiteral("present.jpg=rewritten in place")}));
    test::run(watcher.stop());
}
