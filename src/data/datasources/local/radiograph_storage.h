#pragma once

#include <QByteArray>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The films and pictures of this device, in the application-support folder's "radiographs".
class RadiographStorage {
public:
    virtual ~RadiographStorage() = default;

    // The full path of the new file "<uuid>.<ext>". The extension (picked and received names supply it)
    // is reduced to a safe one, so it can never reach outside the folder.
    virtual QCoro::Task<QString> saveBytes(QByteArray bytes, QString extension);
    // The folder the DICOM receiver writes into, created when missing.
    virtual QCoro::Task<QString> incomingDicomDirectory();
    virtual QCoro::Task<> deleteFile(QString path);
};

} // namespace orvik
