#include "app/areas/patients/patient_profile_pages.h"

#include "data/documents/clinical_documents_fixture.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace orvik {
namespace {

ClinicalRecord rec(int tooth, const char *surface, const char *code, const char *status)
{
    ClinicalRecord r;
    r.id = QStringLiteral("c%1").arg(tooth);
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = QString::fromLatin1(surface);
    r.conditionCode = QString::fromLatin1(code);
    r.status = QString::fromLatin1(status);
    r.dateRecorded = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
    return r;
}

TEST(PatientSummaryChart, TheProfilesSummaryPdfHoldsTheChartPicture)
{
    DocumentsWorld w;
    PatientSummaryPdf summary{w.letterhead, w.exporter};
    PatientSummaryPdf::Reads reads;
    reads.records = {rec(16, "O", "CARIES", "PLANNED"), rec(36, "WHOLE", "CROWN", "COMPLETED")};
    Patient sara;
    sara.id = QStringLiteral("p1");
    sara.firstName = QStringLiteral("Sara");
    sara.lastName = QStringLiteral("Ahmadi");
    const QDateTime now(QDate(2025, 3, 7), QTime(9, 5, 2));

    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian ? "fa" : "en");
        const QByteArray png = test::run(summaryChartPicture(persian)(reads.records));
        const QImage picture = QImage::fromData(png, "PNG");
        ASSERT_EQ(picture.size(), QSize(1200, 760));
        const test::PdfProbe with(pdf::renderPdf(summary.documentOf(reads, png, persian, sara, now, std::nullopt)),
                                  QStringLiteral("summary-chart-%1").arg(persian));
        EXPECT_EQ(with.imageCount(), 1);
    }
    const test::PdfProbe without(pdf::renderPdf(summary.documentOf(reads, std::nullopt, false, sara, now, std::nullopt)),
                                 QStringLiteral("summary-chart-none"));
    EXPECT_EQ(without.imageCount(), 0);
}

} // namespace
} // namespace orvik
