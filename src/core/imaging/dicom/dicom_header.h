#pragma once

#include "domain/entities/radiograph_type.h" // the enum only: the film-type vocabulary is shared

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

enum class DicomPixelSupport { supported, unsupported, noImage };
enum class DicomPatientMatch { same, different, unknown };

// What decides where a received or picked DICOM object is filed, read from its header alone.
struct DicomHeader {
    QString transferSyntaxUid;
    DicomPixelSupport pixelSupport = DicomPixelSupport::noImage;
    std::optional<QString> patientName; // the raw person-name value, decoded by character set
    std::optional<QString> patientId;
    std::optional<QDateTime> birthDate; // local
    std::optional<QString> modality; // upper-cased
    std::optional<QDateTime> capturedAt; // local
    std::optional<QString> pixelSpacing; // as stored, e.g. "0.1\0.1"

    std::optional<QString> displayPatientName() const;
    std::optional<RadiographType> radiographType() const;
    QString compressionLabel() const;
};

// None for input that is not DICOM or has no element at all; never raises.
std::optional<DicomHeader> readDicomHeader(const QByteArray &bytes);

// A DA or DT text (Persian digits accepted, "." and "-" ignored, a UTC offset dropped), with an optional
// TM text used when the first carries no time. Local date-time, or none for an impossible date.
std::optional<QDateTime> parseDicomDateTime(const QString &text, const std::optional<QString> &time = std::nullopt);

QString dicomTransferSyntaxLabel(const QString &uid);
std::optional<RadiographType> radiographTypeForModality(const std::optional<QString> &modality);

// A person name for display: given name before family name, from the first component group that has one.
std::optional<QString> dicomDisplayName(const QString &personName);

// Lower-cased tokens of a name with Arabic letter forms folded to Persian and diacritics removed.
QStringList nameTokens(const QString &text);

// The patient of a DICOM object, and the open record it is compared with.
struct DicomObjectPatient {
    std::optional<QString> patientId;
    std::optional<QString> patientName; // raw person-name value
    std::optional<QDateTime> birthDate;
};

struct DicomPatientRecord {
    QString recordId;
    std::optional<QString> nationalId;
    std::optional<QDateTime> birthDate;
    QString firstName;
    QString lastName;
    std::optional<QString> preferredName;
};

DicomPatientMatch matchDicomPatient(const DicomObjectPatient &object, const DicomPatientRecord &record);

} // namespace orvik
