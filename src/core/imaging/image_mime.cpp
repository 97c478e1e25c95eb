#include "core/imaging/image_mime.h"

namespace orvik {

namespace {

// True when bytes hold the signature at offset; too short input never matches.
bool holds(const QByteArray &bytes, qsizetype offset, std::initializer_list<unsigned char> signature)
{
    if (bytes.size() < offset + qsizetype(signature.size()))
        return false;
    qsizetype i = offset;
    for (unsigned char expected : signature) {
        if (static_cast<unsigned char>(bytes.at(i++)) != expected)
            return false;
    }
    return true;
}

} // namespace

QString imageMimeFor(const QByteArray &bytes)
{
    if (holds(bytes, 0, {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}))
        return QStringLiteral("image/png");
    if (holds(bytes, 0, {0xFF, 0xD8, 0xFF}))
        return QStringLiteral("image/jpeg");
    if (holds(bytes, 0, {0x47, 0x49, 0x46, 0x38}))
        return QStringLiteral("image/gif");
    if (holds(bytes, 0, {0x52, 0x49, 0x46, 0x46}) && holds(bytes, 8, {0x57, 0x45, 0x42, 0x50}))
        return QStringLiteral("image/webp");
    if (holds(bytes, 0, {0x42, 0x4D}))
        return QStringLiteral("image/bmp");
    if (holds(bytes, 0, {0x49, 0x49, 0x2A, 0x00}) || holds(bytes, 0, {0x4D, 0x4D, 0x00, 0x2A}))
        return QStringLiteral("image/tiff");
    return QStringLiteral("image/jpeg");
}

} // namespace orvik
