#include "core/dental/dental_constants.h"
#include "data/documents/clinical_documents_fixture.h"
#include "data/documents/patient_summary_pdf.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

const QDateTime kNow = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2));

ClinicalRecord rec(const QString &id, int tooth, const QString &surface, const QString &condition,
                   const QString &status, int daysAgo)
{
    ClinicalRecord r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = surface;
    r.conditionCode = condition;
    r.status = status;
    r.dateRecorded = kNow.addDays(-daysAgo);
    return r;
}

QStringList idsOf(const QList<PatientSummaryPdf::Finding> &findings)
{
    QStringList ids;
    for (const auto &f : findings)
        ids << f.record.id + (f.proposed ? "*" : "");
    return ids;
}

TEST(PatientSummaryPdf, CurrentFindings)
{
    struct Case {
        const char *name;
        QList<ClinicalRecord> records;
        QStringList expected; // ids in print order, "*" for proposed
    } cases[] = {
        {"caries then a crown: both",
         {rec("c", 16, "O", "CARIES", "EXISTING", 10), rec("k", 16, "WHOLE", "CROWN", "COMPLETED", 5)},
         {"c", "k"}},
        {"caries then missing: only missing",
         {rec("c", 16, "O", "CARIES", "EXISTING", 10), rec("m", 16, "WHOLE", "MISSING", "EXISTING", 5)},
         {"m"}},
        {"a WHOLE surface finding before an RCT goes",
         {rec("f", 21, "WHOLE", "FRACTURE", "EXISTING", 10), rec("r", 21, "WHOLE", "RCT", "COMPLETED", 3)},
         {"r"}},
        {"a watch followed by a later completed record goes",
         {rec("w", 36, "O", "CARIES", "WATCH", 10), rec("d", 36, "O", "COMPOSITE", "COMPLETED", 2)},
         {"d"}},
        {"a watch after the last other record prints after it",
         {rec("d", 36, "O", "COMPOSITE", "COMPLETED", 10), rec("w", 36, "O", "CARIES", "WATCH", 2)},
         {"d", "w"}},
        {"planned and current of one surface, the current first",
         {rec("p", 46, "M", "CARIES", "PLANNED", 1), rec("e", 46, "M", "AMALGAM", "EXISTING", 20)},
         {"e", "p*"}},
        {"teeth in order, then surfaces",
         {rec("b", 26, "O", "CARIES", "EXISTING", 3), rec("a", 11, "M", "CARIES", "EXISTING", 3),
          rec("c", 11, "D", "CARIES", "EXISTING", 3)},
         {"c", "a", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(PatientSummaryPdf::currentFindings(c.records)), c.expected) << c.name;
}

TEST(PatientSummaryPdf, RecentPrescriptions)
{
    auto rx = [](const QString &id, const QString &status, const QDateTime &signedAt) {
        Prescription p;
        p.id = id;
        p.status = status;
        p.date = signedAt.addDays(-1);
        p.signedAt = signedAt;
        return p;
    };
    const QDateTime edge = kNow.addSecs(-7776000);
    QList<Prescription> list = {rx("edge", "signed", edge), rx("older", "signed", edge.addSecs(-1)),
                                rx("draft", "draft", kNow.addDays(-1)), rx("future", "signed", kNow.addSecs(60))};
    for (int i = 0; i < 6; ++i)
        list.append(rx("n" + QString::number(i), "signed", kNow.addDays(-i - 1)));
    QStringList ids;
    for (const auto &p : PatientSummaryPdf::recentPrescriptions(list, kNow))
        ids << p.id;
    EXPECT_EQ(ids, (QStringList{"n0", "n1", "n2", "n3", "n4"})) << "newest first, at most 5";
    ids.clear();
    for (const auto &p : PatientSummaryPdf::recentPrescriptions({list[0], list[1], list[2]}, kNow))
        ids << p.id;
    EXPECT_EQ(ids, (QStringList{"edge"})) << "exactly 90 days is in, a second more is out; a draft never";
}

struct SummaryWorld : DocumentsWorld {
    PatientAlertSummary lines;
    PatientSummaryPdf summary{letterhead, exporter,
                              [this](const QList<PatientAlert> &, bool, const std::optional<IntakeForm> &,
                                     const QDateTime &, const Patient &) { return lines; },
                              clock};
};

Patient sara()
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = QStringLiteral("Sara");
    p.lastName = QStringLiteral("Ahmadi");
    p.phoneNumber = QStringLiteral("09121234567");
    return p;
}

TEST(PatientSummaryPdf, AllergySection)
{
    SummaryWorld w;
    EXPECT_EQ(w.summary.allergySummary(std::nullopt, false, std::nullopt, kNow, sara()), std::nullopt)
        << "unknown alerts and nothing found: no section";
    const auto known = w.summary.allergySummary(QList<PatientAlert>{}, false, std::nullopt, kNow, sara());
    ASSERT_TRUE(known.has_value());
    EXPECT_TRUE(known->isEmpty());
    w.lines.safetyLine = QStringLiteral("Penicillin");
    EXPECT_TRUE(w.summary.allergySummary(std::nullopt, false, std::nullopt, kNow, sara()).has_value());

    // without a rule of its own the summary takes the alert rules' document summary
    PatientSummaryPdf plain(w.letterhead, w.exporter);
    PatientAlert asthma{QStringLiteral("a1"), QStringLiteral("p1"), QStringLiteral("Asthma"), QStringLiteral("warning"),
                        kNow};
    PatientAlert penicillin{QStringLiteral("a2"), QStringLiteral("p1"), QStringLiteral("Penicillin allergy"),
                            QStringLiteral("critical"), kNow};
    const auto real = plain.allergySummary(QList<PatientAlert>{asthma, penicillin}, false, std::nullopt, kNow, sara());
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(real->alertLines, (QStringList{"Penicillin allergy", "Asthma"}));
}

TEST(PatientSummaryPdf, DocumentReadsBack)
{
    struct Case {
        const char *name;
        double balance;
        bool knownAlerts;
        bool noKnownAllergies;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"a near-zero debt", -0.004, true, false, {"Account balance", "$0", "Not recorded"}, {"Credit balance"}},
        {"a credit", -12.5, true, true, {"Credit balance", "$12.50", "No known allergies (intake form)"}, {"Account balance"}},
        {"unknown alerts", 30, false, false, {"Account balance", "$30"}, {"Allergies and medical alerts"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SummaryWorld w;
        w.lines.noKnownAllergies = c.noKnownAllergies;
        PatientSummaryPdf::Reads reads;
        reads.balance = c.balance;
        if (c.knownAlerts)
            reads.alerts = QList<PatientAlert>{};
        const test::PdfProbe pdf(
            pdf::renderPdf(w.summary.documentOf(reads, std::nullopt, false, sara(), kNow, std::nullopt)),
            QStringLiteral("summary-%1").arg(&c - cases));
        const QString page = pdf.foldedText(1);
        EXPECT_TRUE(page.contains("Patient Clinical Summary"));
        EXPECT_TRUE(page.contains("Pelusan Dental"));
        EXPECT_TRUE(page.contains("Friday, March 7, 2025")) << "the date line carries the weekday";
        EXPECT_TRUE(page.contains("Chart findings"));
        for (const QString &t : c.present)
            EXPECT_TRUE(page.contains(t)) << t.toStdString() << "\n" << page.toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(page.contains(t)) << t.toStdString();
    }
}

TEST(PatientSummaryPdf, FourHundredFindingsFlowOverPages)
{
    SummaryWorld w;
    PatientSummaryPdf::Reads reads;
    const QList<int> teeth = DentalConstants::allTeeth();
    const QStringList surfaces = {"M", "D", "O", "B", "L"};
    for (int i = 0; i < 400; ++i)
        reads.records.append(rec("r" + QString::number(1000 + i), teeth[(i / 5) % teeth.size()], surfaces[i % 5],
                                 i % 2 ? "CARIES" : "COMPOSITE", i < 260 ? "EXISTING" : "PLANNED", 400 - i));
    const auto findings = PatientSummaryPdf::currentFindings(reads.records);
    ASSERT_GT(findings.size(), 200);
    for (const bool fa : {false, true}) {
        Patient p = sara();
        const test::PdfProbe pdf(pdf::renderPdf(w.summary.documentOf(reads, std::nullopt, fa, p, kNow, std::nullopt)),
                                 fa ? "summary-long-fa" : "summary-long-en");
        EXPECT_GT(pdf.pages(), 2);
        if (!fa) {
            EXPECT_TRUE(pdf.text(1).contains("Phone: 0912"));
        } else {
            QString all;
            for (int page = 1; page <= pdf.pages(); ++page)
                all += test::readerText(pdf.text(page));
            for (const QString &t : {QStringLiteral("خلاصه بالینی بیمار"), QStringLiteral("مشخصات"), QStringLiteral("تلفن"),
                                     QStringLiteral("یافته\u200Cهای نمودار دندان"), QStringLiteral("پوسیدگی"),
                                     QStringLiteral("کامپوزیت")})
                EXPECT_TRUE(all.contains(t)) << t.toStdString() << "\n" << all.left(600).toStdString();
            EXPECT_TRUE(test::lettersOf(all).contains(QStringLiteral("SaraAhmadi")));
        }
    }
}

} // namespace
} // namespace orvik
