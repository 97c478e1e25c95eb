#include "data/documents/prescription_pdf.h"

#include "core/async/deadline.h"
#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "data/documents/pdf_stored_text.h"
#include "data/documents/rx_attachment_service.h"
#include "domain/entities/patient_sex.h"
#include "domain/entities/rx_status.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/rx/rx_acknowledgement.h"
#include "domain/rx/rx_document_lines.h"
#include "domain/rx/rx_warning_words.h"
#include "l10n/app_localizations.h"
#include "l10n/message_format.h"

#include <QImage>
#include <QLocale>
#include <QRegularExpression>

#include <memory>

namespace orvik {

using namespace pdf;

namespace {

const QColor kRed(0xC6, 0x28, 0x28);
const QColor kDraftBorder(0xE5, 0x73, 0x73);
const QColor kSignatureBorder(0x75, 0x75, 0x75);
const QColor kHeaderRule(0xBD, 0xBD, 0xBD);

constexpr double kAttachmentHeight = 220;
constexpr double kAttachmentGap = 8;

struct RxLabels {
    QString title, safetyHeading, allergies, noKnownAllergies, notRecorded, draft, doctor, signedOn, nothing,
        acknowledged, note, signature, registration, scriptNo, printed, pageWord, ofWord, attachments, runningTitle,
        date, dob, sex, nationalId;
    QStringList headers;

    static RxLabels of(bool fa)
    {
        RxLabels l;
        if (fa) {
            l.title = QStringLiteral("نسخه");
            l.safetyHeading = QStringLiteral("حساسیت\u200Cها و هشدارهای پزشکی");
            l.allergies = QStringLiteral("حساسیت\u200Cها");
            l.noKnownAllergies = QStringLiteral("حساسیت شناخته\u200Cشده\u200Cای ندارد (فرم پذیرش)");
            l.notRecorded = QStringLiteral("ثبت نشده");
            l.draft = QStringLiteral("پیش\u200Cنویس — فاقد اعتبار برای تحویل دارو");
            l.doctor = QStringLiteral("پزشک");
            l.signedOn = QStringLiteral("تاریخ امضا");
            l.nothing = QStringLiteral("موردی ثبت نشده است.");
            l.acknowledged = QStringLiteral("هشدارهای تأییدشده هنگام امضا");
            l.note = QStringLiteral("توضیح");
            l.signature = QStringLiteral("مهر و امضای پزشک");
            l.registration = QStringLiteral("شماره نظام پزشکی");
            l.scriptNo = QStringLiteral("شماره نسخه ");
            l.printed = QStringLiteral("تاریخ چاپ: ");
            l.pageWord = QStringLiteral("صفحه ");
            l.ofWord = QStringLiteral(" از ");
            l.attachments = QStringLiteral("پیوست\u200Cها — این برگه نسخه نیست");
            l.runningTitle = QStringLiteral("نسخه");
            l.date = QStringLiteral("تاریخ");
            l.dob = QStringLiteral("تاریخ تولد");
            l.sex = QStringLiteral("جنسیت");
            l.nationalId = QStringLiteral("کد ملی");
            l.headers = {QStringLiteral("دارو"), QStringLiteral("مقدار هر نوبت"), QStringLiteral("دفعات"),
                         QStringLiteral("مدت"), QStringLiteral("تعداد")};
        } else {
            l.title = QStringLiteral("Prescription");
            l.safetyHeading = QStringLiteral("Allergies and medical alerts");
            l.allergies = QStringLiteral("Allergies");
            l.noKnownAllergies = QStringLiteral("No known allergies (intake form)");
            l.notRecorded = QStringLiteral("Not recorded");
            l.draft = QStringLiteral("DRAFT — NOT VALID FOR DISPENSING");
            l.doctor = QStringLiteral("Doctor");
            l.signedOn = QStringLiteral("Signed on");
            l.nothing = QStringLiteral("Nothing recorded.");
            l.acknowledged = QStringLiteral("Warnings acknowledged at signing");
            l.note = QStringLiteral("Note");
            l.signature = QStringLiteral("Prescriber's signature and stamp");
            l.registration = QStringLiteral("Registration no.");
            l.scriptNo = QStringLiteral("Script no. ");
            l.printed = QStringLiteral("Printed ");
            l.pageWord = QStringLiteral("Page ");
            l.ofWord = QStringLiteral(" of ");
            l.attachments = QStringLiteral("Attachments — not a prescription");
            l.runningTitle = QStringLiteral("Prescription");
            l.date = QStringLiteral("Date");
            l.dob = QStringLiteral("Date of Birth");
            l.sex = QStringLiteral("Sex");
            l.nationalId = QStringLiteral("National ID");
            l.headers = {QStringLiteral("Medication"), QStringLiteral("Dose"), QStringLiteral("Frequency"),
                         QStringLiteral("Duration"), QStringLiteral("Quantity")};
        }
        return l;
    }
};

TextStyle styleOf(double size, bool bold, std::optional<QColor> color = std::nullopt)
{
    TextStyle s;
    s.size = size;
    s.bold = bold;
    s.color = color;
    return s;
}

// The first child at the top, the last at the bottom of a fixed height (the signature box's two lines).
class PinnedEnds final : public Element {
public:
    PinnedEnds(ElementPtr top, ElementPtr bottom, double height)
        : top_(std::move(top)), bottom_(std::move(bottom)), height_(height)
    {
    }

    double maxWidth(const LayoutContext &ctx) const override
    {
        return std::max(top_->maxWidth(ctx), bottom_->maxWidth(ctx));
    }
    double minWidth(const LayoutContext &ctx) const override
    {
        return std::max(top_->minWidth(ctx), bottom_->minWidth(ctx));
    }
    Laid layout(const LayoutContext &ctx, double width) const override
    {
        Laid top = top_->layout(ctx, width), bottom = bottom_->layout(ctx, width);
        const double height = std::max(height_, top.height + bottom.height);
        const double bottomAt = height - bottom.height;
        return {width, height, [top = std::move(top), bottom = std::move(bottom), bottomAt](QPainter &p, QPointF at) {
                    if (top.paint)
                        top.paint(p, at);
                    if (bottom.paint)
                        bottom.paint(p, at + QPointF(0, bottomAt));
                }};
    }
    QString describe() const override { return QStringLiteral("signature lines"); }

private:
    ElementPtr top_, bottom_;
    double height_;
};

ElementPtr signatureBox(const RxLabels &l)
{
    BoxStyle style;
    style.width = 240;
    style.height = 90;
    style.border = 0.8;
    style.borderColor = kSignatureBorder;
    style.padding = QMarginsF(6, 6, 6, 6);
    const double inner = 90 - 2 * 6 - 2 * 0.8;
    const TextStyle small = styleOf(9, false);
    ElementPtr lines = std::make_shared<PinnedEnds>(
        text(l.signature, small), text(l.registration + QStringLiteral(": ______________"), small), inner);
    RowOptions atEnd;
    atEnd.main = MainAlign::end;
    return keep(row({box(std::move(lines), style)}, atEnd), QStringLiteral("signature"));
}

// The loaded images in rows across the width, 220 points high each; bytes that are no picture are left out.
Elements attachmentRows(const QList<QByteArray> &attachments, double contentWidth)
{
    Elements rows;
    Elements current;
    double used = 0;
    auto flush = [&] {
        if (current.empty())
            return;
        if (!rows.empty())
            rows.push_back(vspace(kAttachmentGap));
        rows.push_back(row(std::exchange(current, {})));
        used = 0;
    };
    for (const QByteArray &bytes : attachments) {
        const QImage picture = QImage::fromData(bytes);
        if (picture.isNull()) {
            AppLogger::info(QStringLiteral("PrescriptionPdf"), QStringLiteral("attachment that is no picture left out"));
            continue;
        }
        const double width = std::min(contentWidth, kAttachmentHeight * picture.width() / std::max(1, picture.height()));
        const double needed = current.empty() ? width : used + kAttachmentGap + width;
        if (needed > contentWidth + 0.01)
            flush();
        if (!current.empty()) {
            current.push_back(hspace(kAttachmentGap));
            used += kAttachmentGap;
        }
        current.push_back(image(bytes, width, kAttachmentHeight));
        used += width;
    }
    flush();
    return rows;
}

QCoro::Task<> fillSlot(std::shared_ptr<QList<std::optional<QByteArray>>> filled, qsizetype index,
                       std::function<QCoro::Task<std::optional<QByteArray>>(RxImage)> load, RxImage image)
{
    try {
        auto loading = load(std::move(image));
        std::optional<QByteArray> bytes = co_await std::move(loading);
        if (bytes && !bytes->isEmpty())
            (*filled)[index] = std::move(*bytes);
    } catch (const std::exception &e) {
        AppLogger::info(QStringLiteral("PrescriptionPdf"), QStringLiteral("attachment left out: ") + errorText(e));
    } catch (...) {
    }
}

// The loads were started already; awaiting them in turn waits for all of them.
QCoro::Task<bool> allOf(std::vector<QCoro::Task<>> loads)
{
    for (auto &load : loads)
        co_await std::move(load);
    co_return true;
}

} // namespace

RxPdfSources RxPdfSources::live()
{
    RxPdfSources s;
    s.loadPatient = [](QString id) { return sl().get<PatientRepository>()->getPatientById(std::move(id)); };
    s.loadAlerts = [](QString id) { return sl().get<PatientAlertRepository>()->getAlertsForPatient(std::move(id)); };
    s.loadIntake = [](QString id) { return sl().get<IntakeFormRepository>()->getLatestForPatient(std::move(id)); };
    s.loadImage = [](RxImage image) { return sl().get<RxAttachmentService>()->bytesFor(std::move(image)); };
    return s;
}

PrescriptionPdf::PrescriptionPdf(ClinicalPdf &clinical, PdfExport &exporter, RxPdfSources sources, Clock &clock)
    : clinical_(clinical), exporter_(exporter), sources_(std::move(sources)), clock_(clock)
{
}

QCoro::Task<QString> PrescriptionPdf::prescription(QString clinicName, bool fa, QString patientName,
                                                   Prescription prescription)
{
    PdfExport::Builder builder = [this, clinicName, fa, patientName, prescription]() {
        return assemblePrescriptionDocument(clinicName, fa, patientName, prescription);
    };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("prescription"));
    co_return co_await std::move(presenting);
}

QCoro::Task<QList<QByteArray>> PrescriptionPdf::resolveAttachments(
    QList<RxImage> images, std::function<QCoro::Task<std::optional<QByteArray>>(RxImage)> loadImage, Clock &clock)
{
    if (images.isEmpty() || !loadImage)
        co_return QList<QByteArray>{};
    auto filled = std::make_shared<QList<std::optional<QByteArray>>>(images.size());
    std::vector<QCoro::Task<>> loads;
    for (qsizetype i = 0; i < images.size(); ++i)
        loads.push_back(fillSlot(filled, i, loadImage, images[i]));
    auto all = allOf(std::move(loads));
    auto limited = awaitWithin(std::move(all), kAttachmentsLimit, clock);
    co_await std::move(limited);
    // loads still running past the limit write into the shared slots after this copy
    QList<QByteArray> loaded;
    for (const auto &slot : *filled)
        if (slot)
            loaded.append(*slot);
    co_return loaded;
}

std::optional<PatientAlertSummary> PrescriptionPdf::rxAlertSummary(const std::optional<QList<PatientAlert>> &alerts,
                                                                   bool fa, const std::optional<IntakeForm> &intake,
                                                                   bool intakeLoaded, const QDateTime &asOf,
                                                                   const std::optional<Patient> &patient,
                                                                   bool patientLoaded)
{
    if (!alerts && !intakeLoaded && !patientLoaded)
        return std::nullopt;
    const PatientAlertSummary summary =
        documentAlertSummary(alerts.value_or(QList<PatientAlert>{}), fa, intakeLoaded ? intake : std::nullopt, asOf,
                             patientLoaded ? patient : std::nullopt);
    const bool someFailed = !alerts || !intakeLoaded || !patientLoaded;
    const bool hasAllergy = summary.safetyLine && !summary.safetyLine->trimmed().isEmpty();
    // incomplete data never prints "Not recorded"
    if (someFailed && !hasAllergy && summary.alertLines.isEmpty())
        return std::nullopt;
    return summary;
}

QString PrescriptionPdf::rxAgeLabel(const QDate &dateOfBirth, const QDate &asOf, bool fa)
{
    const MessageLanguage language = fa ? MessageLanguage::fa : MessageLanguage::en;
    const int years = ageInYears(dateOfBirth, asOf);
    if (years >= 2)
        return fa ? formatCount(language, years) + QStringLiteral(" ساله")
                  : QStringLiteral("age ") + formatCount(language, years);
    int months = 12 * (asOf.year() - dateOfBirth.year()) + (asOf.month() - dateOfBirth.month());
    if (asOf.day() < dateOfBirth.day())
        --months;
    months = std::max(0, months);
    if (fa)
        return formatCount(language, months) + QStringLiteral(" ماهه");
    if (months == 1)
        return QStringLiteral("1 month old");
    return formatCount(language, months) + QStringLiteral(" months old");
}

QString PrescriptionPdf::_nationalId(const QString &id, bool fa)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9\\x{06F0}-\\x{06F9}\\s-]+$"));
    if (digitsOnly.match(id).hasMatch())
        return fa ? faDigits(latinDigits(id)) : latinDigits(id);
    return fa ? pdfLtrRun(id, fa) : id;
}

QString PrescriptionPdf::rxPatientDetails(const Patient &patient, bool fa, const QDate &asOf)
{
    const RxLabels l = RxLabels::of(fa);
    QStringList parts;
    if (patient.dateOfBirth && patient.dateOfBirth->isValid()) {
        const QDate born = patient.dateOfBirth->date();
        parts << l.dob + QStringLiteral(": ") + AppDate::formatFor(born, fa) + QStringLiteral(" (")
                + rxAgeLabel(born, asOf, fa) + QStringLiteral(")");
    }
    if (const auto sex = patientSexLabelFor(patient.sex, fa))
        parts << l.sex + QStringLiteral(": ") + *sex;
    const QString id = patient.nationalId.value_or(QString()).trimmed();
    if (!id.isEmpty())
        parts << l.nationalId + QStringLiteral(": ") + _nationalId(id, fa);
    return joinParts(parts, fa);
}

QStringList PrescriptionPdf::rxAcknowledgementLines(const QString &medicationsJson, bool fa)
{
    const QList<RxAcknowledgement> acks = readRxAcknowledgements(medicationsJson);
    if (acks.isEmpty())
        return {};
    const auto l10n = lookupAppLocalizations(QLocale(fa ? QStringLiteral("fa") : QStringLiteral("en")));
    const RxDrugNamer drugName = [fa](const QString &name) {
        if (const auto entry = catalogDrugNamed(name))
            return entry->name(fa);
        return name.trimmed();
    };
    const RxRunWrapper run = [fa](const QString &text) { return pdfRun(text, fa); };
    return rxAcknowledgementWords(*l10n, acks, drugName, fa, run);
}

QStringList PrescriptionPdf::prescriptionHeaders(bool fa)
{
    const QStringList headers = RxLabels::of(fa).headers;
    const auto laid = clinical_pdf::laidOut(std::vector<QString>(headers.begin(), headers.end()), fa);
    return QStringList(laid.begin(), laid.end());
}

QStringList PrescriptionPdf::_rowCells(const Medication &medication, bool fa)
{
    const RxDocumentLine line = medicationForDocument(rxLineForDocument(medication), fa);
    QStringList name;
    for (const QString &part : {line.name, line.dosage})
        if (!part.trimmed().isEmpty())
            name << part;
    return {name.join(QLatin1Char(' ')), line.dose, line.frequency, line.duration, line.quantity};
}

Elements PrescriptionPdf::_rowWidgets(const Medication &medication, bool fa)
{
    const QStringList cells = _rowCells(medication, fa);
    Elements out;
    const std::optional<QString> secondary = medicationForDocument(medication, fa).generic;
    if (secondary && !secondary->trimmed().isEmpty())
        out.push_back(column({pdfStoredText(cells[0], fa), pdfStoredText(*secondary, fa, styleOf(8, false, kPdfGrey))}));
    else
        out.push_back(pdfStoredText(cells[0], fa));
    for (qsizetype i = 1; i < cells.size(); ++i)
        out.push_back(pdfStoredText(cells[i], fa));
    return out;
}

QCoro::Task<Document> PrescriptionPdf::assemblePrescriptionDocument(QString clinicName, bool fa, QString patientName,
                                                                    Prescription prescription)
{
    const QString patientId = prescription.patientId;
    // everything starts at once; the waits below only collect
    auto attaching = resolveAttachments(decodeRxImages(prescription.imagesJson), sources_.loadImage, clock_);
    const auto loadPatient = sources_.loadPatient;
    const auto loadAlerts = sources_.loadAlerts;
    const auto loadIntake = sources_.loadIntake;
    std::function<QCoro::Task<std::optional<Patient>>()> patientLoad = [loadPatient, patientId] {
        return loadPatient(patientId);
    };
    std::function<QCoro::Task<QList<PatientAlert>>()> alertsLoad = [loadAlerts, patientId] {
        return loadAlerts(patientId);
    };
    std::function<QCoro::Task<std::optional<IntakeForm>>()> intakeLoad = [loadIntake, patientId] {
        return loadIntake(patientId);
    };
    auto patientTry = _attempt(patientLoad, clock_);
    auto alertsTry = _attempt(alertsLoad, clock_);
    auto intakeTry = _attempt(intakeLoad, clock_);

    const RxAttempt<QList<PatientAlert>> alerts = co_await std::move(alertsTry);
    const RxAttempt<std::optional<IntakeForm>> intake = co_await std::move(intakeTry);
    const RxAttempt<std::optional<Patient>> patient = co_await std::move(patientTry);
    QList<QByteArray> attachments = co_await std::move(attaching);

    const std::optional<QList<PatientAlert>> alertList =
        alerts.ok ? std::optional<QList<PatientAlert>>(alerts.value.value_or(QList<PatientAlert>{})) : std::nullopt;
    const std::optional<IntakeForm> intakeValue = intake.ok && intake.value ? *intake.value : std::nullopt;
    const std::optional<Patient> patientValue = patient.ok && patient.value ? *patient.value : std::nullopt;
    const std::optional<PatientAlertSummary> summary = rxAlertSummary(
        alertList, fa, intakeValue, intake.ok, rxScriptDate(prescription).toLocalTime(), patientValue, patient.ok);
    auto building = buildPrescriptionDocument(summary, std::move(attachments), clinicName, fa, patientValue,
                                              patientName, prescription);
    co_return co_await std::move(building);
}

QCoro::Task<Document> PrescriptionPdf::buildPrescriptionDocument(std::optional<PatientAlertSummary> summary,
                                                                 QList<QByteArray> attachments, QString clinicName,
                                                                 bool fa, std::optional<Patient> patient,
                                                                 QString patientName, Prescription prescription)
{
    auto fetching = clinical_.letterhead().documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);

    const RxLabels l = RxLabels::of(fa);
    const auto labels = clinical_pdf::Labels::of(fa);
    const QDate scriptDate = rxScriptDate(prescription).toLocalTime().date();
    const QString scriptDateText = AppDate::formatFor(scriptDate, fa);
    const QString scriptNumber = rxScriptNumber(prescription.id);
    const QString printDate = AppDate::formatFor(clock_.now().toLocalTime().date(), fa);
    const bool isSigned = RxStatus::normalize(prescription.status) == RxStatus::signedStatus;
    const TextStyle redHeading = styleOf(12, true, kRed);
    TextStyle bold;
    bold.bold = true;

    clinical_pdf::HeaderOptions header;
    header.date = scriptDate;
    if (patient) {
        const QString details = rxPatientDetails(*patient, fa, scriptDate);
        if (!details.isEmpty())
            header.details.push_back(text(details));
    }
    if (summary) {
        const bool hasAllergy = summary->safetyLine && !summary->safetyLine->trimmed().isEmpty();
        if (hasAllergy || !summary->alertLines.isEmpty()) {
            Elements block;
            block.push_back(text(l.safetyHeading + QStringLiteral(":"), redHeading));
            if (hasAllergy)
                block.push_back(pdfLabelled(l.allergies, *summary->safetyLine, fa));
            for (const QString &line : summary->alertLines)
                block.push_back(pdfStoredText(line, fa));
            header.details.push_back(column(std::move(block)));
        } else {
            header.details.push_back(
                pdfLabelled(l.safetyHeading, summary->noKnownAllergies ? l.noKnownAllergies : l.notRecorded, fa, bold));
        }
    }

    Section section = clinical_pdf::page(fa);
    Elements &c = section.content;
    c.push_back(clinical_._header(clinicName, QStringLiteral("Rx  ") + l.title, patientName, fa, labels, logo,
                                  std::move(header)));
    if (!isSigned) {
        BoxStyle draftBox;
        draftBox.border = 1.2;
        draftBox.borderColor = kDraftBorder;
        draftBox.padding = QMarginsF(6, 6, 6, 6);
        c.push_back(box(text(l.draft, styleOf(13, true, kRed), Align::center), draftBox));
        c.push_back(vspace(8));
    }
    const QString doctor = prescription.doctorName.trimmed();
    c.push_back(pdfLabelled(l.doctor, doctor.isEmpty() ? QStringLiteral("—") : doctor, fa));
    if (isSigned && prescription.signedAt)
        c.push_back(text(l.signedOn + QStringLiteral(": ")
                         + AppDate::formatFor(prescription.signedAt->toLocalTime().date(), fa)));
    c.push_back(vspace(12));

    const QList<Medication> medications = decodeMedications(prescription.medicationsJson);
    if (medications.isEmpty()) {
        c.push_back(text(l.nothing));
    } else {
        std::vector<TableRow> rows;
        for (const Medication &m : medications) {
            TableRow cells;
            for (auto &cell : clinical_pdf::laidOut(_rowWidgets(m, fa), fa))
                cells.push_back(TableCell{std::move(cell), std::nullopt, std::nullopt});
            rows.push_back(std::move(cells));
        }
        c.push_back(clinical_pdf::table(prescriptionHeaders(fa), std::move(rows), fa));
    }

    const QStringList acknowledged = rxAcknowledgementLines(prescription.medicationsJson, fa);
    if (!acknowledged.isEmpty()) {
        c.push_back(vspace(10));
        c.push_back(text(l.acknowledged + QStringLiteral(":"), redHeading));
        for (const QString &line : acknowledged)
            c.push_back(pdfStoredText(line, fa));
    }
    const QString note = prescription.notes.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        c.push_back(vspace(10));
        c.push_back(pdfLabelled(l.note, note, fa));
    }
    if (isSigned) {
        c.push_back(vspace(18));
        c.push_back(signatureBox(l));
    }
    c.push_back(vspace(20));
    c.push_back(clinical_pdf::footer(labels));

    const QString runningLine =
        joinParts({l.runningTitle, patientName, l.date + QStringLiteral(": ") + scriptDateText}, fa);
    auto continuation = [=](bool attachmentPages) -> RunningBlock {
        return [=](int page, int) -> ElementPtr {
            if (!attachmentPages && page == 1)
                return nullptr; // the clinical header is there
            Elements items;
            if (attachmentPages)
                items.push_back(text(l.attachments, styleOf(12, true)));
            items.push_back(pdfStoredText(runningLine, fa, styleOf(8, false, kPdfGrey)));
            if (!isSigned)
                items.push_back(text(l.draft, styleOf(10, true, kRed)));
            items.push_back(vspace(4));
            items.push_back(rule(0.5, kHeaderRule));
            items.push_back(vspace(8));
            return column(std::move(items));
        };
    };
    const QString footerStart = joinParts(
        {scriptNumber.isEmpty() ? QString() : l.scriptNo + pdfLtrRun(scriptNumber, fa), l.printed + printDate}, fa);
    const RunningBlock footer = [=](int page, int pageCount) -> ElementPtr {
        const TextStyle grey = styleOf(8, false, kPdfGrey);
        RowOptions ends;
        ends.main = MainAlign::spaceBetween;
        const QString count =
            l.pageWord + localDigits(QString::number(page), fa) + l.ofWord + localDigits(QString::number(pageCount), fa);
        return column({vspace(8), row({text(footerStart, grey), text(count, grey)}, ends)});
    };
    section.header = continuation(false);
    section.footer = footer;

    std::vector<Section> sections;
    const PageSetup page = section.page;
    sections.push_back(std::move(section));
    const double contentWidth = page.size.size(QPageSize::Point).width() - page.margins.left() - page.margins.right();
    Elements pictures = attachmentRows(attachments, contentWidth);
    if (!pictures.empty()) {
        Section pages = clinical_pdf::page(fa);
        pages.header = continuation(true);
        pages.footer = footer;
        pages.content = std::move(pictures);
        sections.push_back(std::move(pages));
    }
    co_return clinical_pdf::document(QStringLiteral("prescription"), std::move(sections));
}

} // namespace orvik
