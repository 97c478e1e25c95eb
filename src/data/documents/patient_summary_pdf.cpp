#include "data/documents/patient_summary_pdf.h"

#include "core/di/service_locator.h"
#include "core/dental/dental_constants.h"
#include "core/logging/app_logger.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/pdf_stored_text.h"
#include "data/documents/plain_pdf.h"
#include "data/local/config/clinic_config.h"
#include "domain/entities/patient_sex.h"
#include "domain/entities/rx_status.h"
#include "domain/entities/tooth_status.h"
#include "domain/forms/intake_constants.h"
#include "domain/repositories/clinical_note_repository.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/prescription_repository.h"
#include "domain/repositories/treatment_plan_repository.h"
#include "domain/rx/rx_document_lines.h"
#include "domain/use_cases/billing/money_rounding.h"
#include "domain/use_cases/chart/tooth_chart.h"
#include "l10n/app_localizations.h"
#include "l10n/dental_labels.h"
#include "l10n/message_format.h"

#include <QLocale>

namespace orvik {

using namespace pdf;

namespace {

constexpr qint64 kPrescriptionWindowSeconds = 7776000; // 90 days
constexpr int kPrescriptionWindowDays = 90;
const QString kDash = QStringLiteral("—");

struct SummaryLabels {
    bool fa = false;
    QString title, demographics, name, dob, sex, phone, emergencyContact, email, medical, allergies, findings,
        treatmentPlan, intake, chiefComplaint, conditions, medications, latestNote, balance, allergyHeading,
        noKnownAllergies, notRecorded, proposed, rxBefore, rxAfter, assessment, plan, credit;

    static SummaryLabels of(bool fa)
    {
        SummaryLabels l;
        l.fa = fa;
        if (fa) {
            l.title = QStringLiteral("خلاصه بالینی بیمار");
            l.demographics = QStringLiteral("مشخصات");
            l.name = QStringLiteral("نام");
            l.dob = QStringLiteral("تاریخ تولد");
            l.sex = QStringLiteral("جنسیت");
            l.phone = QStringLiteral("تلفن");
            l.emergencyContact = QStringLiteral("تماس ضروری");
            l.email = QStringLiteral("ایمیل");
            l.medical = QStringLiteral("سابقه پزشکی");
            l.allergies = QStringLiteral("حساسیت\u200Cها");
            l.findings = QStringLiteral("یافته\u200Cهای نمودار دندان");
            l.treatmentPlan = QStringLiteral("طرح درمان");
            l.intake = QStringLiteral("پذیرش بیمار");
            l.chiefComplaint = QStringLiteral("شکایت اصلی");
            l.conditions = QStringLiteral("بیماری\u200Cها");
            l.medications = QStringLiteral("داروها");
            l.latestNote = QStringLiteral("آخرین یادداشت بالینی");
            l.balance = QStringLiteral("مانده حساب");
            l.allergyHeading = QStringLiteral("حساسیت\u200Cها و هشدارهای پزشکی");
            l.noKnownAllergies = QStringLiteral("حساسیت شناخته\u200Cشده\u200Cای ندارد (فرم پذیرش)");
            l.notRecorded = QStringLiteral("ثبت نشده");
            l.proposed = QStringLiteral("پیشنهادشده");
            l.rxBefore = QStringLiteral("نسخه\u200Cهای این مطب (");
            l.rxAfter = QStringLiteral(" روز گذشته)");
            l.assessment = QStringLiteral("ارزیابی (A)");
            l.plan = QStringLiteral("طرح درمان (P)");
            l.credit = QStringLiteral("مانده بستانکار");
        } else {
            l.title = QStringLiteral("Patient Clinical Summary");
            l.demographics = QStringLiteral("Demographics");
            l.name = QStringLiteral("Name");
            l.dob = QStringLiteral("Date of birth");
            l.sex = QStringLiteral("Sex");
            l.phone = QStringLiteral("Phone");
            l.emergencyContact = QStringLiteral("Emergency contact");
            l.email = QStringLiteral("Email");
            l.medical = QStringLiteral("Medical history");
            l.allergies = QStringLiteral("Allergies");
            l.findings = QStringLiteral("Chart findings");
            l.treatmentPlan = QStringLiteral("Treatment plan");
            l.intake = QStringLiteral("Patient intake");
            l.chiefComplaint = QStringLiteral("Chief complaint");
            l.conditions = QStringLiteral("Conditions");
            l.medications = QStringLiteral("Medications");
            l.latestNote = QStringLiteral("Latest clinical note");
            l.balance = QStringLiteral("Account balance");
            l.allergyHeading = QStringLiteral("Allergies and medical alerts");
            l.noKnownAllergies = QStringLiteral("No known allergies (intake form)");
            l.notRecorded = QStringLiteral("Not recorded");
            l.proposed = QStringLiteral("proposed");
            l.rxBefore = QStringLiteral("Prescriptions from this clinic (last ");
            l.rxAfter = QStringLiteral(" days)");
            l.assessment = QStringLiteral("Assessment");
            l.plan = QStringLiteral("Plan");
            l.credit = QStringLiteral("Credit balance");
        }
        return l;
    }
};

bool isWatchOrReferral(const ClinicalRecord &r)
{
    const QString s = ToothStatus::normalize(r.status);
    return s == ToothStatus::watch || s == ToothStatus::referred;
}

QString findingKey(const ClinicalRecord &r)
{
    QString key = QString::number(r.toothNumber) + QLatin1Char('/') + r.surfaceId;
    if (PatientSummaryPdf::_isWholeTooth(r))
        key += QLatin1Char('/') + r.conditionCode;
    return key;
}

ElementPtr heading(const QString &content)
{
    return column({vspace(14), plain_pdf::line(content, 13, true), vspace(4)});
}

ElementPtr plainLine(const QString &content)
{
    return text(content);
}

} // namespace

PatientSummaryPdf::PatientSummaryPdf(PdfLetterhead &letterhead, PdfExport &exporter, AlertSummaryRule alertSummary,
                                     Clock &clock)
    : letterhead_(letterhead), exporter_(exporter), alertSummary_(std::move(alertSummary)), clock_(clock)
{
}

bool PatientSummaryPdf::_isWholeTooth(const ClinicalRecord &record)
{
    const auto def = DentalConstants::conditionByCode(record.conditionCode);
    return def && def->isWholeTooth;
}

std::optional<ClinicalRecord> PatientSummaryPdf::_openWatchOrReferral(const QList<ClinicalRecord> &group)
{
    std::optional<ClinicalRecord> latest;
    for (const ClinicalRecord &r : group)
        if (isWatchOrReferral(r) && (!latest || ToothChart::effectiveDate(r) > ToothChart::effectiveDate(*latest)))
            latest = r;
    if (!latest)
        return std::nullopt;
    const QDateTime at = ToothChart::effectiveDate(*latest);
    for (const ClinicalRecord &r : group)
        if (!isWatchOrReferral(r) && ToothChart::effectiveDate(r) > at)
            return std::nullopt;
    return latest;
}

QList<PatientSummaryPdf::Finding> PatientSummaryPdf::currentFindings(const QList<ClinicalRecord> &records)
{
    QStringList order;
    QHash<QString, QList<ClinicalRecord>> groups;
    for (const ClinicalRecord &r : records) {
        const QString key = findingKey(r);
        if (!groups.contains(key))
            order.append(key);
        groups[key].append(r);
    }
    QList<Finding> findings;
    QHash<int, QList<ClinicalRecord>> wholeByTooth;
    for (const QString &key : order) {
        const QList<ClinicalRecord> &group = groups[key];
        const ResolvedChart chart = ToothChart::resolve(group);
        for (const auto &[surface, resolved] : chart.entries()) {
            if (resolved.established)
                findings.append({false, *resolved.established});
            if (resolved.planned)
                findings.append({true, *resolved.planned});
        }
        if (const auto open = _openWatchOrReferral(group))
            findings.append({false, *open});
        for (const ClinicalRecord &r : group)
            if (_isWholeTooth(r) && ToothStatus::isEstablished(r.status))
                wholeByTooth[r.toothNumber].append(r);
    }
    auto replaced = [&](const ClinicalRecord &r) {
        if (_isWholeTooth(r))
            return false;
        const QDateTime at = ToothChart::effectiveDate(r);
        for (const ClinicalRecord &w : wholeByTooth.value(r.toothNumber)) {
            const bool loses = w.conditionCode == QLatin1String("MISSING")
                || w.conditionCode == QLatin1String("EXTRACT") || w.conditionCode == QLatin1String("IMPLANT");
            if (ToothChart::effectiveDate(w) > at && (r.surfaceId == DentalConstants::surfaceWhole || loses))
                return true;
        }
        return false;
    };
    findings.removeIf([&](const Finding &f) { return replaced(f.record); });
    auto kindOf = [](const Finding &f) {
        if (f.proposed)
            return 2;
        return ToothStatus::isEstablished(f.record.status) ? 0 : 1;
    };
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding &a, const Finding &b) {
        if (a.record.toothNumber != b.record.toothNumber)
            return a.record.toothNumber < b.record.toothNumber;
        if (a.record.surfaceId != b.record.surfaceId)
            return a.record.surfaceId < b.record.surfaceId;
        if (kindOf(a) != kindOf(b))
            return kindOf(a) < kindOf(b);
        if (a.record.dateRecorded != b.record.dateRecorded)
            return a.record.dateRecorded < b.record.dateRecorded;
        return a.record.id < b.record.id;
    });
    return findings;
}

QList<Prescription> PatientSummaryPdf::recentPrescriptions(const QList<Prescription> &prescriptions, const QDateTime &now)
{
    const QDateTime from = now.addSecs(-kPrescriptionWindowSeconds);
    QList<Prescription> kept;
    for (const Prescription &p : prescriptions) {
        if (RxStatus::normalize(p.status) != RxStatus::signedStatus)
            continue;
        const QDateTime at = p.signedAt.value_or(p.date);
        if (at >= from && at <= now)
            kept.append(p);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Prescription &a, const Prescription &b) {
        const QDateTime da = rxScriptDate(a), db = rxScriptDate(b);
        return da != db ? da > db : a.id < b.id;
    });
    return kept.mid(0, 5);
}

std::optional<PatientAlertSummary> PatientSummaryPdf::allergySummary(const std::optional<QList<PatientAlert>> &alerts,
                                                                     bool fa, const std::optional<IntakeForm> &intake,
                                                                     const QDateTime &now, const Patient &patient) const
{
    const QList<PatientAlert> given = alerts.value_or(QList<PatientAlert>{});
    const PatientAlertSummary summary = alertSummary_ ? alertSummary_(given, fa, intake, now, patient)
                                                      : documentAlertSummary(given, fa, intake, now, patient);
    if (!alerts && summary.isEmpty())
        return std::nullopt;
    return summary;
}

QStringList PatientSummaryPdf::prescriptionLines(const Prescription &prescription, bool fa)
{
    QStringList lines;
    for (const Medication &m : decodeMedications(prescription.medicationsJson)) {
        const RxDocumentLine line = medicationForDocument(rxLineForDocument(m), fa);
        QStringList nameParts;
        for (const QString &part : {line.name, line.dosage})
            if (!part.trimmed().isEmpty())
                nameParts << part;
        lines << joinParts({nameParts.join(QLatin1Char(' ')), line.dose, line.frequency, line.duration}, fa);
    }
    return lines;
}

bool PatientSummaryPdf::_intakeHasLines(const IntakeForm &intake)
{
    return !intake.chiefComplaint.isEmpty() || !intake.conditions.isEmpty() || !intake.medications.isEmpty();
}

QString PatientSummaryPdf::findingLine(const Finding &finding, bool fa) const
{
    const auto l10n = lookupAppLocalizations(QLocale(fa ? QStringLiteral("fa") : QStringLiteral("en")));
    const ClinicalRecord &r = finding.record;
    QString first = QStringLiteral("#") + toothLabel(r.toothNumber, letterhead_.config().toothNumbering, fa)
        + QLatin1Char(' ') + conditionLabel(*l10n, r.conditionCode);
    if (r.surfaceId != DentalConstants::surfaceWhole)
        first += QStringLiteral(" (") + r.surfaceId + QLatin1Char(')');
    const QString second = finding.proposed ? SummaryLabels::of(fa).proposed : clinical_pdf::statusName(r.status, fa);
    return joinParts({first, second}, fa);
}

QCoro::Task<QString> PatientSummaryPdf::generate(ChartPicture chartPicture, bool fa, Patient patient)
{
    PdfExport::Builder builder = [this, chartPicture, fa, patient]() { return buildDocument(chartPicture, fa, patient); };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("patient-summary"));
    co_return co_await std::move(presenting);
}

QCoro::Task<PatientSummaryPdf::Reads> PatientSummaryPdf::read(Patient patient)
{
    const QString tag = QStringLiteral("PatientSummaryPdf");
    Reads reads;
    auto recordsRead = sl().get<ClinicalRecordRepository>()->getRecordsForPatient(patient.id);
    reads.records = co_await std::move(recordsRead);
    const auto plans = sl().get<TreatmentPlanRepository>();
    auto plansRead = plans->getPlansForPatient(patient.id);
    const QList<TreatmentPlan> planList = co_await std::move(plansRead);
    if (!planList.isEmpty()) {
        reads.plan = planList.first();
        auto itemsRead = plans->getItemsForPlan(reads.plan->id);
        reads.planItems = co_await std::move(itemsRead);
    }
    auto notesRead = sl().get<ClinicalNoteRepository>()->getNotesForPatient(patient.id);
    const QList<ClinicalNote> notes = co_await std::move(notesRead);
    if (!notes.isEmpty())
        reads.latestNote = notes.first();
    auto intakeRead = sl().get<IntakeFormRepository>()->getLatestForPatient(patient.id);
    reads.intake = co_await std::move(intakeRead);
    auto balanceRead = sl().get<LedgerRepository>()->getPatientBalance(patient.id);
    reads.balance = co_await std::move(balanceRead);
    try {
        auto alertsRead = sl().get<PatientAlertRepository>()->getAlertsForPatient(patient.id);
        reads.alerts = co_await std::move(alertsRead);
    } catch (const std::exception &e) {
        AppLogger::info(tag, QStringLiteral("alerts unknown: ") + errorText(e));
    }
    try {
        auto rxRead = sl().get<PrescriptionRepository>()->getPrescriptionsForPatient(patient.id);
        reads.prescriptions = co_await std::move(rxRead);
    } catch (const std::exception &e) {
        AppLogger::info(tag, QStringLiteral("prescriptions left out: ") + errorText(e));
    }
    co_return reads;
}

QCoro::Task<Document> PatientSummaryPdf::buildDocument(ChartPicture chartPicture, bool fa, Patient patient)
{
    // the screen draws the chart picture from the records read
    auto reading = read(patient);
    const Reads reads = co_await std::move(reading);
    std::optional<QByteArray> picture;
    if (!reads.records.isEmpty() && chartPicture) {
        try {
            auto drawing = chartPicture(reads.records);
            QByteArray png = co_await std::move(drawing);
            if (!png.isEmpty())
                picture = std::move(png);
        } catch (const std::exception &e) {
            AppLogger::info(QStringLiteral("PatientSummaryPdf"),
                            QStringLiteral("chart picture left out: ") + errorText(e));
        }
    }
    const QDateTime now = clock_.now().toLocalTime();
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    co_return documentOf(reads, picture, fa, patient, now, logo);
}

Document PatientSummaryPdf::documentOf(const Reads &reads, const std::optional<QByteArray> &picture, bool fa,
                                       const Patient &patient, const QDateTime &now,
                                       const std::optional<QByteArray> &logo) const
{
    const QList<ClinicalRecord> &records = reads.records;
    const std::optional<TreatmentPlan> &plan = reads.plan;
    const QList<TreatmentPlanItem> &items = reads.planItems;
    const std::optional<IntakeForm> &intake = reads.intake;
    const double balance = reads.balance;
    const std::optional<QList<PatientAlert>> &alerts = reads.alerts;
    const QList<Prescription> &prescriptions = reads.prescriptions;
    const ClinicConfig &config = letterhead_.config();
    const auto l = SummaryLabels::of(fa);

    Section section = plain_pdf::page(fa);
    Elements &c = section.content;
    if (!config.documentClinicName().isEmpty() || logo) {
        c.push_back(letterhead_.block(logo, QString(), fa));
        c.push_back(vspace(8));
    }
    c.push_back(plain_pdf::line(l.title, 20, true));
    c.push_back(vspace(8));

    c.push_back(heading(l.demographics));
    c.push_back(plainLine(plain_pdf::labelled(l.name, patient.firstName + QLatin1Char(' ') + patient.lastName)));
    if (patient.dateOfBirth)
        c.push_back(plainLine(plain_pdf::labelled(l.dob, AppDate::formatFor(patient.dateOfBirth->date(), fa))));
    if (const auto sex = patientSexLabelFor(patient.sex, fa))
        c.push_back(plainLine(plain_pdf::labelled(l.sex, *sex)));
    if (patient.phoneNumber && !patient.phoneNumber->isEmpty())
        c.push_back(plainLine(plain_pdf::labelled(l.phone, pdfLtrRun(config.phone(*patient.phoneNumber), fa))));
    if (patient.emergencyContactPhone && !patient.emergencyContactPhone->isEmpty()) {
        QStringList parts;
        if (patient.emergencyContactName && !patient.emergencyContactName->isEmpty())
            parts << *patient.emergencyContactName;
        if (patient.emergencyContactRelation && !patient.emergencyContactRelation->isEmpty())
            parts << QStringLiteral("(") + *patient.emergencyContactRelation + QStringLiteral(")");
        parts << pdfLtrRun(config.phone(*patient.emergencyContactPhone), fa);
        c.push_back(plainLine(plain_pdf::labelled(l.emergencyContact, parts.join(QLatin1Char(' ')))));
    }
    if (patient.email && !patient.email->isEmpty())
        c.push_back(plainLine(plain_pdf::labelled(l.email, *patient.email)));
    if (patient.medicalHistoryNotes && !patient.medicalHistoryNotes->isEmpty()) {
        c.push_back(vspace(4));
        c.push_back(pdfLabelled(l.medical, *patient.medicalHistoryNotes, fa));
    }

    if (const auto summary = allergySummary(alerts, fa, intake, now, patient)) {
        c.push_back(heading(l.allergyHeading));
        if (summary->isEmpty()) {
            c.push_back(plainLine(summary->noKnownAllergies ? l.noKnownAllergies : l.notRecorded));
        } else {
            if (summary->safetyLine && !summary->safetyLine->trimmed().isEmpty())
                c.push_back(pdfLabelled(l.allergies, *summary->safetyLine, fa));
            for (const QString &line : summary->alertLines)
                c.push_back(pdfStoredText(line, fa));
        }
    }

    c.push_back(heading(l.findings));
    if (picture) {
        c.push_back(image(*picture, std::nullopt, 200));
        c.push_back(vspace(6));
    }
    const QList<Finding> findings = currentFindings(records);
    if (findings.isEmpty())
        c.push_back(plainLine(kDash));
    // one line after the other: a long chart flows onto the next pages
    for (const Finding &f : findings)
        c.push_back(plainLine(findingLine(f, fa)));

    if (plan) {
        c.push_back(heading(joinParts({l.treatmentPlan, clinical_pdf::planStatusName(plan->status, fa)}, fa)));
        QList<TreatmentPlanItem> open;
        for (const TreatmentPlanItem &i : items)
            if (i.status != QLatin1String("Completed") && i.acceptance != QLatin1String("Declined"))
                open.append(i);
        if (open.isEmpty())
            c.push_back(plainLine(kDash));
        for (const TreatmentPlanItem &i : open) {
            QString line = i.procedureCode + QStringLiteral(" — ") + i.description;
            if (i.toothNumber)
                line += QStringLiteral(" (#") + toothLabel(*i.toothNumber, config.toothNumbering, fa) + QLatin1Char(')');
            if (i.fee > 0)
                line += listSeparator(fa) + config.money(fa, i.fee);
            c.push_back(pdfStoredText(line, fa));
        }
    }

    if (intake && _intakeHasLines(*intake)) {
        c.push_back(heading(l.intake));
        if (!intake->chiefComplaint.isEmpty())
            c.push_back(pdfLabelled(l.chiefComplaint, intake->chiefComplaint, fa));
        if (!intake->conditions.isEmpty()) {
            QStringList labels;
            for (const QString &code : intake->conditions)
                labels << IntakeConstants::label(code, fa);
            c.push_back(plainLine(
                plain_pdf::labelled(l.conditions, labels.join(fa ? QStringLiteral("، ") : QStringLiteral(", ")))));
        }
        if (!intake->medications.isEmpty())
            c.push_back(pdfLabelled(l.medications, intake->medications, fa));
    }

    const QList<Prescription> recent = recentPrescriptions(prescriptions, now);
    if (!recent.isEmpty()) {
        c.push_back(heading(l.rxBefore
                            + formatCount(fa ? MessageLanguage::fa : MessageLanguage::en, kPrescriptionWindowDays)
                            + l.rxAfter));
        TextStyle bold;
        bold.bold = true;
        for (const Prescription &p : recent) {
            c.push_back(pdfStoredText(joinParts({AppDate::formatFor(p.signedAt.value_or(p.date).toLocalTime().date(), fa),
                                                 p.doctorName.trimmed()},
                                                fa),
                                      fa, bold));
            for (const QString &line : prescriptionLines(p, fa))
                c.push_back(pdfStoredText(line, fa));
        }
    }

    if (reads.latestNote) {
        const ClinicalNote &note = *reads.latestNote;
        c.push_back(heading(l.latestNote));
        if (!note.assessment.isEmpty())
            c.push_back(pdfLabelled(l.assessment, note.assessment, fa));
        if (!note.plan.isEmpty())
            c.push_back(pdfLabelled(l.plan, note.plan, fa));
    }

    c.push_back(heading(balance >= -kMoneyZero ? l.balance : l.credit));
    c.push_back(plainLine(pdfMoney(config, fa, std::abs(balance))));
    c.push_back(vspace(16));
    c.push_back(plain_pdf::line(AppDate::formatFor(now.date(), fa, true), 9));
    return plain_pdf::document(QStringLiteral("patient-summary"), std::move(section));
}

} // namespace orvik
