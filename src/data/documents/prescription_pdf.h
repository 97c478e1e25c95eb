#pragma once

#include "core/async/clock.h"
#include "core/async/deadline.h"
#include "data/documents/clinical_pdf_frame.h"
#include "domain/entities/intake_form.h"
#include "domain/entities/medication.h"
#include "domain/entities/patient.h"
#include "domain/entities/prescription.h"
#include "domain/entities/rx_image.h"
#include "domain/rx/patient_alert_lines.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the printed prescription reads besides the prescription itself, each read afresh per document.
struct RxPdfSources {
    std::function<QCoro::Task<std::optional<Patient>>(QString patientId)> loadPatient;
    std::function<QCoro::Task<QList<PatientAlert>>(QString patientId)> loadAlerts;
    std::function<QCoro::Task<std::optional<IntakeForm>>(QString patientId)> loadIntake;
    std::function<QCoro::Task<std::optional<QByteArray>>(RxImage image)> loadImage;

    // The patient, alert and intake stores and RxAttachmentService, through the registry.
    static RxPdfSources live();
};

// A load that may fail or run out of time: ok with its value (itself possibly empty), or not ok.
template <class T>
struct RxAttempt {
    bool ok = false;
    std::optional<T> value;
};

// The printed prescription: header with the patient's details and safety facts, a draft warning until it is
// signed, the medication table, acknowledged warnings, note, signature box, a running header from page 2 and a
// footer with the script number and page count on every page; attached images follow on pages of their own.
class PrescriptionPdf {
public:
    static constexpr std::chrono::milliseconds kLoadLimit{3000};
    static constexpr std::chrono::milliseconds kAttachmentsLimit{8000};

    PrescriptionPdf(ClinicalPdf &clinical, PdfExport &exporter, RxPdfSources sources, Clock &clock = Clock::system());

    // Exports as "prescription"; yields the written file.
    QCoro::Task<QString> prescription(QString clinicName, bool fa, QString patientName, Prescription prescription);
    QCoro::Task<pdf::Document> assemblePrescriptionDocument(QString clinicName, bool fa, QString patientName,
                                                            Prescription prescription);
    // Loads only the fonts and the logo.
    QCoro::Task<pdf::Document> buildPrescriptionDocument(std::optional<PatientAlertSummary> summary,
                                                         QList<QByteArray> attachments, QString clinicName, bool fa,
                                                         std::optional<Patient> patient, QString patientName,
                                                         Prescription prescription);

    template <class T>
    static QCoro::Task<RxAttempt<T>> _attempt(std::function<QCoro::Task<T>()> load, Clock &clock);
    // The bytes of the images that loaded within 8 s in all, in the images' order.
    static QCoro::Task<QList<QByteArray>>
    resolveAttachments(QList<RxImage> images, std::function<QCoro::Task<std::optional<QByteArray>>(RxImage)> loadImage,
                       Clock &clock);
    // None when nothing could be known, or when a load failed and nothing was found.
    static std::optional<PatientAlertSummary> rxAlertSummary(const std::optional<QList<PatientAlert>> &alerts, bool fa,
                                                             const std::optional<IntakeForm> &intake, bool intakeLoaded,
                                                             const QDateTime &asOf,
                                                             const std::optional<Patient> &patient, bool patientLoaded);
    // Date of birth with the age at `asOf`, sex and national id, joined for the language; possibly empty.
    static QString rxPatientDetails(const Patient &patient, bool fa, const QDate &asOf);
    static QString rxAgeLabel(const QDate &dateOfBirth, const QDate &asOf, bool fa);
    static QString _nationalId(const QString &id, bool fa);
    static QStringList rxAcknowledgementLines(const QString &medicationsJson, bool fa);
    static QStringList prescriptionHeaders(bool fa); // laid out: reversed in Persian
    static QStringList _rowCells(const Medication &medication, bool fa);
    static pdf::Elements _rowWidgets(const Medication &medication, bool fa);

private:
    ClinicalPdf &clinical_;
    PdfExport &exporter_;
    RxPdfSources sources_;
    Clock &clock_;
};

template <class T>
QCoro::Task<RxAttempt<T>> PrescriptionPdf::_attempt(std::function<QCoro::Task<T>()> load, Clock &clock)
{
    RxAttempt<T> result;
    try {
        auto loading = load();
        auto limited = awaitWithin(std::move(loading), kLoadLimit, clock);
        std::optional<T> loaded = co_await std::move(limited);
        if (loaded) {
            result.ok = true;
            result.value = std::move(*loaded);
        }
    } catch (...) {
        result = RxAttempt<T>{};
    }
    co_return result;
}

} // namespace orvik
