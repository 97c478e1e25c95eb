#pragma once

#include "core/json/ordered_json.h"
#include "domain/entities/consult_report.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// An image being prepared on the pathology screen (a file of this device).
struct PathologyImageDescriptor {
    QString path;
    QString type;
    std::optional<QByteArray> bytes; // absent: the file at path is read
    std::optional<QString> caption;
    int sortOrder = 0;

    struct Changes {
        std::optional<QString> type;
        std::optional<QString> caption;
        std::optional<int> sortOrder;
    };
    PathologyImageDescriptor copyWith(const Changes &changes) const;
};

// What the pathology screen submits. Texts are absent when empty.
struct PathologyCaseInput {
    QString patientId;
    QStringList imagePaths;
    QList<PathologyImageDescriptor> images;
    std::optional<QString> clinicalNote;
    std::optional<QString> reasonForStudy;
    std::optional<QString> patientAge;
    std::optional<QString> patientSex;
    std::optional<QString> medicalHistory;
    std::optional<QString> medications;
    std::optional<QString> allergies;
    std::optional<QString> existingWork; // the context's lines joined with "; "
    std::optional<QString> activeFindings; // joined with "; "
    std::optional<QString> chiefComplaint;
    std::optional<QString> plannedTreatment; // joined with "; "
    std::optional<QString> responseLanguage; // "Persian" or absent
};

// Symptom history of an etiology case.
struct EtiologyHistory {
    std::optional<QString> onset;
    std::optional<QString> duration;
    std::optional<QString> severity;
    std::optional<QString> character;

    // What the screen gives: no history when all four are empty, else each empty member absent.
    static std::optional<EtiologyHistory> fromTyped(const QString &onset, const QString &duration,
                                                    const QString &severity, const QString &character);
    // {"onset","duration","severity","character"}, each text or null.
    json::Object toJson() const;
    QString encode() const { return json::Value(toJson()).toJson(); }
    // Lenient: blank, unparsable or non-object text gives no history; a member that is not text is absent.
    static std::optional<EtiologyHistory> decode(const std::optional<QString> &text);
};

// What the etiology screen submits. Texts are absent when empty.
struct EtiologyCaseInput {
    QString patientId;
    QString presentingComplaint; // trimmed, never empty
    std::optional<EtiologyHistory> history;
    std::optional<QString> medicalHistory;
    std::optional<QString> medications;
    std::optional<QString> allergies;
    std::optional<QString> patientAge;
    std::optional<QString> patientSex;
    QStringList imagePaths;
    QList<QByteArray> imageBytes; // used only with one entry per path
    std::optional<QString> notes;
    std::optional<QString> existingWork;
    std::optional<QString> responseLanguage;
    std::optional<QString> activeFindings;
    std::optional<QString> chartComplaint; // only when it differs from the presenting complaint
    std::optional<QString> plannedTreatment;

    // The held bytes apply only when there is one entry per path.
    bool usesImageBytes() const { return !imageBytes.isEmpty() && imageBytes.size() == imagePaths.size(); }
};

// One stored image of a consult case, kept in the case's images_json column.
struct PathologyImageInfo {
    QString filePath; // an object-storage URL ("http...") or a local copy awaiting upload
    QString type;
    std::optional<QString> caption;
    int sortOrder = 0;

    bool isRemote() const { return filePath.startsWith(QLatin1String("http")); }
    // The path when it may be read as a file of this device: not a URL, and inside this device's
    // application-support folder (a pulled row may carry another device's path).
    std::optional<QString> localFileToRead(const QString &appSupportDir) const;
};

// {"file_path","type","caption" (when present),"sort_order"}.
json::Object toJson(const PathologyImageInfo &image);
QString encodeConsultImages(const QList<PathologyImageInfo> &images);
// Lenient: blank, unparsable or non-array text gives no images; elements without a text
// "file_path" are skipped; a missing or non-integer "sort_order" is the element's position.
QList<PathologyImageInfo> decodeConsultImages(const std::optional<QString> &text);

// A saved pathology consult.
struct PathologyCase {
    QString id;
    QString patientId;
    QStringList imagePaths; // stored order
    QList<PathologyImageInfo> images;
    std::optional<QString> clinicalNote;
    std::optional<QString> resultText; // the model's answer as stored
    std::optional<PathologyReport> report;
    std::optional<QString> reasonForStudy;
    std::optional<QString> patientAge;
    std::optional<QString> patientSex;
    QDateTime createdAt;
};

// A saved etiology consult.
struct EtiologyCase {
    QString id;
    QString patientId;
    QString presentingComplaint;
    std::optional<QString> historyJson;
    std::optional<QString> medicalHistory;
    std::optional<QString> medications;
    std::optional<QString> allergies;
    std::optional<QString> resultText;
    std::optional<EtiologyReport> report;
    QDateTime createdAt;

    std::optional<EtiologyHistory> history() const { return EtiologyHistory::decode(historyJson); }
};

} // namespace orvik
