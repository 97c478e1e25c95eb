#include "core/errors/app_exception.h"
#include "data/datasources/local/app_share_dir.h"
#include "data/datasources/local/document_storage.h"
#include "data/datasources/local/radiograph_storage.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvik {
namespace {

const QRegularExpression
    kUuidName(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.([a-z0-9]+)$"));

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct ShareRoot {
    QString root = test::testHome() + QStringLiteral("/share");
    ShareRoot()
    {
        AppShareDir::resolve() = [r = root] { return r; };
    }
    ~ShareRoot() { AppShareDir::resolve() = AppShareDir::defaultResolver(); }
    QString documents() const { return root + QStringLiteral("/documents"); }
};

TEST(RadiographStorage, SavesUnderFreshUuidNamesInItsFolders)
{
    RadiographStorage storage;
    const QString a = test::run(storage.saveBytes("png bytes", QStringLiteral(".png")));
    const QString b = test::run(storage.saveBytes("dicom", QStringLiteral("dcm")));
    EXPECT_EQ(QFileInfo(a).absolutePath(), test::testAppSupportDir() + QStringLiteral("/radiographs"));
    const auto m = kUuidName.match(QFileInfo(a).fileName());
    ASSERT_TRUE(m.hasMatch()) << a.toStdString();
    EXPECT_EQ(m.captured(1), QStringLiteral("png"));
    EXPECT_TRUE(kUuidName.match(QFileInfo(b).fileName()).hasMatch());
    EXPECT_NE(a, b);
    EXPECT_EQ(contentOf(a), QByteArray("png bytes"));

    // a received name's extension cannot climb out of the folder
    const QString hostile = test::run(storage.saveBytes("x", QStringLiteral("/../../evil")));
    EXPECT_EQ(QFileInfo(hostile).absolutePath(), test::testAppSupportDir() + QStringLiteral("/radiographs"));
    EXPECT_TRUE(hostile.endsWith(QStringLiteral(".bin")));

    test::run(storage.deleteFile(a));
    EXPECT_FALSE(QFile::exists(a));
    test::run(storage.deleteFile(a)); // already gone: no error

    const QString incoming = test::run(storage.incomingDicomDirectory());
    EXPECT_EQ(incoming, test::testAppSupportDir() + QStringLiteral("/dicom_incoming"));
    EXPECT_TRUE(QFileInfo(incoming).isDir());
    EXPECT_EQ(test::run(storage.incomingDicomDirectory()), incoming);
}

TEST(DocumentStorage, SafeNamesAndExtensions)
{
    struct Ext {
        const char *in;
        const char *out;
    } exts[] = {{".PDF", "pdf"}, {"Jpg", "jpg"},         {"tar.gz", "bin"},        {"", "bin"},
                {".", "bin"},    {"abcdefghijk", "bin"}, {"abcdefgh", "abcdefgh"}, {"p_f", "bin"}};
    for (const Ext &e : exts)
        EXPECT_EQ(DocumentStorage::safeExtension(QString::fromLatin1(e.in)), QString::fromLatin1(e.out)) << e.in;

    EXPECT_EQ(DocumentStorage::sharedCopyDirPath(QStringLiteral("/s"), QStringLiteral("doc_1-A")),
              QStringLiteral("/s/documents/doc_1-A"));
    for (const QString &bad :
         {QStringLiteral("a.b"), QStringLiteral("a/b"), QStringLiteral(".."), QString(), QString(65, QLatin1Char('a'))})
        EXPECT_EQ(DocumentStorage::sharedCopyDirPath(QStringLiteral("/s"), bad), std::nullopt) << bad.toStdString();
    EXPECT_TRUE(DocumentStorage::isSafeFolderName(QString(64, QLatin1Char('a'))));

    DocumentStorage storage;
    const QString path = test::run(storage.saveBytes("%PDF", QStringLiteral(".PDF")));
    EXPECT_EQ(QFileInfo(path).absolutePath(), test::testAppSupportDir() + QStringLiteral("/documents"));
    EXPECT_EQ(kUuidName.match(QFileInfo(path).fileName()).captured(1), QStringLiteral("pdf"));
    EXPECT_EQ(contentOf(path), QByteArray("%PDF"));
}

TEST(DocumentStorage, SharedCopiesAreListedAndDeletedOnlyWhenSafe)
{
    ShareRoot share;
    DocumentStorage storage;
    EXPECT_TRUE(test::run(storage.sharedCopyIds()).isEmpty()); // no folder yet
    EXPECT_EQ(test::run(AppShareDir::locate()), share.root);
    EXPECT_FALSE(QFileInfo::exists(share.root)); // locate creates nothing
    EXPECT_EQ(test::run(AppShareDir::get()), share.root);
    EXPECT_TRUE(QFileInfo(share.root).isDir());

    QDir().mkpath(share.documents() + QStringLiteral("/doc-1"));
    QDir().mkpath(share.documents() + QStringLiteral("/doc_2"));
    QDir().mkpath(share.documents() + QStringLiteral("/has.dot"));
    QFile plain(share.documents() + QStringLiteral("/plainfile"));
    plain.open(QIODevice::WriteOnly);
    plain.close();
    const QString outside = test::testHome() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    QFile keep(outside + QStringLiteral("/keep.txt"));
    keep.open(QIODevice::WriteOnly);
    keep.write("keep");
    keep.close();
    QFile::link(outside, share.documents() + QStringLiteral("/linked"));
    QFile copy(share.documents() + QStringLiteral("/doc-1/report.pdf"));
    copy.open(QIODevice::WriteOnly);
    copy.close();

    EXPECT_EQ(test::run(storage.sharedCopyIds()), (QStringList{QStringLiteral("doc-1"), QStringLiteral("doc_2")}));

    test::run(storage.deleteSharedCopy(QStringLiteral("doc-1")));
    EXPECT_FALSE(QFileInfo::exists(share.documents() + QStringLiteral("/doc-1")));
    test::run(storage.deleteSharedCopy(QStringLiteral("has.dot")));
    EXPECT_TRUE(QFileInfo(share.documents() + QStringLiteral("/has.dot")).isDir());
    test::run(storage.deleteSharedCopy(QStringLiteral("../../outside")));
    test::run(storage.deleteSharedCopy(QStringLiteral("linked")));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
    test::run(storage.deleteSharedCopy(QStringLiteral("missing")));
    EXPECT_EQ(test::run(storage.sharedCopyIds()), (QStringList{QStringLiteral("doc_2")}));
}

TEST(DocumentStorage, WriteFailuresReachTheCaller)
{
    // the documents folder's place is taken by a file: the folder cannot be made
    QDir().mkpath(test::testAppSupportDir());
    QFile blocker(test::testAppSupportDir() + QStringLiteral("/documents"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    DocumentStorage storage;
    EXPECT_THROW(test::run(storage.saveBytes("x", QStringLiteral("pdf"))), AppException);
}

} // namespace
} // namespace orvik
