#pragma once

#include "domain/entities/medication.h"
#include "domain/entities/rx_image.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

struct Prescription {
    QString id;
    QString patientId;
    QDateTime date;
    QString medicationsJson = QStringLiteral("[]");
    std::optional<QString> notes;
    QString doctorName; // as printed
    std::optional<QString> createdBy;
    QString imagesJson = QStringLiteral("[]");
    QString status; // "draft" or "signed" as stored
    std::optional<QDateTime> signedAt;

    QString statusKey() const;
    bool isSigned() const;
    QList<RxImage> images() const { return decodeRxImages(imagesJson); }
    QList<Medication> medications() const { return decodeMedications(medicationsJson); }

    // The signed prescription: prescriber and signing time set, medications replaced when given.
    Prescription copyWith(const QString &newDoctorName, const QDateTime &newSignedAt,
                          const std::optional<QString> &newMedicationsJson = std::nullopt) const;
};

// A saved prescription to start from.
struct RxTemplate {
    QString id;
    QString name;
    QString medicationsJson = QStringLiteral("[]");
    QString notes;
    QDateTime createdAt;

    QList<Medication> medications() const { return decodeMedications(medicationsJson); }
};

} // namespace orvik
