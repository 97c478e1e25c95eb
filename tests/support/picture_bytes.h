#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace orvik::test {

// The picture's file bytes in the format.
inline QByteArray encodedPicture(const QImage &image, const char *format = "PNG", int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A picture of one colour, as file bytes.
inline QByteArray filledPicture(QColor colour, QSize size = QSize(40, 40), const char *format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return encodedPicture(image, format);
}

} // namespace orvik::test
