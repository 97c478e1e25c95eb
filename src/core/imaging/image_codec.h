#pragma once

#include "core/imaging/raster.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <optional>
#include <utility>
#include <vector>

namespace orvik {

// Decodes picture bytes of any format the codecs read (first frame only). A 16-bit single-channel
// picture becomes a Gray16Raster. None for empty or unreadable bytes and for pictures larger than the
// decode ceiling (kMaxDecodedPixels, with Qt's allocation limit), so a hostile header cannot exhaust memory.
RasterPtr decodeRaster(const QByteArray &bytes);

// The automatic window of 16-bit samples: the values at 0.1 % and 99.9 % of the cumulative histogram.
std::pair<int, int> gray16Window(const std::vector<quint16> &samples);

// An 8-bit RGBA PNG of the pixels (a Gray16Raster's preview).
QByteArray encodeRasterPng(const RgbaRaster &raster);
// A JPEG at quality 92 of the colour channels.
QByteArray encodeRasterJpeg(const RgbaRaster &raster);

// A reader over the bytes, the format decided from their content, with the decode ceiling applied.
class BoundedImageReader {
public:
    explicit BoundedImageReader(const QByteArray &bytes);
    BoundedImageReader(const BoundedImageReader &) = delete;
    BoundedImageReader &operator=(const BoundedImageReader &) = delete;

    QImageReader &reader() { return reader_; }
    // False when the declared size is beyond the ceiling: nothing may be read then.
    bool withinBounds() const { return withinBounds_; }

private:
    QBuffer buffer_;
    QImageReader reader_;
    bool withinBounds_ = false;
};

} // namespace orvik
