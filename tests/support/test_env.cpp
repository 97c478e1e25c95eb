#include "support/test_env.h"

#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace orvik::test {

namespace {
QString currentHome;

void pointFoldersAt(const QString &root)
{
    currentHome = root + QStringLiteral("/home");
    QDir().mkpath(currentHome);
    qputenv("HOME", currentHome.toUtf8());
    qputenv("XDG_DATA_HOME", (currentHome + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (currentHome + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (currentHome + QStringLiteral("/.cache")).toUtf8());
}

QTemporaryDir &processRoot()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvik-test-XXXXXX"));
    return dir;
}
} // namespace

void prepareProcessEnvironment()
{
    pointFoldersAt(processRoot().path());
}

void FreshFoldersListener::OnTestStart(const ::testing::TestInfo &)
{
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvik-test-XXXXXX"));
    pointFoldersAt(dir_->path());
    AppLogger::resetForTests();
    AppSupportDir::resetResolver();
    sl().reset();
}

void FreshFoldersListener::OnTestEnd(const ::testing::TestInfo &)
{
    sl().reset();
    AppLogger::resetForTests();
    // let deferred deletions and queued calls of this test run before its folder goes
    QCoreApplication::processEvents();
    dir_.reset();
}

QString testHome()
{
    return currentHome;
}

QString testAppSupportDir()
{
    return platformAppSupportDir();
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void drainEvents()
{
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    for (int pass = 0; pass < 1000; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

QString renderToPng(QWidget *widget, const QString &name, QSize size)
{
    widget->resize(size);
    widget->ensurePolished();
    widget->show();
    QCoreApplication::processEvents();
    QPixmap pixmap(widget->size());
    widget->render(&pixmap);
    const QString path = testOutputDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    return pixmap.save(path, "PNG") ? path : QString();
}

QString testOutputDir()
{
    const QString dir = QStringLiteral(ORVIK_BINARY_DIR "/test-output");
    QDir().mkpath(dir);
    return dir;
}

QString sourcePath(const QString &relative)
{
    return QStringLiteral(ORVIK_SOURCE_DIR "/tests/") + relative;
}

} // namespace orvik::test
