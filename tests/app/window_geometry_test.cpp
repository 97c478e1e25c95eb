#include "app/window_geometry.h"

#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

// A screen of the table: its pixels, the task bar's height in pixels and the scale, and what Qt makes of them in
// logical pixels (the available area less the task bar).
struct Screen {
    const char *name;
    int width, height, taskBar;
    double scale;
    QRect available() const
    {
        return QRect(0, 0, static_cast<int>(width / scale), static_cast<int>((height - taskBar) / scale));
    }
};

const Screen kScreens[] = {
    {"1366x768 at 100 %", 1366, 768, 40, 1.0},
    {"1366x768 at 150 %", 1366, 768, 40, 1.5},
    {"1920x1080 at 100 %", 1920, 1080, 40, 1.0},
    {"1920x1080 at 150 %", 1920, 1080, 40, 1.5},
};

} // namespace

TEST(MainWindowGeometry, OpensWithinTheAvailableScreenLessItsFrame)
{
    const struct {
        const char *name;
        QRect available;
        QMargins frame;
        QRect expected;
    } rows[] = {
        // 1366 × 768 with a 40 px task bar: the whole window and its frame are on the screen
        {"laptop", QRect(0, 0, 1366, 728), QMargins(8, 31, 8, 8), QRect(43, 31, 1280, 689)},
        {"large", QRect(0, 0, 1920, 1040), QMargins(8, 31, 8, 8), QRect(320, 131, 1280, 800)},
        {"second screen", QRect(1920, 0, 1280, 1024), QMargins(0, 0, 0, 0), QRect(1920, 112, 1280, 800)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QRect placed = orvik::mainWindowGeometry(QSize(1280, 800), row.available, row.frame);
        EXPECT_EQ(placed, row.expected);
        EXPECT_TRUE(row.available.contains(placed.marginsAdded(row.frame)));
    }
}

// Before the window is mapped X11 reports no frame: the plan keeps a title bar's height and a border free, and
// on every screen of the table, at either scale, the window and that frame fit, the minimum size included.
TEST(MainWindowGeometry, BeforeTheFrameIsKnownTheTitleBarsHeightIsKeptFreeOnEveryScreen)
{
    EXPECT_EQ(orvik::plannedWindowFrame(QMargins(), 32), QMargins(8, 40, 8, 8));
    EXPECT_EQ(orvik::plannedWindowFrame(QMargins(1, 23, 1, 1), 32), QMargins(1, 23, 1, 1)) << "a known frame is used";
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const QRect available = screen.available();
        for (const QMargins &frame : {orvik::plannedWindowFrame(QMargins(), 32), QMargins(1, 23, 1, 1),
                                      QMargins(0, 37, 0, 0)}) {
            const QRect placed = orvik::mainWindowGeometry(QSize(1280, 800), available, frame);
            const QSize minimum = orvik::mainWindowMinimum(available, frame);
            EXPECT_TRUE(available.contains(placed.marginsAdded(frame)))
                << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
            EXPECT_GE(placed.top() - frame.top(), available.top()) << "the title bar is on the screen";
            // the minimum never makes the window taller or wider than the room
            const QRect smallest(placed.topLeft(), placed.size().expandedTo(minimum));
            EXPECT_TRUE(available.contains(smallest.marginsAdded(frame)));
            EXPECT_LE(minimum.width(), orvik::kMainWindowMinimum.width());
            EXPECT_LE(minimum.height(), orvik::kMainWindowMinimum.height());
        }
    }
    // 1366 × 768 at 150 %: 910 × 485 logical pixels, less than the usual minimum's 640 in height
    EXPECT_EQ(orvik::mainWindowMinimum(kScreens[1].available(), QMargins(8, 40, 8, 8)), QSize(480, 437));
}

TEST(MainWindowGeometry, TheWindowHasTheIconAndAMinimumSize)
{
    QWidget window;
    orvik::fitMainWindow(&window, QSize(1280, 800));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_LE(window.minimumWidth(), orvik::kMainWindowMinimum.width());
    EXPECT_LE(window.width(), 1280);
}

// The child of the real-window test: a window fitted as the application fits its own, shown on the display it
// is given; it prints its id once placed and stays until it is ended.
TEST(MainWindowOnScreen, DISABLED_FittedWindow)
{
    if (qEnvironmentVariableIsEmpty("ORVIK_WINDOW_CHILD"))
        GTEST_SKIP() << "run by MainWindowOnScreen.TheWholeFrameIsOnTheScreenUnderAWindowManager";
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orvik"));
    orvik::fitMainWindow(&window, QSize(1280, 800));
    window.show();
    // the frame is known once the window manager framed the window; the placement follows it
    orvik::test::waitUntil([] { return false; }, 2500);
    std::printf("WINDOW %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    orvik::test::waitUntil([] { return false; }, 20000);
}

namespace {

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

int freeDisplay()
{
    for (int n = 71; n < 200; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
    return -1;
}

QString runTool(const QString &program, const QStringList &args, const QString &display)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int field(const QString &text, const QString &label)
{
    const auto m = QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -100000;
}

// Ends a process of the test's own.
void end(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

} // namespace

// Under Xvfb with a real window manager (openbox), the window of each screen of the table, at 100 % and 150 %:
// the whole frame, title bar included, is on the screen, as `xwininfo -frame` and the manager's frame extents
// tell.
TEST(MainWindowOnScreen, TheWholeFrameIsOnTheScreenUnderAWindowManager)
{
    const QString xvfb = tool("Xvfb"), openbox = tool("openbox"), xwininfo = tool("xwininfo"), xprop = tool("xprop");
    if (xvfb.isEmpty() || openbox.isEmpty() || xwininfo.isEmpty() || xprop.isEmpty())
        GTEST_SKIP() << "needs Xvfb, openbox, xwininfo and xprop (scripts/setup installs them)";
    for (const Screen &screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const int n = freeDisplay();
        ASSERT_GT(n, 0);
        const QString display = QStringLiteral(":%1").arg(n);
        QProcess server;
        server.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("%1x%2x24").arg(screen.width).arg(screen.height), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        ASSERT_TRUE(orvik::test::waitUntil(
            [n] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); }, 10000));
        QProcess manager;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        manager.setProcessEnvironment(env);
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        // the manager announces itself on the root window
        ASSERT_TRUE(orvik::test::waitUntil(
            [&] {
                return runTool(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, display)
                    .contains(QStringLiteral("window id"));
            },
            10000));

        QProcess child;
        QProcessEnvironment childEnv = env;
        childEnv.insert(QStringLiteral("ORVIK_WINDOW_CHILD"), QStringLiteral("1"));
        childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        childEnv.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(screen.scale));
        childEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
        child.setProcessEnvironment(childEnv);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MainWindowOnScreen.DISABLED_FittedWindow"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        QString wid;
        orvik::test::waitUntil(
            [&] {
                const QString out = QString::fromUtf8(child.readAllStandardOutput());
                const auto m = QRegularExpression(QStringLiteral("WINDOW (\\d+)")).match(out);
                if (m.hasMatch())
                    wid = m.captured(1);
                return !wid.isEmpty() || child.state() == QProcess::NotRunning;
            },
            20000);
        ASSERT_FALSE(wid.isEmpty()) << child.readAllStandardError().toStdString();

        const QString client = runTool(xwininfo, {QStringLiteral("-id"), wid}, display);
        const QString framed = runTool(xwininfo, {QStringLiteral("-frame"), QStringLiteral("-id"), wid}, display);
        const QString extents = runTool(xprop, {QStringLiteral("-id"), wid, QStringLiteral("_NET_FRAME_EXTENTS")}, display);
        const auto e = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
        ASSERT_TRUE(e.hasMatch()) << extents.toStdString();
        const int left = e.captured(1).toInt(), right = e.captured(2).toInt(), top = e.captured(3).toInt(),
                  bottom = e.captured(4).toInt();
        const int x = field(client, QStringLiteral("Absolute upper-left X")),
                  y = field(client, QStringLiteral("Absolute upper-left Y")), w = field(client, QStringLiteral("Width")),
                  h = field(client, QStringLiteral("Height"));
        const QRect frame(x - left, y - top, w + left + right, h + top + bottom);
        std::printf("%s: client %d,%d %dx%d, frame %d,%d %dx%d (title %d px)\n", screen.name, x, y, w, h, frame.x(),
                    frame.y(), frame.width(), frame.height(), top);
        EXPECT_GT(top, 0) << "the manager drew a title bar";
        EXPECT_TRUE(QRect(0, 0, screen.width, screen.height).contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << "\n"
            << framed.toStdString();
        // xwininfo's own view of the framed window agrees
        EXPECT_GE(field(framed, QStringLiteral("Absolute upper-left Y")), 0) << framed.toStdString();

        end(child);
        end(manager);
        end(server);
    }
}
