#pragma once

#include <QByteArray>
#include <QString>

namespace orvik {

// The MIME type of image bytes by their leading signature: PNG, JPEG, GIF, WebP, BMP or TIFF.
// Anything else, empty or too short input included, is taken as "image/jpeg". Never fails.
QString imageMimeFor(const QByteArray &bytes);

} // namespace orvik
