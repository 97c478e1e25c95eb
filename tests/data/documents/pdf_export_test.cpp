#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_export.h"
#include "core/errors/timeout_exception.h"
#include "platform/files/system_document_folders.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(PdfExportNaming, StemAndTimeOfTheName)
{
    const QDateTime march(QDate(2025, 3, 7), QTime(9, 5, 2));
    const QDateTime newYear(QDate(2026, 1, 1), QTime(0, 0, 0));
    struct Case {
        QString title;
        QDateTime time;
        QString expected;
    } cases[] = {
        {"treatment-plan", march, "treatment-plan-20250307-090502.pdf"},
        {"Rx #12 (copy)", march, "Rx_12_copy_-20250307-090502.pdf"},
        {" Lab / Report ", march, "Lab_Report-20250307-090502.pdf"},
        {"   ", march, "document-20250307-090502.pdf"},
        {"", march, "document-20250307-090502.pdf"},
        {QStringLiteral("نسخه"), march, "_-20250307-090502.pdf"},
        {"odontogram", newYear, "odontogram-20260101-000000.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PdfExport::downloadFilename(c.title, c.time), c.expected) << c.title.toStdString();
}

pdf::Document tinyDocument()
{
    pdf::Document d;
    d.theme = PdfFonts::theme();
    d.title = QStringLiteral("tiny");
    pdf::Section s;
    s.content.push_back(pdf::text(QStringLiteral("hello")));
    d.sections.push_back(std::move(s));
    return d;
}

struct ExportWorld {
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2)).toUTC()};
    FixedDocumentFolders folders;
    RecordingFileOpener opener;
    PdfExport exporter{folders, opener, clock};

    ExportWorld()
    {
        folders.downloadsFolder = test::testHome() + "/Downloads";
        folders.documentsFolder = test::testHome() + "/Documents";
    }
    static QCoro::Task<pdf::Document> quick() { co_return tinyDocument(); }
};

TEST(PdfExport, WritesIntoDownloadsAndAsksOnceToOpen)
{
    ExportWorld w;
    const QString file = test::run(w.exporter.present(&ExportWorld::quick, QStringLiteral("Rx #12 (copy)")));
    EXPECT_EQ(file, w.folders.downloadsFolder.value() + "/Rx_12_copy_-20250307-090502.pdf");
    EXPECT_EQ(w.opener.opened, QStringList{file});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]+-\\d{8}-\\d{6}\\.pdf$"));
    EXPECT_TRUE(shape.match(QFileInfo(file).fileName()).hasMatch());
}

TEST(PdfExport, FallsBackToDocumentsWithoutADownloadsFolder)
{
    ExportWorld w;
    w.folders.downloadsFolder.reset();
    const QString file = test::run(w.exporter.present(&ExportWorld::quick, QStringLiteral("odontogram")));
    EXPECT_EQ(file, w.folders.documentsFolder.value() + "/odontogram-20250307-090502.pdf");
    EXPECT_TRUE(QFile::exists(file));
}

TEST(PdfExport, AFailingOpenerStillCompletes)
{
    ExportWorld w;
    w.opener.fails = true;
    const QString file = test::run(w.exporter.present(&ExportWorld::quick, QStringLiteral("prescription")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(w.opener.opened.size(), 1);
}

TEST(PdfExport, ASlowBuilderTimesOutWritingAndOpeningNothing)
{
    ExportWorld w;
    auto slow = [&w]() -> QCoro::Task<pdf::Document> {
        co_await w.clock.sleep(std::chrono::seconds(21));
        co_return tinyDocument();
    };
    auto presenting = w.exporter.present(slow, QStringLiteral("treatment-plan"));
    test::drainEvents();
    w.clock.advance(std::chrono::seconds(21));
    EXPECT_THROW(test::run(std::move(presenting)), RequestTimeoutException);
    EXPECT_TRUE(w.opener.opened.isEmpty());
    EXPECT_TRUE(QDir(w.folders.downloadsFolder.value()).entryList(QDir::Files).isEmpty());
}

TEST(PdfExport, TheBuildersOwnFailureReachesTheCaller)
{
    ExportWorld w;
    auto failing = []() -> QCoro::Task<pdf::Document> {
        throw StateError(QStringLiteral("store closed"));
        co_return tinyDocument();
    };
    try {
        test::run(w.exporter.present(failing, QStringLiteral("x")));
        FAIL();
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("store closed"));
    }
    EXPECT_TRUE(w.opener.opened.isEmpty());
}

} // namespace
} // namespace orvik
