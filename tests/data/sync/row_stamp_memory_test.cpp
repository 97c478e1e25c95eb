#include "data/sync/row_stamp_memory.h"

#include <gtest/gtest.h>

using namespace orvik;

TEST(RowStampMemory, KeepsTheNewestRecentStampOfEachRowUntilItLeavesTheWindow)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1780000000, Qt::UTC);
    const QString t = QStringLiteral("notes");
    RowStampMemory memory;
    memory.note(t, QStringLiteral("a"), now.addMSecs(-500), now);
    memory.note(t, QStringLiteral("a"), now.addMSecs(-900), now); // older: the newer one stays
    memory.note(t, QStringLiteral("old"), now.addSecs(-16 * 60), now); // outside the window: never kept
    memory.note(t, QStringLiteral(""), now, now);

    EXPECT_TRUE(memory.isStale(t, QStringLiteral("a"), now.addMSecs(-501)));
    EXPECT_FALSE(memory.isStale(t, QStringLiteral("a"), now.addMSecs(-500)));
    EXPECT_FALSE(memory.isStale(QStringLiteral("patients"), QStringLiteral("a"), now.addMSecs(-501)));
    EXPECT_FALSE(memory.isStale(t, QStringLiteral("old"), now.addSecs(-20 * 60)));
    EXPECT_FALSE(memory.isStale(t, QStringLiteral("a"), QDateTime()));

    memory.prune(now.addSecs(14 * 60));
    EXPECT_TRUE(memory.isStale(t, QStringLiteral("a"), now.addMSecs(-501)));
    memory.prune(now.addSecs(15 * 60));
    EXPECT_FALSE(memory.isStale(t, QStringLiteral("a"), now.addMSecs(-501)));
}
