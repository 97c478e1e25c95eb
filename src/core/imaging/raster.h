#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace orvik {

// A clockwise turn of k quarter turns (k = the value's number).
enum class ImageRotation { r0, r90, r180, r270 };

class RgbaRaster;
using RasterPtr = std::shared_ptr<const RgbaRaster>;

// An immutable 8-bit RGBA image, rows from the top-left. Operations never change the raster they are
// called on: they return a new one, or this very object where nothing would change.
class RgbaRaster : public std::enable_shared_from_this<RgbaRaster> {
public:
    RgbaRaster(int width, int height, QByteArray rgba);
    virtual ~RgbaRaster() = default;

    static RasterPtr make(int width, int height, QByteArray rgba);
    // Each grey byte g becomes (g, g, g, 255), filled from the start for as many bytes as given.
    static RasterPtr fromGray(int width, int height, const QByteArray &gray);

    int width() const { return width_; }
    int height() const { return height_; }
    const QByteArray &rgba() const { return rgba_; }
    bool isEmpty() const { return qint64(width_) * height_ == 0; }
    virtual bool isGray16() const { return false; }

    RasterPtr mappedThrough(const std::array<std::uint8_t, 256> &table) const;
    std::array<quint32, 256> histogram() const;
    RasterPtr equalized() const;
    RasterPtr transformed(ImageRotation rotation, bool flipH, bool flipV) const;
    RasterPtr sharpened(double amount) const;
    virtual RasterPtr downscaled(int maxSide) const;
    static std::pair<int, int> downscaledSize(int width, int height, int maxSide);

    // A raster with its own copy of every buffer (for handing to another thread).
    virtual RasterPtr deepCopy() const;

protected:
    RasterPtr self() const { return shared_from_this(); }
    // The box-filter blocks of a downscale: for each output row/column, [start, end) in the source.
    struct Blocks {
        int outWidth = 0;
        int outHeight = 0;
        std::vector<std::pair<int, int>> rows;
        std::vector<std::pair<int, int>> cols;
    };
    static Blocks blocksFor(int width, int height, int maxSide);
    QByteArray downscaledRgba(const Blocks &blocks) const;

private:
    int width_;
    int height_;
    QByteArray rgba_;
};

// A 16-bit grey image with its 8-bit preview (through the automatic window) as the RGBA pixels.
class Gray16Raster : public RgbaRaster {
public:
    Gray16Raster(int width, int height, std::vector<quint16> samples, QByteArray preview, int autoLow, int autoHigh,
                 int minValue, int maxValue);

    static std::shared_ptr<const Gray16Raster> fromValues(int width, int height, std::vector<quint16> samples, int low,
                                                          int high);
    static QByteArray windowToGray(const std::vector<quint16> &samples, int low, int high);

    bool isGray16() const override { return true; }
    const std::vector<quint16> &samples() const { return samples_; }
    int autoLow() const { return autoLow_; }
    int autoHigh() const { return autoHigh_; }
    int minValue() const { return minValue_; }
    int maxValue() const { return maxValue_; }

    RasterPtr windowed(int low, int high) const;
    RasterPtr downscaled(int maxSide) const override;
    RasterPtr deepCopy() const override;

private:
    std::vector<quint16> samples_;
    int autoLow_;
    int autoHigh_;
    int minValue_;
    int maxValue_;
};

inline const Gray16Raster *asGray16(const RasterPtr &raster)
{
    return raster && raster->isGray16() ? static_cast<const Gray16Raster *>(raster.get()) : nullptr;
}
// The pointer does not own the raster: a temporary would be gone before it is read.
const Gray16Raster *asGray16(RasterPtr &&raster) = delete;

} // namespace orvik
