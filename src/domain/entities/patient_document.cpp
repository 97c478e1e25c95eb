#include "domain/entities/patient_document.h"

#include <QStringList>

namespace orvik {

QString PatientDocument::extension() const
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool PatientDocument::isImage() const
{
    static const QStringList images{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("heic")};
    return images.contains(extension());
}

} // namespace orvik
