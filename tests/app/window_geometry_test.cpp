#include "app/window_geometry.h"

#include <QWidget>

#include <gtest/gtest.h>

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

TEST(MainWindowGeometry, TheWindowHasTheIconAndAMinimumSize)
{
    QWidget window;
    orvik::fitMainWindow(&window, QSize(1280, 800));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.minimumSize(), orvik::kMainWindowMinimum);
    EXPECT_LE(window.width(), 1280);
}
