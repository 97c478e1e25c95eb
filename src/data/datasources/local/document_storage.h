#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Patient documents and attachments ("documents" in the application-support folder) and their shared
// copies under the share root's "documents", one folder per document id.
class DocumentStorage {
public:
    virtual ~DocumentStorage() = default;

    virtual QCoro::Task<QString> saveBytes(QByteArray bytes, QString extension);
    virtual QCoro::Task<> deleteFile(QString path);
    virtual QCoro::Task<> deleteSharedCopy(QString documentId);
    virtual QCoro::Task<QStringList> sharedCopyIds();

    // Without a leading ".", lower case, 1 to 8 letters or digits; otherwise "bin".
    static QString safeExtension(const QString &extension);
    // "^[A-Za-z0-9_-]{1,64}$"
    static bool isSafeFolderName(const QString &name);
    static std::optional<QString> sharedCopyDirPath(const QString &shareRoot, const QString &documentId);
};

} // namespace orvik
