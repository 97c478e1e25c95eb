#pragma once

#include "domain/entities/patient_document.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The patient's profile photo: its upload, and which stored reference the avatar shows.
class PatientPhoto {
public:
    static inline const QString kAvatarTitle = QStringLiteral("__avatar__");

    using Uploader = std::function<QCoro::Task<QString>(QByteArray bytes, QString extension)>;
    // The patient's live documents in the store's order.
    using DocumentsReader = std::function<QCoro::Task<QList<PatientDocument>>(QString patientId)>;

    PatientPhoto(Uploader upload, DocumentsReader documents);

    // The stored URL; the upload's failure reaches the caller.
    QCoro::Task<QString> upload(QByteArray bytes, QString extension);
    // The photo URL, else the photo key, else the avatar document's URL.
    QCoro::Task<std::optional<QString>> resolveStored(QString patientId, std::optional<QString> photoKey,
                                                      std::optional<QString> photoUrl);
    // The URL of the first "__avatar__" document that has one; nothing when there is none or the read fails.
    QCoro::Task<std::optional<QString>> avatarUrl(QString patientId);

private:
    Uploader upload_;
    DocumentsReader documents_;
};

} // namespace orvik
