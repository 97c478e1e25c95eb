#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcorotask.h>

class QObject;

namespace orvik {

// A picture the user picked: the file's own name and the bytes as the picker hands them over.
struct PickedPicture {
    QString fileName;
    QByteArray bytes;
};

// What the caller asks of the picture: at most this wide, written at this quality (0 to 100).
struct PictureRequest {
    int maxWidth = 0; // 0: any width
    int quality = 100;
};

// The device's picture picker (a file dialog on the desktop; tests put a fake in its place).
class PicturePicker {
public:
    virtual ~PicturePicker() = default;
    // None when the user cancels. `context` is the view the picker opens over.
    virtual QCoro::Task<std::optional<PickedPicture>> pick(QObject *context, PictureRequest request) = 0;
};

// The bytes as the picker hands them over: a picture wider than maxWidth is scaled down to it (aspect kept),
// and every picture the codecs read is written again in its own format at the quality. Bytes that are no
// picture, or that would decode beyond the decode ceiling, come back unchanged.
QByteArray fitPicture(const QByteArray &bytes, PictureRequest request);

} // namespace orvik
