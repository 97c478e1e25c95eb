#include "core/imaging/image_adjustments.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

struct ReadFailed { };

double numberOr(const json::Object &o, const QString &key, double fallback)
{
    if (!o.contains(key))
        return fallback;
    const json::Value &v = o.value(key);
    if (!v.isNumber())
        throw ReadFailed{};
    return v.toDouble();
}

bool isTrue(const json::Object &o, const QString &key)
{
    const json::Value &v = o.value(key);
    return v.isBool() && v.toBool();
}

// A number cut to an integer; out-of-range and non-finite values are bounded first so the cast is defined.
std::optional<qint64> integerOf(const json::Object &o, const QString &key)
{
    if (!o.contains(key))
        return std::nullopt;
    const json::Value &v = o.value(key);
    if (!v.isNumber())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return qint64(std::trunc(std::clamp(d, -1e15, 1e15)));
}

double clampKeepNan(double v, double lo, double hi)
{
    return std::isnan(v) ? v : std::clamp(v, lo, hi);
}

double orDefault(double v, double fallback)
{
    return std::isnan(v) ? fallback : v;
}

} // namespace

ImageAdjustments ImageAdjustments::decode(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    const auto parsed = json::parse(*text);
    if (!parsed || !parsed->isObject())
        return {};
    try {
        return fromJson(parsed->toObject());
    } catch (const ReadFailed &) {
        return {};
    }
}

ImageAdjustments ImageAdjustments::fromJson(const json::Object &o)
{
    ImageAdjustments a;
    a.brightness = numberOr(o, QStringLiteral("b"), 0.0);
    a.contrast = numberOr(o, QStringLiteral("c"), 1.0);
    a.gamma = numberOr(o, QStringLiteral("g"), 1.0);
    a.sharpen = numberOr(o, QStringLiteral("sh"), 0.0);
    a.invert = isTrue(o, QStringLiteral("inv"));
    a.equalize = isTrue(o, QStringLiteral("eq"));
    a.flipH = isTrue(o, QStringLiteral("fh"));
    a.flipV = isTrue(o, QStringLiteral("fv"));
    if (const auto rot = integerOf(o, QStringLiteral("rot"))) {
        const qint64 deg = ((*rot % 360) + 360) % 360;
        a.rotation = deg == 90 ? ImageRotation::r90
            : deg == 180       ? ImageRotation::r180
            : deg == 270       ? ImageRotation::r270
                               : ImageRotation::r0;
    }
    // Values beyond int are outside the window's range anyway; bound them so normalized drops them.
    auto windowEnd = [&](const QString &key) -> std::optional<int> {
        const auto v = integerOf(o, key);
        if (!v)
            return std::nullopt;
        return int(std::clamp<qint64>(*v, -1, 65536));
    };
    a.windowLow = windowEnd(QStringLiteral("wl"));
    a.windowHigh = windowEnd(QStringLiteral("wh"));
    return a.normalized();
}

json::Object ImageAdjustments::toJson() const
{
    json::Object o;
    if (brightness != 0.0)
        o.insert(QStringLiteral("b"), json::Value(brightness));
    if (contrast != 1.0)
        o.insert(QStringLiteral("c"), json::Value(contrast));
    if (gamma != 1.0)
        o.insert(QStringLiteral("g"), json::Value(gamma));
    if (invert)
        o.insert(QStringLiteral("inv"), json::Value(true));
    if (sharpen != 0.0)
        o.insert(QStringLiteral("sh"), json::Value(sharpen));
    if (equalize)
        o.insert(QStringLiteral("eq"), json::Value(true));
    if (rotation != ImageRotation::r0)
        o.insert(QStringLiteral("rot"), json::Value(int(rotation) * 90));
    if (flipH)
        o.insert(QStringLiteral("fh"), json::Value(true));
    if (flipV)
        o.insert(QStringLiteral("fv"), json::Value(true));
    if (windowLow && windowHigh) {
        o.insert(QStringLiteral("wl"), json::Value(*windowLow));
        o.insert(QStringLiteral("wh"), json::Value(*windowHigh));
    }
    return o;
}

QString ImageAdjustments::encode() const
{
    return json::write(json::Value(toJson()));
}

ImageAdjustments ImageAdjustments::normalized() const
{
    ImageAdjustments a = *this;
    a.brightness = clampKeepNan(brightness, -1.0, 1.0);
    a.contrast = clampKeepNan(contrast, 0.25, 4.0);
    a.gamma = clampKeepNan(gamma, 0.3, 3.0);
    a.sharpen = clampKeepNan(sharpen, 0.0, 1.0);
    if (!windowLow || !windowHigh || *windowLow < 0 || *windowHigh > 65535 || *windowLow >= *windowHigh) {
        a.windowLow.reset();
        a.windowHigh.reset();
    }
    return a;
}

bool ImageAdjustments::hasTone() const
{
    return brightness != 0.0 || contrast != 1.0 || gamma != 1.0 || invert || sharpen != 0.0 || equalize
        || (windowLow && windowHigh);
}

bool ImageAdjustments::isIdentity() const
{
    return !hasTone() && rotation == ImageRotation::r0 && !flipH && !flipV;
}

ImageAdjustments ImageAdjustments::forAi() const
{
    ImageAdjustments a = *this;
    a.invert = false;
    return a;
}

ImageAdjustments ImageAdjustments::copyWith(const Changes &c) const
{
    ImageAdjustments a = *this;
    a.brightness = c.brightness.value_or(brightness);
    a.contrast = c.contrast.value_or(contrast);
    a.gamma = c.gamma.value_or(gamma);
    a.invert = c.invert.value_or(invert);
    a.sharpen = c.sharpen.value_or(sharpen);
    a.equalize = c.equalize.value_or(equalize);
    a.rotation = c.rotation.value_or(rotation);
    a.flipH = c.flipH.value_or(flipH);
    a.flipV = c.flipV.value_or(flipV);
    if (c.clearWindow) {
        a.windowLow.reset();
        a.windowHigh.reset();
    } else {
        if (c.windowLow)
            a.windowLow = c.windowLow;
        if (c.windowHigh)
            a.windowHigh = c.windowHigh;
    }
    return a;
}

ImageAdjustments ImageAdjustments::withToneReset() const
{
    ImageAdjustments a;
    a.rotation = rotation;
    a.flipH = flipH;
    a.flipV = flipV;
    return a;
}

ImageAdjustments ImageAdjustments::withPreset(ImageAdjustmentPreset preset) const
{
    ImageAdjustments a = withToneReset();
    a.windowLow = windowLow;
    a.windowHigh = windowHigh;
    switch (preset) {
    case ImageAdjustmentPreset::original: break;
    case ImageAdjustmentPreset::caries:
        a.contrast = 1.35;
        a.gamma = 0.9;
        a.sharpen = 0.5;
        break;
    case ImageAdjustmentPreset::endo:
        a.contrast = 1.2;
        a.gamma = 1.25;
        a.sharpen = 0.7;
        break;
    case ImageAdjustmentPreset::perio:
        a.contrast = 0.9;
        a.gamma = 1.1;
        a.equalize = true;
        break;
    }
    return a;
}

ImageAdjustments ImageAdjustments::withAutoWindow() const
{
    Changes c;
    c.clearWindow = true;
    return copyWith(c);
}

double ImageAdjustments::mapTone(double x) const
{
    double v = (x - 0.5) * contrast + 0.5 + brightness;
    if (v < 0)
        v = 0;
    if (v > 1)
        v = 1;
    if (gamma != 1.0)
        v = std::pow(v, 1.0 / gamma);
    if (invert)
        v = 1 - v;
    return v;
}

std::array<std::uint8_t, 256> ImageAdjustments::toneLut() const
{
    // A NaN field counts as its default here: a NaN reaching the cast to a byte would be undefined.
    ImageAdjustments a = *this;
    a.brightness = orDefault(brightness, 0.0);
    a.contrast = orDefault(contrast, 1.0);
    a.gamma = orDefault(gamma, 1.0);
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const double v = std::round(a.mapTone(i / 255.0) * 255.0);
        table[i] = static_cast<std::uint8_t>(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 255.0));
    }
    return table;
}

QString ImageAdjustments::toString() const
{
    return QStringLiteral("ImageAdjustments(") + encode() + QLatin1Char(')');
}

bool ImageAdjustments::operator==(const ImageAdjustments &o) const
{
    return brightness == o.brightness && contrast == o.contrast && gamma == o.gamma && invert == o.invert
        && sharpen == o.sharpen && equalize == o.equalize && rotation == o.rotation && flipH == o.flipH
        && flipV == o.flipV && windowLow == o.windowLow && windowHigh == o.windowHigh;
}

size_t qHash(const ImageAdjustments &a, size_t seed)
{
    return qHashMulti(seed, a.brightness, a.contrast, a.gamma, a.invert, a.sharpen, a.equalize, int(a.rotation),
                      a.flipH, a.flipV, a.windowLow.value_or(-1), a.windowHigh.value_or(-1));
}

} // namespace orvik
