#include "data/documents/patient_photo.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

namespace orvik {

PatientPhoto::PatientPhoto(Uploader upload, DocumentsReader documents)
    : upload_(std::move(upload)), documents_(std::move(documents))
{
}

QCoro::Task<QString> PatientPhoto::upload(QByteArray bytes, QString extension)
{
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    auto uploading = upload_(std::move(bytes), QStringLiteral(".") + extension);
    co_return co_await std::move(uploading);
}

QCoro::Task<std::optional<QString>> PatientPhoto::resolveStored(QString patientId, std::optional<QString> photoKey,
                                                                std::optional<QString> photoUrl)
{
    if (photoUrl && !photoUrl->isEmpty())
        co_return photoUrl;
    if (photoKey && !photoKey->isEmpty())
        co_return photoKey;
    auto reading = avatarUrl(std::move(patientId));
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> PatientPhoto::avatarUrl(QString patientId)
{
    try {
        auto reading = documents_(std::move(patientId));
        const QList<PatientDocument> documents = co_await std::move(reading);
        for (const PatientDocument &d : documents)
            if (d.title == kAvatarTitle && d.remoteUrl && !d.remoteUrl->isEmpty())
                co_return d.remoteUrl;
    } catch (const std::exception &e) {
        AppLogger::info(QStringLiteral("PatientPhoto"), QStringLiteral("avatar read failed: ") + errorText(e));
    }
    co_return std::nullopt;
}

} // namespace orvik
