#include "data/documents/document_outside_fixture.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

const QDateTime kNow = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2));

Patient patientOf(bool fa)
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = fa ? QStringLiteral("سارا") : QStringLiteral("Sara");
    p.lastName = fa ? QStringLiteral("احمدی") : QStringLiteral("Ahmadi");
    p.nationalId = QStringLiteral("۰۰۱۲۳۴۵۶۷۸");
    return p;
}

LedgerEntry entry(const QString &id, const QString &type, double amount, const QDateTime &date,
                  const QString &description = {})
{
    return LedgerEntry{id, QStringLiteral("p1"), type, amount, date, description, std::nullopt};
}

InsuranceClaim claimOf(const QString &id, const QString &status, double total, std::optional<double> insurer,
                       std::optional<double> patient)
{
    InsuranceClaim c;
    c.id = id;
    c.patientId = QStringLiteral("p1");
    c.status = status;
    c.totalAmount = total;
    c.insurerShare = insurer;
    c.patientShare = patient;
    c.claimDate = kNow.addDays(-3);
    c.memberId = QStringLiteral("M-4411");
    c.payerName = QStringLiteral("Dana Insurance");
    c.proceduresList = InsuranceClaim::encodeProcedures({{"D2391", "", total, 16}});
    return c;
}

QByteArray statementOf(OutsideWorld &w, bool fa)
{
    const QList<LedgerEntry> entries = {entry("c1", "Charge", 100, kNow.addDays(-1), fa ? "ترمیم" : "Filling"),
                                        entry("p1", "Payment", 40, kNow.addSecs(-60))};
    return w.bytesOf(test::run(w.statement.generate(patientOf(fa), entries, fa, "Pelusan Dental",
                                                    QList<InsuranceClaim>{claimOf("k1", "submitted", 50, 30, 20)})));
}

QByteArray receiptOf(OutsideWorld &w, bool fa)
{
    PaymentReceipt r;
    r.number = QStringLiteral("R-0A1B2C3D");
    r.reference = QStringLiteral("TRK-77");
    r.patientName = patientOf(fa).fullName();
    r.clinicName = QStringLiteral("Pelusan Dental");
    r.amountPaid = 40;
    r.date = kNow;
    r.balanceAfter = -20;
    return w.bytesOf(test::run(w.receipt.generate(r, fa)));
}

QByteArray claimDocOf(OutsideWorld &w, bool fa)
{
    return w.bytesOf(
        test::run(w.claim.generate(claimOf("k1", "sent", 500, 350, 150), "Pelusan Dental", fa, patientOf(fa))));
}

QByteArray insuranceOf(OutsideWorld &w, bool fa)
{
    PayerContract contract;
    contract.payerNameEn = QStringLiteral("Dana Insurance");
    contract.payerNameFa = QStringLiteral("بیمه دانا");
    StatementWindow window{QDate(2025, 3, 1), QDate(2025, 4, 1), fa ? QStringLiteral("اسفند ۱۴۰۳") : "March 2025"};
    const QList<InsuranceClaim> claims = {claimOf("a", "paid", 400, 300, 100), claimOf("b", "submitted", 250, 200, 50),
                                          claimOf("c", "denied", 90, 80, 10)};
    return w.bytesOf(test::run(
        w.insurance.generate(contract, window, claims, {{"p1", patientOf(fa).fullName()}}, fa, "Pelusan Dental")));
}

QList<InventoryItem> stock()
{
    return {InventoryItem{"1", "Gloves", 2, 5, "box", std::nullopt}, InventoryItem{"2", "Anesthetic", 5, 5, "vial", {}},
            InventoryItem{"3", "Bibs", 6, 5, "pack", {}}, InventoryItem{"4", "Burs", 0, 0, "piece", {}}};
}

QByteArray reorderOf(OutsideWorld &w, bool fa)
{
    return w.bytesOf(test::run(w.reorder.generate(fa, stock())));
}

ReportPdfTable agingTable(bool fa)
{
    ReportPdfTable t;
    t.headers = fa ? QStringList{QStringLiteral("بیمار"), QStringLiteral("جاری"), QStringLiteral("جمع")}
                   : QStringList{"Patient", "Current", "Total"};
    t.rows = {{"Sara Ahmadi", "$1,200", "$1,200"}, {QStringLiteral("مریم کریمی"), "$80", "$80"}};
    t.totals = QStringList{fa ? QStringLiteral("جمع کل") : "Grand total", "$1,280", "$1,280"};
    t.textColumns = {0};
    t.numericColumns = {1, 2};
    return t;
}

QByteArray reportTableOf(OutsideWorld &, bool fa)
{
    pdf::Section s = plain_pdf::page(fa);
    s.content.push_back(ReportTablePdf::build(agingTable(fa), fa));
    return pdf::renderPdf(plain_pdf::document("report", std::move(s)));
}

DaySheetBoard boardOf(bool fa)
{
    DaySheetBoard b;
    b.date = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
    b.appointments = {{QDateTime(QDate(2025, 3, 7), QTime(9, 5)), patientOf(fa).fullName(), "2",
                       fa ? QStringLiteral("دکتر رضایی") : QStringLiteral("Dr Rezaei"), "arrived"},
                      {QDateTime(QDate(2025, 3, 7), QTime(14, 30)), "Ali Karimi", "1", std::nullopt, "scheduled"}};
    return b;
}

QStringList daySheetColumns(bool fa)
{
    return fa ? QStringList{QStringLiteral("زمان شروع"), QStringLiteral("بیمار"), QStringLiteral("یونیت"),
                            QStringLiteral("پزشک"), QStringLiteral("وضعیت")}
              : QStringList{"Start Time", "Patient", "Operatory", "Provider", "Status"};
}

DaySheetPdf::StatusLabel statusLabels(bool fa)
{
    return [fa](const QString &s) {
        if (s == "arrived")
            return fa ? QStringLiteral("رسیده") : QStringLiteral("Arrived");
        return fa ? QStringLiteral("نوبت") : QStringLiteral("Scheduled");
    };
}

QByteArray daySheetOf(OutsideWorld &, bool fa)
{
    return pdf::renderPdf(DaySheetPdf::buildDocument(
        PdfFonts::regular(), boardOf(fa), PdfFonts::bold(),
        fa ? QStringLiteral("امروز نوبتی ندارید.") : QStringLiteral("No appointments today."), daySheetColumns(fa), fa,
        statusLabels(fa), fa ? QStringLiteral("برگهٔ روز") : QStringLiteral("Day sheet")));
}

QByteArray posterOf(OutsideWorld &, bool fa)
{
    return pdf::renderPdf(BookingPosterPdf::buildDocument(
        PdfFonts::regular(), PdfFonts::bold(), "Pelusan Dental", QStringLiteral("021 8877 6655"),
        fa ? QStringLiteral("نوبت خود را آنلاین بگیرید") : QStringLiteral("Book your appointment online"),
        fa ? QStringLiteral("این کد را با دوربین گوشی اسکن کنید.")
           : QStringLiteral("Scan this code with your phone camera."),
        fa, fa ? QStringLiteral("یا به این نشانی بروید:") : QStringLiteral("Or visit:"),
        QStringLiteral("https://book.orvik.app/c/pelusan"), QStringLiteral("Sat–Wed 9:00–18:00"),
        fa ? QStringLiteral("ساعات کاری") : QStringLiteral("Working Hours")));
}

FormSubmission consentForm(bool fa)
{
    FormSubmission s;
    s.titleEn = QStringLiteral("Treatment consent");
    s.titleFa = QStringLiteral("رضایت\u200Cنامه درمان");
    s.status = QStringLiteral("draft");
    s.createdAt = kNow;
    s.fields = {
        FormFieldDef{"s1", FormFieldType::section, "History", QStringLiteral("سابقه"), false, {}, {}, {}, {}},
        FormFieldDef{
            "n1", FormFieldType::number, "Cigarettes a day", QStringLiteral("تعداد سیگار در روز"), false, {}, {}, {}, {}},
        FormFieldDef{"a1", FormFieldType::acknowledge, "I agree", QStringLiteral("موافقم"), false, {}, {}, {}, {}},
        FormFieldDef{
            "a2", FormFieldType::acknowledge, "I was told the risks", QStringLiteral("خطرها را شنیدم"), false, {}, {}, {}, {}}};
    s.answers.insert("a1", json::Value(true));
    s.signerName = QStringLiteral("Sara Ahmadi");
    Q_UNUSED(fa)
    return s;
}

QByteArray formOf(OutsideWorld &w, bool fa)
{
    FormPdf::AnswerText answers = [](const FormFieldDef &, const json::Value &v, bool) {
        return v.isNull() ? QString() : v.textForm();
    };
    return w.bytesOf(test::run(w.form.generate(consentForm(fa), fa, answers, patientOf(fa).fullName(), "Pelusan Dental")));
}

QList<MountPdfSlot> fmx(bool fa)
{
    QList<MountPdfSlot> mountSlots;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c)
            mountSlots.append({c, r, fa ? QStringLiteral("خانه ") + QString::number(c) : "Slot " + QString::number(c),
                               c == 0 && r == 0 ? std::optional<QByteArray>(pngOf(QSize(60, 80), QColor(0xF5, 0x7C, 0x00)))
                                                : std::nullopt,
                               RadiographType::periapical});
    return mountSlots;
}

QByteArray mountOf(OutsideWorld &w, bool fa)
{
    return w.bytesOf(
        test::run(w.radiographs.radiographMount("Pelusan Dental", 7, fa, "", patientOf(fa).fullName(), 3, fmx(fa))));
}

ConsultPdfReport consult(bool fa)
{
    ConsultPdfReport r;
    if (fa) {
        r.summary = QStringLiteral("دو ناحیه نیاز به توجه دارد.");
        r.problems = {{16, QStringLiteral("پوسیدگی"), QStringLiteral("حفره\u200Cای میان دو دندان."),
                       QStringLiteral("به\u200Cزودی ترمیم می\u200Cشود."), QStringLiteral("SEVERE")},
                      {26, QStringLiteral("تحلیل استخوان"), "", "", QStringLiteral("odd")}};
        r.others = {{36, QStringLiteral("روکش"), QStringLiteral("روکش موجود."), "", std::nullopt}};
        return r;
    }
    r.summary = QStringLiteral("Two areas need attention.");
    r.problems = {{16, "Decay", "A cavity between teeth.", "A filling soon.", QStringLiteral("SEVERE")},
                  {26, "Bone loss", "", "", QStringLiteral("odd")}};
    r.others = {{36, "Crown", "An existing crown.", "", std::nullopt}};
    return r;
}

QByteArray consultOf(OutsideWorld &w, bool fa)
{
    return w.bytesOf(test::run(w.radiographs.radiographConsult("Pelusan Dental", fa, pngOf(QSize(300, 150), Qt::gray),
                                                               patientOf(fa).fullName(), consult(fa))));
}

RadiographReportInput reportInput(bool fa)
{
    RadiographReportInput in;
    in.fa = fa;
    in.calibration = QStringLiteral("0.1 mm/px");
    in.captured = QDate(2025, 3, 5);
    in.clinicName = QStringLiteral("Pelusan Dental");
    in.imageBytes = pngOf(QSize(300, 200), Qt::darkGray);
    in.measurements = {{fa ? QStringLiteral("طول") : "Length", "12.5 mm"},
                       {fa ? QStringLiteral("زاویه") : "Angle", "35°"}};
    in.patientName = patientOf(fa).fullName();
    in.teeth = QStringLiteral("16, 17");
    in.filmTypeLabel = fa ? QStringLiteral("پری\u200Cاپیکال") : QStringLiteral("Periapical");
    return in;
}

QByteArray reportOf(OutsideWorld &w, bool fa)
{
    return w.bytesOf(test::run(w.radiographs.radiographReport(reportInput(fa))));
}

QByteArray prescriptionOf(OutsideWorld &w, bool fa, bool isSigned)
{
    w.rxScript.patient = rxPatient(fa);
    Prescription p = rxOf(fa, isSigned);
    if (isSigned) {
        w.rxScript.images.insert("https://cdn.example/lesion.png", pngOf(QSize(300, 200), QColor(0x8D, 0x6E, 0x63)));
        p.imagesJson = encodeRxImages({RxImage{QStringLiteral("https://cdn.example/lesion.png"), std::nullopt, {}}});
    }
    return w.bytesOf(test::run(w.prescriptions.prescription("Pelusan Dental", fa, patientOf(fa).fullName(), p)));
}

QByteArray draftRxOf(OutsideWorld &w, bool fa)
{
    return prescriptionOf(w, fa, false);
}

QByteArray signedRxOf(OutsideWorld &w, bool fa)
{
    return prescriptionOf(w, fa, true);
}

const OutsideCase kCases[] = {
    {"statement-en",
     false,
     statementOf,
     {"Patient Statement", "Patient: Sara Ahmadi", "Date: Mar 7, 2025", "Charges", "Payments", "Account balance: $60",
      "Awaiting insurance: $30", "Balance due: $30", "The balance due is your share.", "Aging summary", "0–30 days",
      "90+ days"}},
    {"statement-fa",
     true,
     statementOf,
     {QStringLiteral("صورتحساب بیمار"), QStringLiteral("بیمار: سارا احمدی"), QStringLiteral("تاریخ"),
      QStringLiteral("بدهکار"), QStringLiteral("بستانکار"), QStringLiteral("ترمیم"), QStringLiteral("مانده حساب"),
      QStringLiteral("در انتظار پرداخت بیمه"), QStringLiteral("مانده قابل پرداخت"),
      QStringLiteral("مانده قابل پرداخت سهم شماست. سهم بیمه با بیمه\u200Cگر تسویه می\u200Cشود."),
      QStringLiteral("تحلیل سنی بدهی"), QStringLiteral("$۶۰"), QStringLiteral("اسفند ۱۴۰۳")}},
    {"receipt-en",
     false,
     receiptOf,
     {"Payment Receipt", "Receipt no.", "R-0A1B2C3D", "Reference", "TRK-77", "Paid on", "Mar 7, 2025",
      "Credit after this payment", "$20", "Amount paid", "$40", "Thank you for your payment."}},
    {"receipt-fa",
     true,
     receiptOf,
     {QStringLiteral("رسید پرداخت"), QStringLiteral("شمارهٔ رسید"), QStringLiteral("R-0A1B2C3D"),
      QStringLiteral("کد پیگیری"), QStringLiteral("TRK-77"), QStringLiteral("بیمار"), QStringLiteral("سارا احمدی"),
      QStringLiteral("تاریخ پرداخت"), QStringLiteral("مانده بستانکار پس از این پرداخت"),
      QStringLiteral("مبلغ پرداخت\u200Cشده"), QStringLiteral("با تشکر از پرداخت شما."), QStringLiteral("$۴۰"),
      QStringLiteral("$۲۰")}},
    {"claim-en",
     false,
     claimDocOf,
     {"Insurance Claim", "National ID: 0012345678", "Member ID: M-4411", "Status: Submitted", "D2391",
      "Composite filling — one surface", "Total: $500", "Insurer share: $350", "Patient share: $150",
      "not an electronic clearinghouse"}},
    {"claim-fa",
     true,
     claimDocOf,
     {QStringLiteral("مطالبه بیمه"), QStringLiteral("بیمار"), QStringLiteral("سارا احمدی"), QStringLiteral("کد ملی"),
      QStringLiteral("۰۰۱۲۳۴۵۶۷۸"), QStringLiteral("بیمه\u200Cگر"), QStringLiteral("تاریخ مطالبه"),
      QStringLiteral("ارسال\u200Cشده"), QStringLiteral("D2391"), QStringLiteral("ترمیم کامپوزیت"),
      QStringLiteral("جمع کل"), QStringLiteral("سهم بیمه\u200Cگر"), QStringLiteral("سهم بیمار"), QStringLiteral("$۵۰۰"),
      QStringLiteral("این سند فقط ثبت اطلاعات مطالبه است؛ ارسال الکترونیکی به مرکز تسویه\u200Cحساب نیست.")}},
    {"insurance-statement-en",
     false,
     insuranceOf,
     {"Insurance Statement", "Insurer: Dana Insurance", "Period: March 2025", "Claims: 3",
      "Denied claims, listed but not counted in the totals: 1", "Referral", "Total billed: $650",
      "Total insurer share: $500", "Already paid by the insurer: $300", "Insurer share due: $200",
      "Total patient share: $150", "not an electronic payer submission"}},
    {"insurance-statement-fa",
     true,
     insuranceOf,
     {QStringLiteral("صورتحساب بیمه"), QStringLiteral("بیمه دانا"), QStringLiteral("اسفند ۱۴۰۳"),
      QStringLiteral("تعداد مطالبات: ۳"), QStringLiteral("تاریخ"), QStringLiteral("بیمار"), QStringLiteral("سارا احمدی"),
      QStringLiteral("سهم بیمه\u200Cگر"), QStringLiteral("جمع مبالغ"), QStringLiteral("پرداخت\u200Cشده از سوی بیمه\u200Cگر"),
      QStringLiteral("مانده سهم بیمه\u200Cگر"), QStringLiteral("جمع سهم بیمار"), QStringLiteral("$۲۰۰")}},
    {"reorder-list-en", false, reorderOf, {"Reorder list", "Mar 7, 2025", "Item name", "Suggested", "Anesthetic", "Gloves"}},
    {"reorder-list-fa",
     true,
     reorderOf,
     {QStringLiteral("فهرست سفارش مجدد"), QStringLiteral("نام کالا"), QStringLiteral("موجودی"),
      QStringLiteral("نقطهٔ سفارش"), QStringLiteral("پیشنهادی"), QStringLiteral("واحد"), QStringLiteral("Gloves"),
      QStringLiteral("۸")}},
    {"report-table-en", false, reportTableOf, {"Patient", "Grand total", "$1,280"}, false, false},
    {"report-table-fa",
     true,
     reportTableOf,
     {QStringLiteral("بیمار"), QStringLiteral("جاری"), QStringLiteral("جمع کل"), QStringLiteral("مریم کریمی"),
      QStringLiteral("Sara Ahmadi")},
     false,
     false},
    {"day-sheet-en",
     false,
     daySheetOf,
     {"Day sheet", "Friday, March 7, 2025", "Start Time", "09:05", "14:30", "Dr Rezaei", "Arrived"},
     false,
     false},
    {"day-sheet-fa",
     true,
     daySheetOf,
     {QStringLiteral("برگهٔ روز"), QStringLiteral("زمان شروع"), QStringLiteral("بیمار"), QStringLiteral("یونیت"),
      QStringLiteral("پزشک"), QStringLiteral("وضعیت"), QStringLiteral("سارا احمدی"), QStringLiteral("دکتر رضایی"),
      QStringLiteral("رسیده"), QStringLiteral("نوبت"), QStringLiteral("Ali Karimi"), QStringLiteral("۰۹:۰۵"),
      QStringLiteral("۱۴:۳۰")},
     false,
     false},
    {"booking-poster-en",
     false,
     posterOf,
     {"Pelusan Dental", "Book your appointment online", "Or visit:", "https://book.orvik.app/c/pelusan",
      "021 8877 6655", "Working Hours: Sat–Wed 9:00–18:00"},
     false,
     true,
     true},
    {"booking-poster-fa",
     true,
     posterOf,
     {QStringLiteral("نوبت خود را آنلاین بگیرید"), QStringLiteral("این کد را با دوربین گوشی اسکن کنید."),
      QStringLiteral("یا به این نشانی بروید:"), QStringLiteral("https://book.orvik.app/c/pelusan"),
      QStringLiteral("ساعات کاری")},
     false,
     true,
     true},
    {"form-en",
     false,
     formOf,
     {"Treatment consent", "Patient: Sara Ahmadi", "Date: Mar 7, 2025", "History", "Cigarettes a day", "—", "[X]",
      "I was told the risks", "Draft — not yet signed."}},
    {"form-fa",
     true,
     formOf,
     {QStringLiteral("رضایت\u200Cنامه درمان"), QStringLiteral("بیمار"), QStringLiteral("سارا احمدی"),
      QStringLiteral("تاریخ"), QStringLiteral("سابقه"), QStringLiteral("تعداد سیگار در روز"), QStringLiteral("موافقم"),
      QStringLiteral("خطرها را شنیدم"), QStringLiteral("X"), QStringLiteral("این فرم هنوز کامل و امضا نشده است.")}},
    {"radiograph-mount-en", false, mountOf, {"Film Mount", "Empty", "Slot 6"}, true, true, true},
    {"radiograph-mount-fa",
     true,
     mountOf,
     {QStringLiteral("مونتاژ فیلم"), QStringLiteral("خالی"), QStringLiteral("سارا احمدی")},
     true,
     true,
     true},
    {"radiograph-consult-en",
     false,
     consultOf,
     {"Radiograph Consultation", "Two areas need attention.", "Needs attention", "Tooth 16 · Decay (Severe)",
      "Tooth 26 · Bone loss", "Recommended: A filling soon.", "Existing & noted", "AI-assisted summary"}},
    {"radiograph-consult-fa",
     true,
     consultOf,
     {QStringLiteral("گزارش بررسی رادیوگرافی"), QStringLiteral("دو ناحیه نیاز به توجه دارد."),
      QStringLiteral("نیازمند بررسی"), QStringLiteral("پوسیدگی"), QStringLiteral("حفره\u200Cای میان دو دندان."),
      QStringLiteral("به\u200Cزودی ترمیم می\u200Cشود."), QStringLiteral("موارد موجود"), QStringLiteral("روکش"),
      QStringLiteral("۱۶")}},
    {"radiograph-report-en",
     false,
     reportOf,
     {"Radiograph Report", "Image: Periapical", "Teeth: 16, 17", "Captured: Mar 5, 2025", "Measurements", "Kind",
      "12.5 mm", "Calibration: 0.1 mm/px", "Dentist's signature and stamp", "______________________", "Page 1 of 1"}},
    {"prescription-draft-en",
     false,
     draftRxOf,
     {"Patient: Sara Ahmadi", "Date: Mar 6, 2025", "Allergies and medical alerts: Not recorded",
      "DRAFT — NOT VALID FOR DISPENSING", "Doctor: Dr Rezaei", "Medication", "Dose", "Frequency", "Duration",
      "Quantity", "Amoxicillin 500 mg", "Note: Take after meals.", "Script no. 3F2504E0 · Printed Mar 7, 2025",
      "Page 1 of 1", "Generated by Orvik."}},
    {"prescription-draft-fa",
     true,
     draftRxOf,
     {QStringLiteral("نسخه"), QStringLiteral("بیمار"), QStringLiteral("سارا احمدی"), QStringLiteral("تاریخ"),
      QStringLiteral("حساسیت\u200Cها و هشدارهای پزشکی"), QStringLiteral("پیش\u200Cنویس — فاقد اعتبار برای تحویل دارو"),
      QStringLiteral("پزشک"), QStringLiteral("دارو"), QStringLiteral("مقدار هر نوبت"), QStringLiteral("دفعات"),
      QStringLiteral("صفحه ۱ از ۱"), QStringLiteral("3F2504E0")}},
    {"prescription-signed-en",
     false,
     signedRxOf,
     {"Signed on: Mar 6, 2025", "Prescriber's signature and stamp", "Registration no.: ______________", "Page 1 of 2",
      "Page 2 of 2", "Attachments — not a prescription"}},
    {"prescription-signed-fa",
     true,
     signedRxOf,
     {QStringLiteral("تاریخ امضا"), QStringLiteral("مهر و امضای پزشک"), QStringLiteral("شماره نظام پزشکی"),
      QStringLiteral("پیوست\u200Cها — این برگه نسخه نیست"), QStringLiteral("صفحه ۱ از ۲"), QStringLiteral("صفحه ۲ از ۲")}},
    {"radiograph-report-fa",
     true,
     reportOf,
     {QStringLiteral("گزارش رادیوگرافی"), QStringLiteral("سارا احمدی"), QStringLiteral("پری\u200Cاپیکال"),
      QStringLiteral("دندان\u200Cها"), QStringLiteral("تاریخ تصویر"), QStringLiteral("اندازه\u200Cگیری\u200Cها"),
      QStringLiteral("طول"), QStringLiteral("زاویه"), QStringLiteral("کالیبراسیون"), QStringLiteral("مهر و امضای دندانپزشک"),
      QStringLiteral("صفحه ۱ از ۱"), QStringLiteral("12.5 mm")}},
};

class DocumentOutside : public ::testing::TestWithParam<OutsideCase> { };

TEST_P(DocumentOutside, ReadsBackAsLaidOut)
{
    const OutsideCase &c = GetParam();
    OutsideWorld w;
    const test::PdfProbe pdf(c.make(w, c.fa), c.name);
    expectReadsBack(c, pdf);
}

INSTANTIATE_TEST_SUITE_P(, DocumentOutside, ::testing::ValuesIn(kCases), [](const auto &row) {
    QString n = row.param.name;
    return n.replace('-', '_').toStdString();
});

} // namespace
} // namespace orvik
