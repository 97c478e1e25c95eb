#include "core/imaging/picture_picker.h"

#include "core/imaging/image_codec.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace orvik {

QByteArray fitPicture(const QByteArray &bytes, PictureRequest request)
{
    BoundedImageReader bounded(bytes);
    if (!bounded.withinBounds())
        return bytes;
    const QByteArray format = bounded.reader().format();
    QImage image;
    if (format.isEmpty() || !bounded.reader().read(&image) || image.isNull())
        return bytes;
    if (request.maxWidth > 0 && image.width() > request.maxWidth)
        image = image.scaledToWidth(request.maxWidth, Qt::SmoothTransformation);
    QByteArray written;
    QBuffer target(&written);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, format);
    writer.setQuality(request.quality);
    if (!writer.canWrite() || !writer.write(image))
        return bytes;
    return written;
}

} // namespace orvik
