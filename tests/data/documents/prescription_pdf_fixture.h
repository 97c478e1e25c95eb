#pragma once

// A prescription, its patient and scripted sources for the printed prescription's tests.

#include "data/documents/clinical_documents_fixture.h"
#include "data/documents/prescription_pdf.h"

#include <QHash>

namespace orvik {

// Loaders that answer from fields; a failing one throws, a slow one waits on the world's clock.
struct RxSourcesScript {
    std::optional<Patient> patient;
    bool patientFails = false;
    QList<PatientAlert> alerts;
    bool alertsFail = false;
    std::optional<IntakeForm> intake;
    bool intakeFails = false;
    QHash<QString, QByteArray> images; // by URL; any other URL fails
    int imageLoads = 0;

    RxPdfSources sources()
    {
        RxPdfSources s;
        s.loadPatient = [this](QString) -> QCoro::Task<std::optional<Patient>> {
            if (patientFails)
                throw StateError(QStringLiteral("patients store closed"));
            co_return patient;
        };
        s.loadAlerts = [this](QString) -> QCoro::Task<QList<PatientAlert>> {
            if (alertsFail)
                throw StateError(QStringLiteral("alerts store closed"));
            co_return alerts;
        };
        s.loadIntake = [this](QString) -> QCoro::Task<std::optional<IntakeForm>> {
            if (intakeFails)
                throw StateError(QStringLiteral("intake store closed"));
            co_return intake;
        };
        s.loadImage = [this](RxImage image) -> QCoro::Task<std::optional<QByteArray>> {
            ++imageLoads;
            const QString url = image.url.value_or(QString());
            if (!images.contains(url))
                throw StateError(QStringLiteral("404"));
            co_return images.value(url);
        };
        return s;
    }
};

struct RxWorld : DocumentsWorld {
    RxSourcesScript script;
    PrescriptionPdf rx{clinical, exporter, script.sources(), clock};
};

inline Medication medication(const QString &name, const QString &strength, const QString &dose,
                             const QString &frequency, const QString &duration, const QString &quantity)
{
    Medication m;
    m.name = name;
    m.dosage = strength;
    m.dose = dose;
    m.frequency = frequency;
    m.duration = duration;
    m.quantity = quantity;
    return m;
}

// The fixture prescription: one catalogue drug with a typed instruction, dated 6 March 2025 10:00 local.
inline Prescription rxOf(bool fa, bool isSigned, int extraLines = 0)
{
    Prescription p;
    p.id = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    p.patientId = QStringLiteral("p1");
    p.date = QDateTime(QDate(2025, 3, 6), QTime(10, 0)).toUTC();
    p.doctorName = QStringLiteral("  Dr Rezaei ");
    QList<Medication> lines{
        medication(fa ? QStringLiteral("آموکسی\u200Cسیلین") : QStringLiteral("Amoxicillin"), QStringLiteral("500 mg"),
                   fa ? QStringLiteral("۱ کپسول") : QStringLiteral("1 capsule"),
                   fa ? QStringLiteral("روزی دو بار مصرف می\u200Cشود") : QStringLiteral("Twice a day"),
                   fa ? QStringLiteral("۷ روز") : QStringLiteral("7 days"), QStringLiteral("14"))};
    for (int i = 0; i < extraLines; ++i)
        lines << medication(QStringLiteral("Chlorhexidine rinse ") + QString::number(i + 1), QStringLiteral("0.2%"),
                            QStringLiteral("10 ml"), QStringLiteral("Twice a day"), QStringLiteral("7 days"),
                            QStringLiteral("1"));
    p.medicationsJson = encodeMedications(lines);
    p.notes = QStringLiteral("  Take after meals. ");
    if (isSigned) {
        p.status = QStringLiteral("signed");
        p.signedAt = QDateTime(QDate(2025, 3, 6), QTime(11, 30)).toUTC();
    } else {
        p.status = QStringLiteral("draft");
    }
    return p;
}

inline Patient rxPatient(bool fa)
{
    Patient p;
    p.id = QStringLiteral("p1");
    p.firstName = fa ? QStringLiteral("سارا") : QStringLiteral("Sara");
    p.lastName = fa ? QStringLiteral("احمدی") : QStringLiteral("Ahmadi");
    p.dateOfBirth = QDateTime(QDate(1990, 5, 14), QTime(0, 0));
    p.sex = QStringLiteral("female");
    p.nationalId = QStringLiteral("0012345678");
    return p;
}

} // namespace orvik
