#include "data/documents/prescription_pdf_fixture.h"

#include "core/utils/digits.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace std::chrono_literals;

QString allTextOf(const test::PdfProbe &pdf)
{
    QString all;
    for (int p = 1; p <= pdf.pages(); ++p)
        all += pdf.text(p);
    return all;
}

TEST(PrescriptionPdf, AgeDetailsAndNationalId)
{
    struct Age {
        QDate born;
        QDate asOf;
        QString en;
        QString fa;
    } ages[] = {
        // 14 months back, on a later day of the month: not yet 14 months
        {QDate(2024, 1, 20), QDate(2025, 3, 7), "13 months old", QStringLiteral("۱۳ ماهه")},
        {QDate(2023, 3, 7), QDate(2025, 3, 7), "age 2", QStringLiteral("۲ ساله")},
        {QDate(2025, 2, 7), QDate(2025, 3, 7), "1 month old", QStringLiteral("۱ ماهه")},
        {QDate(2025, 3, 1), QDate(2025, 3, 7), "0 months old", QStringLiteral("۰ ماهه")},
        {QDate(1990, 5, 14), QDate(2025, 3, 6), "age 34", QStringLiteral("۳۴ ساله")},
    };
    for (const Age &a : ages) {
        EXPECT_EQ(PrescriptionPdf::rxAgeLabel(a.born, a.asOf, false), a.en) << a.born.toString().toStdString();
        EXPECT_EQ(PrescriptionPdf::rxAgeLabel(a.born, a.asOf, true), a.fa) << a.born.toString().toStdString();
    }

    struct Id {
        QString id;
        bool fa;
        QString printed;
    } ids[] = {
        {"0012345678", true, QStringLiteral("۰۰۱۲۳۴۵۶۷۸")},
        {QStringLiteral("۰۰۱-۲۳۴"), false, "001-234"},
        {"0012345678", false, "0012345678"},
        {"AB-1234", true, QStringLiteral("\u202AAB-1234\u202C")},
        {"AB-1234", false, "AB-1234"},
    };
    for (const Id &i : ids)
        EXPECT_EQ(PrescriptionPdf::_nationalId(i.id, i.fa), i.printed) << i.id.toStdString();

    const Patient sara = rxPatient(false);
    EXPECT_EQ(PrescriptionPdf::rxPatientDetails(sara, false, QDate(2025, 3, 6)),
              "Date of Birth: May 14, 1990 (age 34) · Sex: Female · National ID: 0012345678");
    Patient bare;
    bare.nationalId = QStringLiteral("   ");
    EXPECT_EQ(PrescriptionPdf::rxPatientDetails(bare, false, QDate(2025, 3, 6)), "");
    const QString fa = PrescriptionPdf::rxPatientDetails(rxPatient(true), true, QDate(2025, 3, 6));
    EXPECT_TRUE(fa.startsWith(QStringLiteral("تاریخ تولد: "))) << fa.toStdString();
    EXPECT_TRUE(fa.contains(QStringLiteral("(۳۴ ساله)"))) << fa.toStdString();
    EXPECT_TRUE(fa.endsWith(QStringLiteral("کد ملی: ۰۰۱۲۳۴۵۶۷۸"))) << fa.toStdString();
}

TEST(PrescriptionPdf, AlertSummaryOnlyFromWhatLoaded)
{
    const QDateTime asOf(QDate(2025, 3, 6), QTime(10, 0));
    const Patient patient = rxPatient(false);
    const PatientAlert penicillin{"a1", "p1", "Penicillin allergy", "critical", asOf};
    IntakeForm noneOnFile;
    noneOnFile.allergies = QStringLiteral("None");
    const QList<PatientAlert> none;

    struct Case {
        const char *name;
        std::optional<QList<PatientAlert>> alerts;
        std::optional<IntakeForm> intake;
        bool intakeLoaded;
        bool patientLoaded;
        bool block;
        QStringList lines = {};
        bool noKnown = false;
    };
    const Case cases[] = {
        {"all three failed", std::nullopt, std::nullopt, false, false, false},
        {"alerts failed, the rest record nothing", std::nullopt, std::nullopt, true, true, false},
        {"all loaded, nothing recorded", none, std::nullopt, true, true, true},
        {"the intake says none", none, noneOnFile, true, true, true, {}, true},
        {"an alert, though the intake failed",
         QList<PatientAlert>{penicillin},
         std::nullopt,
         false,
         true,
         true,
         {"Penicillin allergy"}},
        {"only the alerts loaded, and hold nothing", none, std::nullopt, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary =
            PrescriptionPdf::rxAlertSummary(c.alerts, false, c.intake, c.intakeLoaded, asOf, patient, c.patientLoaded);
        ASSERT_EQ(summary.has_value(), c.block);
        if (summary) {
            EXPECT_EQ(summary->alertLines, c.lines);
            EXPECT_EQ(summary->noKnownAllergies, c.noKnown);
        }
    }
}

TEST(PrescriptionPdf, LoadsKeepTheirLimitsOnTheClock)
{
    FakeClock clock;
    std::function<QCoro::Task<std::optional<Patient>>()> empty = []() -> QCoro::Task<std::optional<Patient>> {
        co_return std::nullopt;
    };
    const auto loadedNothing = test::run(PrescriptionPdf::_attempt(empty, clock));
    EXPECT_TRUE(loadedNothing.ok) << "a load that found nothing still succeeded";
    ASSERT_TRUE(loadedNothing.value.has_value());
    EXPECT_FALSE(loadedNothing.value->has_value());

    std::function<QCoro::Task<int>()> failing = []() -> QCoro::Task<int> {
        throw StateError(QStringLiteral("closed"));
        co_return 1;
    };
    EXPECT_FALSE(test::run(PrescriptionPdf::_attempt(failing, clock)).ok);

    std::function<QCoro::Task<int>()> slow = [&clock]() -> QCoro::Task<int> {
        co_await clock.sleep(4s);
        co_return 1;
    };
    auto waiting = PrescriptionPdf::_attempt(slow, clock);
    test::drainEvents();
    clock.advance(3s);
    const auto late = test::run(std::move(waiting));
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.value.has_value());

    // three images: the first never answers in time, the second fails, the third loads
    const QList<RxImage> images{RxImage{QStringLiteral("https://x/slow.png"), std::nullopt, {}},
                                RxImage{QStringLiteral("https://x/gone.png"), std::nullopt, {}},
                                RxImage{QStringLiteral("https://x/ok.png"), std::nullopt, {}}};
    std::function<QCoro::Task<std::optional<QByteArray>>(RxImage)> load =
        [&clock](RxImage image) -> QCoro::Task<std::optional<QByteArray>> {
        if (image.url->endsWith(QStringLiteral("slow.png"))) {
            co_await clock.sleep(9s);
            co_return QByteArray("slow");
        }
        if (image.url->endsWith(QStringLiteral("gone.png")))
            throw StateError(QStringLiteral("404"));
        co_return QByteArray("ok");
    };
    auto resolving = PrescriptionPdf::resolveAttachments(images, load, clock);
    test::drainEvents();
    clock.advance(7s);
    test::drainEvents();
    EXPECT_FALSE(resolving.isReady()) << "the 8 s are not over";
    clock.advance(1s);
    EXPECT_EQ(test::run(std::move(resolving)), (QList<QByteArray>{"ok"}));
    clock.advance(2s); // the slow load ends later; its bytes are ignored
    test::drainEvents();
    EXPECT_TRUE(test::run(PrescriptionPdf::resolveAttachments({}, load, clock)).isEmpty());

    std::function<QCoro::Task<std::optional<QByteArray>>(RxImage)> inOrder =
        [](RxImage image) -> QCoro::Task<std::optional<QByteArray>> { co_return image.url->toUtf8(); };
    EXPECT_EQ(test::run(PrescriptionPdf::resolveAttachments(images, inOrder, clock)),
              (QList<QByteArray>{"https://x/slow.png", "https://x/gone.png", "https://x/ok.png"}));
}

TEST(PrescriptionPdf, TableRowsHeadersAndAcknowledgedWarnings)
{
    EXPECT_EQ(PrescriptionPdf::prescriptionHeaders(false),
              (QStringList{"Medication", "Dose", "Frequency", "Duration", "Quantity"}));
    EXPECT_EQ(PrescriptionPdf::prescriptionHeaders(true),
              (QStringList{QStringLiteral("تعداد"), QStringLiteral("مدت"), QStringLiteral("دفعات"),
                           QStringLiteral("مقدار هر نوبت"), QStringLiteral("دارو")}));

    const Medication amoxicillin = medication("Amoxicillin", "500 mg", "1 capsule", "Twice a day", "7 days", "14");
    EXPECT_EQ(PrescriptionPdf::_rowCells(amoxicillin, false),
              (QStringList{"Amoxicillin 500 mg", "1 capsule", "Twice a day", "7 days", "14"}));
    const QStringList persian = PrescriptionPdf::_rowCells(amoxicillin, true);
    EXPECT_TRUE(persian[0].startsWith(QStringLiteral("آموکسی\u200Cسیلین"))) << "the catalogue's Persian name";
    EXPECT_EQ(persian[4], QStringLiteral("۱۴"));
    EXPECT_EQ(PrescriptionPdf::_rowWidgets(amoxicillin, true)[0]->describe().startsWith("column"), true)
        << "the English name goes under the Persian one";
    EXPECT_EQ(PrescriptionPdf::_rowWidgets(amoxicillin, false).size(), 5u);
    const Medication typed = medication("My own mix", "", "", "", "", "");
    EXPECT_EQ(PrescriptionPdf::_rowCells(typed, true)[0], "My own mix") << "a blank strength is left out";

    const QString stamped = QStringLiteral(
        R"([{"name":"Amoxicillin","dosage":"500 mg","frequency":"","duration":"",)"
        R"("ack":[{"kind":"allergy","with":"penicillin","code":"crossReactive","reason":"Tolerated it in 2023","by":"u1"}]}])");
    const QStringList en = PrescriptionPdf::rxAcknowledgementLines(stamped, false);
    ASSERT_EQ(en.size(), 2);
    EXPECT_TRUE(en[0].contains("Amoxicillin")) << en[0].toStdString();
    EXPECT_EQ(en[1], "Reason: Tolerated it in 2023");
    const QStringList fa = PrescriptionPdf::rxAcknowledgementLines(stamped, true);
    ASSERT_EQ(fa.size(), 2);
    EXPECT_TRUE(fa[0].contains(QStringLiteral("آموکسی\u200Cسیلین"))) << "the catalogue's Persian name";
    EXPECT_EQ(fa[1], QStringLiteral("دلیل: \u202ATolerated it in 2023\u202C"));
    EXPECT_TRUE(PrescriptionPdf::rxAcknowledgementLines("[]", false).isEmpty());
}

struct ContentCase {
    const char *name;
    bool fa = false;
    bool isSigned = false;
    int extraLines = 0;
    std::function<void(RxSourcesScript &)> script;
    QStringList images; // URLs on the prescription
    int pages = 1;
    int pictures = 0;
    QStringList present; // somewhere in the document, English as written
    QStringList absent;
    std::function<void(const test::PdfProbe &)> more;
};

void PrintTo(const ContentCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrescriptionContent : public ::testing::TestWithParam<ContentCase> { };

TEST_P(PrescriptionContent, PrintsWhatItKnows)
{
    const ContentCase &c = GetParam();
    RxWorld w;
    w.script.patient = rxPatient(c.fa);
    if (c.script)
        c.script(w.script);
    Prescription p = rxOf(c.fa, c.isSigned, c.extraLines);
    QList<RxImage> images;
    for (const QString &url : c.images)
        images.append(RxImage{url, std::nullopt, {}});
    p.imagesJson = encodeRxImages(images);
    const QString file = test::run(w.rx.prescription(w.config.documentClinicName(), c.fa, "Sara Ahmadi", p));
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("prescription-20250307-")) << file.toStdString();
    EXPECT_EQ(w.opener.opened.size(), 1);
    const test::PdfProbe pdf = DocumentsWorld::probe(file, QString::fromLatin1(c.name));
    EXPECT_EQ(pdf.pages(), c.pages);
    EXPECT_EQ(pdf.imageCount(), c.pictures);
    const QString all = test::readerText(allTextOf(pdf));
    for (const QString &t : c.present)
        EXPECT_TRUE(all.contains(t)) << t.toStdString() << "\n" << all.toStdString();
    for (const QString &t : c.absent)
        EXPECT_FALSE(all.contains(t)) << t.toStdString();
    if (c.more)
        c.more(pdf);
}

const ContentCase kContent[] = {
    {"rx-draft-en-long",
     false,
     false,
     25,
     {},
     {},
     2,
     0,
     {"Rx Prescription", "Patient: Sara Ahmadi", "Date: Mar 6, 2025",
      "Date of Birth: May 14, 1990 (age 34) · Sex: Female · National ID: 0012345678",
      "Allergies and medical alerts: Not recorded", "Doctor: Dr Rezaei", "Amoxicillin 500 mg", "Note: Take after meals.",
      "Script no. 3F2504E0 · Printed Mar 7, 2025", "Page 1 of 2", "Page 2 of 2", "Generated by Orvik."},
     {"Signed on", "Prescriber's signature", "Registration no."},
     [](const test::PdfProbe &pdf) {
         const QString first = pdf.text(1), second = pdf.text(2);
         EXPECT_EQ(first.count("DRAFT — NOT VALID FOR DISPENSING"), 1) << "the box, and no running header on page 1";
         EXPECT_FALSE(first.contains("Prescription · Sara Ahmadi"));
         EXPECT_TRUE(second.contains("Prescription · Sara Ahmadi · Date: Mar 6, 2025")) << second.toStdString();
         EXPECT_TRUE(second.contains("DRAFT — NOT VALID FOR DISPENSING")) << "the draft line of the running header";
         EXPECT_EQ(allTextOf(pdf).count("Generated by Orvik."), 1);
         // the table's header row repeats at the top of page 2
         int headersOnTwo = 0;
         for (const auto &word : pdf.find("Frequency"))
             headersOnTwo += word.page == 2;
         EXPECT_EQ(headersOnTwo, 1);
     }},
    {"rx-signed-en-attachments",
     false,
     true,
     25,
     [](RxSourcesScript &s) { s.images.insert("https://cdn.example/a.png", pngOf(QSize(300, 200), Qt::darkGreen)); },
     {"https://cdn.example/missing.png", "https://cdn.example/a.png"},
     3,
     1,
     {"Date: Mar 6, 2025", "Signed on: Mar 6, 2025", "Prescriber's signature and stamp",
      "Registration no.: ______________", "Page 1 of 3", "Page 3 of 3", "Attachments — not a prescription"},
     {"DRAFT"},
     [](const test::PdfProbe &pdf) {
         EXPECT_TRUE(pdf.text(1).contains("Page 1 of 3"));
         EXPECT_FALSE(pdf.text(2).contains("Attachments — not a prescription"));
         const QString last = pdf.text(3);
         EXPECT_TRUE(last.contains("Attachments — not a prescription"));
         EXPECT_TRUE(last.contains("Prescription · Sara Ahmadi · Date: Mar 6, 2025"));
         EXPECT_TRUE(last.contains("Script no. 3F2504E0"));
         const auto stamp = pdf.find("stamp");
         ASSERT_EQ(stamp.size(), 1);
         EXPECT_EQ(stamp[0].page, 2) << "the signature box follows the medications";
     }},
    {"rx-no-attachment-loaded", false, true, 0, {}, {"https://cdn.example/missing.png"}, 1, 0, {"Page 1 of 1"}, {"Attachments"}},
    {"rx-alerts-failed",
     false,
     false,
     0,
     [](RxSourcesScript &s) { s.alertsFail = true; },
     {},
     1,
     0,
     {"Date of Birth: May 14, 1990"},
     {"Allergies and medical alerts", "Not recorded"}},
    {"rx-everything-failed",
     false,
     false,
     0,
     [](RxSourcesScript &s) {
         s.alertsFail = true;
         s.intakeFails = true;
         s.patientFails = true;
     },
     {},
     1,
     0,
     {"Patient: Sara Ahmadi", "Doctor: Dr Rezaei"},
     {"Date of Birth", "Allergies"}},
    {"rx-alerts-and-allergies",
     false,
     false,
     0,
     [](RxSourcesScript &s) {
         s.alerts = {PatientAlert{"a1", "p1", "Bleeding disorder", "critical", QDateTime()}};
         IntakeForm intake;
         intake.allergies = QStringLiteral("Latex");
         s.intake = intake;
     },
     {},
     1,
     0,
     {"Allergies and medical alerts:", "Allergies: Latex", "Bleeding disorder"},
     {"Not recorded"}},
};

INSTANTIATE_TEST_SUITE_P(, PrescriptionContent, ::testing::ValuesIn(kContent), [](const auto &row) {
    QString n = QString::fromLatin1(row.param.name);
    return n.replace('-', '_').toStdString();
});

// The widest run of pixels near `colour` on one line of the page: its left and right ends.
std::pair<int, int> widestRun(const QImage &page, QColor colour, int tolerance)
{
    std::pair<int, int> best{-1, -1};
    for (int y = 0; y < page.height(); ++y) {
        int start = -1;
        for (int x = 0; x <= page.width(); ++x) {
            const QColor c = x < page.width() ? QColor(page.pixel(x, y)) : QColor(Qt::white);
            const bool near = qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance;
            if (near && start < 0)
                start = x;
            if (!near && start >= 0) {
                if (x - start > best.second - best.first)
                    best = {start, x - 1};
                start = -1;
            }
        }
    }
    return best;
}

test::PdfWord lowest(const QList<test::PdfWord> &hits, int page)
{
    test::PdfWord found;
    for (const auto &h : hits)
        if (h.page == page && (found.text.isEmpty() || h.box.top() > found.box.top()))
            found = h;
    EXPECT_FALSE(found.text.isEmpty());
    return found;
}

TEST(PrescriptionPlacement, ColumnsBoxesAndFootersFollowTheReadingDirection)
{
    for (const bool fa : {false, true}) {
        SCOPED_TRACE(fa ? "fa" : "en");
        RxWorld w;
        w.script.patient = rxPatient(fa);
        const QString name = fa ? QStringLiteral("سارا احمدی") : QStringLiteral("Sara Ahmadi");
        const test::PdfProbe draft =
            DocumentsWorld::probe(test::run(w.rx.prescription("Pelusan Dental", fa, name, rxOf(fa, false, 25))),
                                  fa ? "rx-placement-draft-fa" : "rx-placement-draft-en");
        ASSERT_EQ(draft.pages(), 2);
        const double pageWidth = 595.28, margin = 28;

        // the Medication column is the first: at the right in Persian
        const QString medicationWord = fa ? QStringLiteral("دارو") : QStringLiteral("Medication");
        const QStringList others = fa
            ? QStringList{QStringLiteral("دفعات"), QStringLiteral("مدت"), QStringLiteral("تعداد")}
            : QStringList{"Dose", "Frequency", "Duration", "Quantity"};
        const test::PdfWord medicationHeader = lowest(draft.find(medicationWord), 1);
        for (const QString &o : others) {
            const test::PdfWord other = lowest(draft.find(o), 1);
            EXPECT_NEAR(other.box.center().y(), medicationHeader.box.center().y(), 3) << o.toStdString();
            if (fa)
                EXPECT_GT(medicationHeader.box.left(), other.box.right()) << o.toStdString();
            else
                EXPECT_LT(medicationHeader.box.right(), other.box.left()) << o.toStdString();
        }

        // the draft warning: a box across the width on page 1, a line of the running header on page 2
        const QImage first = draft.pageImage(1, 72);
        const auto border = widestRun(first, QColor(0xE5, 0x73, 0x73), 12);
        EXPECT_NEAR(border.first, margin, 3);
        EXPECT_NEAR(border.second, pageWidth - margin, 3);
        const QString warningWord = fa ? QStringLiteral("اعتبار") : QStringLiteral("DISPENSING");
        int onOne = 0, onTwo = 0;
        for (const auto &hit : draft.find(warningWord)) {
            onOne += hit.page == 1;
            onTwo += hit.page == 2;
        }
        EXPECT_EQ(onOne, 1);
        EXPECT_EQ(onTwo, 1);
        // the running header's rule only from page 2
        const QColor light(0xBD, 0xBD, 0xBD);
        EXPECT_LT(widestRun(first, light, 6).second - widestRun(first, light, 6).first, 100);
        const auto second = widestRun(draft.pageImage(2, 72), light, 6);
        EXPECT_GT(second.second - second.first, 500);

        // "Page N of M" at the end side of the footer
        const test::PdfWord pageWord = lowest(draft.find(fa ? QStringLiteral("صفحه") : QStringLiteral("Page")), 1);
        EXPECT_GT(pageWord.box.top(), 780);
        if (fa)
            EXPECT_LT(pageWord.box.left(), 120);
        else
            EXPECT_GT(pageWord.box.right(), pageWidth - 120);

        // the signature box: 240 × 90 at the end of the reading direction
        const test::PdfProbe signedRx =
            DocumentsWorld::probe(test::run(w.rx.prescription("Pelusan Dental", fa, name, rxOf(fa, true))),
                                  fa ? "rx-placement-signed-fa" : "rx-placement-signed-en");
        const auto frame = widestRun(signedRx.pageImage(1, 72), QColor(0x75, 0x75, 0x75), 30);
        EXPECT_NEAR(frame.second - frame.first + 1, 240, 2);
        if (fa)
            EXPECT_NEAR(frame.first, margin, 2);
        else
            EXPECT_NEAR(frame.second, pageWidth - margin, 2);
        EXPECT_TRUE(widestRun(signedRx.pageImage(1, 72), QColor(0xE5, 0x73, 0x73), 12).first < 0) << "no draft box";
    }
}

TEST(PrescriptionPlacement, PersianInstructionKeepsItsNonJoiner)
{
    RxWorld w;
    w.script.patient = rxPatient(true);
    const test::PdfProbe pdf = DocumentsWorld::probe(
        test::run(w.rx.prescription("Pelusan Dental", true, QStringLiteral("سارا احمدی"), rxOf(true, false))),
        "rx-non-joiner-fa");
    const QString page = test::readerText(pdf.text(1));
    // copied out of the file, the instruction is the typed one, its non-joiner between meem-yeh and sheen
    EXPECT_TRUE(page.contains(QStringLiteral("روزی دو بار مصرف می\u200Cشود"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("میشود")));
    EXPECT_FALSE(page.contains(QStringLiteral("می شود")));
    EXPECT_TRUE(page.contains(QStringLiteral("Amoxicillin"))) << "the catalogue's English name";
}

} // namespace
} // namespace orvik
