#pragma once

#include "core/imaging/raster.h"
#include "core/json/ordered_json.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvik {

enum class ImageAdjustmentPreset { original, caries, endo, perio };

// The display edits of one film, stored as short JSON in its "image_edits" column.
struct ImageAdjustments {
    double brightness = 0.0;
    double contrast = 1.0;
    double gamma = 1.0;
    bool invert = false;
    double sharpen = 0.0;
    bool equalize = false;
    ImageRotation rotation = ImageRotation::r0;
    bool flipH = false;
    bool flipV = false;
    std::optional<int> windowLow;
    std::optional<int> windowHigh;

    // Never fails: absent, blank, malformed or non-object text (or a key of the wrong type) is the default.
    static ImageAdjustments decode(const std::optional<QString> &text);
    static ImageAdjustments fromJson(const json::Object &object);
    json::Object toJson() const;
    QString encode() const;

    ImageAdjustments normalized() const;
    bool hasTone() const;
    bool isIdentity() const;
    ImageAdjustments forAi() const;

    struct Changes {
        std::optional<double> brightness;
        std::optional<double> contrast;
        std::optional<double> gamma;
        std::optional<bool> invert;
        std::optional<double> sharpen;
        std::optional<bool> equalize;
        std::optional<ImageRotation> rotation;
        std::optional<bool> flipH;
        std::optional<bool> flipV;
        std::optional<int> windowLow;
        std::optional<int> windowHigh;
        bool clearWindow = false;
    };
    ImageAdjustments copyWith(const Changes &changes) const;
    ImageAdjustments withToneReset() const;
    ImageAdjustments withPreset(ImageAdjustmentPreset preset) const;
    ImageAdjustments withAutoWindow() const;

    double mapTone(double x) const;
    std::array<std::uint8_t, 256> toneLut() const;

    QString toString() const;
    bool operator==(const ImageAdjustments &other) const;
};

size_t qHash(const ImageAdjustments &a, size_t seed = 0);

// The pipeline: window, flips, rotation, equalisation, one tone table, sharpening. Unchanged cases
// give the raster itself. The pixels are those of the raster operations applied one after another
// (Gray16Raster::windowed, transformed, equalized, mappedThrough with toneLut, sharpened), computed in
// one pass through one composed table (a second pass sharpens) on the calling thread and the idle
// threads of the global pool, by bands of rows. Any size: the viewer calls it at the display's size,
// export and bake at the film's own.
RasterPtr renderRaster(const RasterPtr &raster, const ImageAdjustments &adjustments);

// The longest side to downscale a width × height film to so that, turned by `rotation`, it fits inside
// the viewport; the film's own longest side when it fits already (a film is never enlarged) or when the
// viewport or the film is empty.
int displayMaxSide(int width, int height, ImageRotation rotation, int viewportWidth, int viewportHeight);

} // namespace orvik
