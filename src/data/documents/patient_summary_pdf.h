#pragma once

#include "core/async/clock.h"
#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "domain/entities/clinical_record.h"
#include "domain/entities/intake_form.h"
#include "domain/entities/patient.h"
#include "domain/entities/prescription.h"
#include "domain/entities/treatment_plan.h"
#include "domain/rx/patient_alert_lines.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// A one-document clinical overview of one patient, read from the local stores.
class PatientSummaryPdf {
public:
    struct Finding {
        bool proposed = false;
        ClinicalRecord record;
    };
    // PNG bytes of the chart drawn with these records.
    using ChartPicture = std::function<QCoro::Task<QByteArray>(QList<ClinicalRecord> records)>;
    // The alert rules' summary for documents (`documentAlertSummary` unless a test gives another).
    using AlertSummaryRule =
        std::function<PatientAlertSummary(const QList<PatientAlert> &alerts, bool fa, const std::optional<IntakeForm> &intake,
                                          const QDateTime &now, const Patient &patient)>;

    // What the summary reads of the stores, once.
    struct Reads {
        QList<ClinicalRecord> records; // live, oldest first
        std::optional<TreatmentPlan> plan; // the newest
        QList<TreatmentPlanItem> planItems; // in sequence order
        std::optional<ClinicalNote> latestNote;
        std::optional<IntakeForm> intake;
        double balance = 0;
        std::optional<QList<PatientAlert>> alerts; // none: unknown
        QList<Prescription> prescriptions;
    };

    PatientSummaryPdf(PdfLetterhead &letterhead, PdfExport &exporter, AlertSummaryRule alertSummary = {},
                      Clock &clock = Clock::system());

    // Exports as "patient-summary".
    QCoro::Task<QString> generate(ChartPicture chartPicture, bool fa, Patient patient);
    QCoro::Task<pdf::Document> buildDocument(ChartPicture chartPicture, bool fa, Patient patient);
    // The reads in their order; a failure of the chart, plan, note, intake or balance read propagates, the alerts
    // and prescriptions are best effort.
    static QCoro::Task<Reads> read(Patient patient);
    pdf::Document documentOf(const Reads &reads, const std::optional<QByteArray> &picture, bool fa,
                             const Patient &patient, const QDateTime &now, const std::optional<QByteArray> &logo) const;

    // In print order: by tooth, surface, kind (established, watch or referral, proposed), date and id.
    static QList<Finding> currentFindings(const QList<ClinicalRecord> &records);
    // Signed in the last 90 days up to now, newest first, at most 5.
    static QList<Prescription> recentPrescriptions(const QList<Prescription> &prescriptions, const QDateTime &now);
    // None when the alerts are unknown and the rules found nothing to print.
    std::optional<PatientAlertSummary> allergySummary(const std::optional<QList<PatientAlert>> &alerts, bool fa,
                                                      const std::optional<IntakeForm> &intake, const QDateTime &now,
                                                      const Patient &patient) const;
    static QStringList prescriptionLines(const Prescription &prescription, bool fa);
    static bool _intakeHasLines(const IntakeForm &intake);
    static bool _isWholeTooth(const ClinicalRecord &record);
    static std::optional<ClinicalRecord> _openWatchOrReferral(const QList<ClinicalRecord> &group);
    // "#16 Caries (O)" and the status, joined for the language.
    QString findingLine(const Finding &finding, bool fa) const;

private:
    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
    AlertSummaryRule alertSummary_;
    Clock &clock_;
};

} // namespace orvik
