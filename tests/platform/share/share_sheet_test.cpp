#include "platform/share/share_sheet.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace orvik;

TEST(DesktopShareSheet, ASharedFileStaysInTheShareFolderWhateverItsName)
{
    const QDir folder(DesktopShareSheet::shareFolder());
    EXPECT_EQ(folder.dirName(), QStringLiteral("orvik_share"));
    struct Row {
        const char *name;
        QString fileName;
        QString expected; // the bare name kept, or empty for none
    };
    const Row rows[] = {
        {"a plain name", QStringLiteral("invitation.txt"), QStringLiteral("invitation.txt")},
        {"a Persian name", QString::fromUtf8("دعوت.txt"), QString::fromUtf8("دعوت.txt")},
        {"climbing out", QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {"an absolute path", QStringLiteral("/tmp/x/report.pdf"), QStringLiteral("report.pdf")},
        {"a Windows path", QStringLiteral("C:\\Users\\x\\..\\code.png"), QStringLiteral("code.png")},
        {"spaces around", QStringLiteral("  code.png  "), QStringLiteral("code.png")},
        {"only a folder", QStringLiteral("some/folder/"), QString()},
        {"dot dot", QStringLiteral(".."), QString()},
        {"empty", QString(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = DesktopShareSheet::sharePathFor(row.fileName);
        if (row.expected.isEmpty()) {
            EXPECT_TRUE(path.isEmpty()) << path.toStdString();
            continue;
        }
        EXPECT_EQ(path, folder.filePath(row.expected));
    }
}
