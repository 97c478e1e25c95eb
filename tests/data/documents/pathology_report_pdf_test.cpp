#include "data/documents/pathology_report_pdf.h"

#include "core/logging/app_support_dir.h"
#include "data/datasources/remote/http_transport.h"
#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_letterhead.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "domain/ai/consult_reports.h"
#include "pdf_probe_fixture.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QString kConsult = QStringLiteral(
    R"({"findings":"White plaque, 8 mm.","diagnosis":"Frictional keratosis","confidence":"Possible",)"
    R"("differential":["Leukoplakia","Lichen planus"],"redFlags":["Induration"],)"
    R"("recommendations":["Remove the friction","Review in 2 weeks"],"biopsyRecommended":true,"refer":false,)"
    R"("limitations":"One photograph."})");

PathologyCase baseCase()
{
    PathologyCase c;
    c.id = QStringLiteral("case-1");
    c.patientId = QStringLiteral("p1");
    c.createdAt = QDateTime(QDate(2024, 1, 2), QTime(12, 0));
    c.patientAge = QStringLiteral("42 years");
    c.patientSex = QStringLiteral("female");
    c.reasonForStudy = QStringLiteral("Mucosal lesion");
    c.clinicalNote = QStringLiteral("  Lateral tongue  ");
    return c;
}

PathologyCase reportedCase()
{
    PathologyCase c = baseCase();
    c.resultText = kConsult;
    c.report = parsePathologyReport(kConsult);
    return c;
}

QStringList texts(const QList<PathologyPdfBlock> &blocks)
{
    QStringList out;
    for (const auto &b : blocks) {
        static const char *kinds[] = {"H", "L", "B", "T"};
        out << QString::fromLatin1(kinds[int(b.kind)]) + QLatin1Char(' ') + b.toString();
    }
    return out;
}

struct PdfWorld {
    ClinicSession session;
    ClinicConfig config{session};
    PdfLetterhead letterhead{config, [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                             std::make_shared<HttpTransport>()};
    PathologyReportPdf reports{letterhead};

    PdfWorld()
    {
        ClinicSettings row(QStringLiteral("clinic-1"));
        row.clinicName = QStringLiteral("Daro Dental");
        config.apply(row);
    }
};

QByteArray picture(QColor colour)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString keptImage(const QString &name, QColor colour)
{
    const QString folder = QDir(test::run(AppSupportDir::get())).filePath(QStringLiteral("consult_images"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(picture(colour));
    return path;
}

} // namespace

TEST(PathologyReportPdf, BlocksInBothLanguages)
{
    struct Case {
        const char *name;
        PathologyCase pathologyCase;
        bool fa;
        std::optional<QString> patient;
        QStringList expected;
    };
    PathologyCase months = baseCase();
    months.patientAge = QStringLiteral("6 months");
    months.patientSex = QStringLiteral("unknown-code");
    months.reasonForStudy.reset();
    months.clinicalNote.reset();
    const std::vector<Case> cases{
        {"a consult report in English",
         reportedCase(),
         false,
         QStringLiteral("  Sara Ahmadi "),
         {"L Patient: Sara Ahmadi",
          "L Date: Jan 2, 2024",
          "L Patient age (optional): 42",
          "L Biological sex (optional): Female",
          "L Reason for study: Mucosal lesion",
          "L Additional notes:   Lateral tongue  ",
          "H Recommendations",
          "B Biopsy recommended",
          "H Most likely diagnosis",
          "T Frictional keratosis",
          "L Confidence: possible",
          "H Findings",
          "T White plaque, 8 mm.",
          "H Red flags",
          "B Induration",
          "H Differential",
          "B Leukoplakia",
          "B Lichen planus",
          "H Recommendations",
          "T Remove the friction\nReview in 2 weeks",
          "H Limitations",
          "T One photograph."}},
        {"the same in Persian",
         reportedCase(),
         true,
         std::nullopt,
         {"L بیمار: —",
          "L تاریخ: ۱۲ دی ۱۴۰۲",
          "L سن بیمار (اختیاری): ۴۲",
          "L جنس زیستی (اختیاری): زن",
          "L علت بررسی: ضایعهٔ مخاطی",
          "L توضیحات تکمیلی:   Lateral tongue  ",
          "H توصیه\u200Cها",
          "B بیوپسی توصیه می\u200Cشود",
          "H محتمل\u200Cترین تشخیص",
          "T Frictional keratosis",
          "L میزان اطمینان: ممکن",
          "H یافته\u200Cها",
          "T White plaque, 8 mm.",
          "H علائم هشدار",
          "B Induration",
          "H تشخیص افتراقی",
          "B Leukoplakia",
          "B Lichen planus",
          "H توصیه\u200Cها",
          "T Remove the friction\nReview in 2 weeks",
          "H محدودیت\u200Cها",
          "T One photograph."}},
        {"no report and no text, an empty name",
         months,
         false,
         QString(),
         {"L Date: Jan 2, 2024", "L Patient age (optional): 6 months", "L Biological sex (optional): unknown-code",
          "T No result."}},
        {"no report and no text in Persian",
         months,
         true,
         QString(),
         {"L تاریخ: ۱۲ دی ۱۴۰۲", "L سن بیمار (اختیاری): 6 months", "L جنس زیستی (اختیاری): unknown-code",
          "T نتیجه\u200Cای نیست."}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(pathologyPdfBlocks(c.pathologyCase, c.fa, c.patient)), c.expected) << c.name;

    PathologyCase plain = baseCase();
    plain.resultText = QStringLiteral("  Looks benign.  ");
    plain.report = PathologyReport{};
    EXPECT_EQ(texts(pathologyPdfBlocks(plain, false, std::nullopt)).last(), QStringLiteral("T Looks benign."));

    PathologyCase headed = baseCase();
    headed.report = PathologyReport{};
    headed.report->impression = QStringLiteral("Fibroma");
    headed.report->diagnosis = QStringLiteral("Irritation fibroma");
    headed.report->confidence = QStringLiteral("very high");
    const QStringList withImpression = texts(pathologyPdfBlocks(headed, false, std::nullopt));
    EXPECT_TRUE(withImpression.contains(QStringLiteral("H Impression")));
    EXPECT_TRUE(withImpression.contains(QStringLiteral("L Confidence: very high")));
}

TEST(PathologyReportPdf, EnglishDocumentReadsBackInOrderOnA4)
{
    PdfWorld w;
    PathologyCase c = reportedCase();
    c.imagePaths = {keptImage(QStringLiteral("a.png"), Qt::red), keptImage(QStringLiteral("b.png"), Qt::green),
                    keptImage(QStringLiteral("c.png"), Qt::blue), QStringLiteral("https://cdn.example/x.png"),
                    test::testHome() + QStringLiteral("/elsewhere.png")};
    QFile(c.imagePaths[4]).open(QIODevice::WriteOnly);
    c.images = {PathologyImageInfo{c.imagePaths[0], QStringLiteral("clinical"), QStringLiteral("left"), 0},
                PathologyImageInfo{c.imagePaths[1], QStringLiteral("radiographic"), std::nullopt, 1}};
    const pdf::Document document = test::run(w.reports.buildPathologyReportPdf(c, false, QStringLiteral("Sara Ahmadi")));
    EXPECT_EQ(document.title, QStringLiteral("Pathology report"));
    ASSERT_EQ(document.sections.size(), 1u);
    EXPECT_EQ(document.sections[0].page.margins, QMarginsF(32, 32, 32, 32));
    const test::PdfProbe pdf(pdf::renderPdf(document), "pathology-report-en");
    EXPECT_NEAR(pdf.pageSize().width(), 595.28, 0.5);
    EXPECT_NEAR(pdf.pageSize().height(), 841.89, 0.5);
    EXPECT_EQ(pdf.imageCount(), 3); // only the copies kept in this device's consult images folder

    const QString text = test::readerText(pdf.text(1));
    QStringList order{"Daro Dental",
                      "Pathology report",
                      "Patient: Sara Ahmadi",
                      "Date: Jan 2, 2024",
                      "Additional notes:",
                      "Clinical: left",
                      "Radiograph",
                      "3",
                      "AI-assisted report. Clinical correlation and professional judgment required.",
                      "Recommendations",
                      "Biopsy recommended",
                      "Most likely diagnosis",
                      "Frictional keratosis",
                      "Findings",
                      "Red flags",
                      "Differential",
                      "Lichen planus",
                      "Recommendations",
                      "Review in 2 weeks",
                      "Limitations",
                      "One photograph."};
    qsizetype at = 0;
    for (const QString &piece : order) {
        const qsizetype found = text.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString() << " after " << at << " in " << text.toStdString();
        if (found >= 0)
            at = found + piece.size();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Impression")));
    bool embedded = false;
    for (const auto &f : pdf.fonts())
        embedded = embedded || (f[0].contains(QStringLiteral("Vazirmatn")) && f[3] == QStringLiteral("yes"));
    EXPECT_TRUE(embedded);
}

TEST(PathologyReportPdf, PersianDocumentRunsRightToLeftAndReadsBackInItsLetters)
{
    PdfWorld w;
    PathologyCase c = reportedCase();
    c.imagePaths = {keptImage(QStringLiteral("a.png"), Qt::red)};
    const pdf::Document document = test::run(w.reports.buildPathologyReportPdf(c, true, QStringLiteral("سارا احمدی")));
    EXPECT_EQ(document.title, QStringLiteral("گزارش پاتولوژی"));
    EXPECT_TRUE(document.sections[0].rtl);
    const test::PdfProbe pdf(pdf::renderPdf(document), "pathology-report-fa");
    const QString raw = pdf.text(1);
    bool presentationForms = false;
    for (const QChar ch : raw)
        presentationForms = presentationForms || (ch.unicode() >= 0xFB50 && ch.unicode() <= 0xFEFF);
    EXPECT_FALSE(presentationForms) << "the joined forms read back as their letters";
    const QString page = test::readerText(raw);
    for (const QString &expected : {QStringLiteral("گزارش پاتولوژی"), QStringLiteral("سارا احمدی"),
                                    QStringLiteral("گزارش با کمک هوش مصنوعی تهیه شده است")})
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
    const auto title = pdf.find(QStringLiteral("پاتولوژی"));
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GT(title[0].box.right(), 595.28 - 32 - 80) << "the title starts at the right margin";
    EXPECT_FALSE(raw.contains(QChar(0xFFFD)));
    const QImage first = pdf.pageImage(1);
    EXPECT_FALSE(first.isNull());
}
