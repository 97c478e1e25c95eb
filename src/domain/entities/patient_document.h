#pragma once

#include "domain/entities/document_category.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// A file attached to a patient.
struct PatientDocument {
    QString id;
    QString patientId;
    QString title;
    DocumentCategory category = DocumentCategory::other;
    QString fileName; // original name, with extension
    std::optional<QString> localPath; // absent when the file only exists remotely
    std::optional<QString> remoteUrl;
    QDateTime createdAt;

    // After the last ".", lower-cased; empty without a ".".
    QString extension() const;
    bool isImage() const;
};

} // namespace orvik
