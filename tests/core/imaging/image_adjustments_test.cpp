#include "core/imaging/image_adjustments.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace orvik {
namespace {

RasterPtr greyRow(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v)).append(char(v)).append(char(v)).append(char(255));
    return RgbaRaster::make(int(values.size()), 1, b);
}

std::vector<int> reds(const RasterPtr &r)
{
    std::vector<int> out;
    for (qsizetype i = 0; i < r->rgba().size(); i += 4)
        out.push_back(uchar(r->rgba()[i]));
    return out;
}

TEST(ImageAdjustments, EncodesOnlyWhatDiffersInTableOrder)
{
    EXPECT_EQ(ImageAdjustments().encode(), QStringLiteral("{}"));
    EXPECT_EQ(ImageAdjustments().withPreset(ImageAdjustmentPreset::caries).encode(),
              QStringLiteral("{\"c\":1.35,\"g\":0.9,\"sh\":0.5}"));
    ImageAdjustments turned;
    turned.rotation = ImageRotation::r180;
    turned.flipH = true;
    EXPECT_EQ(turned.encode(), QStringLiteral("{\"rot\":180,\"fh\":true}"));
    ImageAdjustments all;
    all.brightness = -0.25;
    all.contrast = 2.0;
    all.gamma = 3.0;
    all.invert = true;
    all.sharpen = 1.0;
    all.equalize = true;
    all.rotation = ImageRotation::r270;
    all.flipH = true;
    all.flipV = true;
    all.windowLow = 100;
    all.windowHigh = 4000;
    const QString text =
        QStringLiteral("{\"b\":-0.25,\"c\":2.0,\"g\":3.0,\"inv\":true,\"sh\":1.0,\"eq\":true,\"rot\":270,"
                       "\"fh\":true,\"fv\":true,\"wl\":100,\"wh\":4000}");
    EXPECT_EQ(all.encode(), text);
    EXPECT_EQ(ImageAdjustments::decode(text), all);
    EXPECT_EQ(all.toString(), QStringLiteral("ImageAdjustments(") + text + QStringLiteral(")"));
}

TEST(ImageAdjustments, DecodeReadsLenientlyAndFailsWhole)
{
    const ImageAdjustments def;
    struct Case {
        const char *name;
        std::optional<QString> text;
        ImageAdjustments expected;
    };
    auto with = [](auto f) {
        ImageAdjustments a;
        f(a);
        return a;
    };
    const Case cases[] = {
        {"none", std::nullopt, def},
        {"blank", QStringLiteral("  "), def},
        {"list", QStringLiteral("[]"), def},
        {"null", QStringLiteral("null"), def},
        {"unfinished", QStringLiteral("{\"b\":0.5,"), def},
        {"text where a number belongs", QStringLiteral("{\"b\":\"x\",\"c\":2}"), def},
        {"rot -90", QStringLiteral("{\"rot\":-90}"), with([](auto &a) { a.rotation = ImageRotation::r270; })},
        {"rot 450", QStringLiteral("{\"rot\":450}"), with([](auto &a) { a.rotation = ImageRotation::r90; })},
        {"rot 45", QStringLiteral("{\"rot\":45}"), def},
        {"rot 90.7", QStringLiteral("{\"rot\":90.7}"), with([](auto &a) { a.rotation = ImageRotation::r90; })},
        {"clamped", QStringLiteral("{\"b\":5,\"c\":0.1,\"g\":9,\"sh\":-1}"), with([](auto &a) {
             a.brightness = 1.0;
             a.contrast = 0.25;
             a.gamma = 3.0;
             a.sharpen = 0.0;
         })},
        {"window low alone", QStringLiteral("{\"wl\":500}"), def},
        {"window reversed", QStringLiteral("{\"wl\":10,\"wh\":5}"), def},
        {"window below 0", QStringLiteral("{\"wl\":-1,\"wh\":100}"), def},
        {"window above 65535", QStringLiteral("{\"wl\":100,\"wh\":70000}"), def},
        {"window far beyond int", QStringLiteral("{\"wl\":1,\"wh\":1e300}"), def},
        {"window fractions cut", QStringLiteral("{\"wl\":10.9,\"wh\":20.2}"), with([](auto &a) {
             a.windowLow = 10;
             a.windowHigh = 20;
         })},
        {"inv 1", QStringLiteral("{\"inv\":1}"), def},
        {"inv text", QStringLiteral("{\"inv\":\"true\"}"), def},
        {"inv true", QStringLiteral("{\"inv\":true}"), with([](auto &a) { a.invert = true; })},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageAdjustments::decode(c.text), c.expected) << c.name;
}

TEST(ImageAdjustments, PresetsResetsAndAi)
{
    ImageAdjustments a;
    a.brightness = 0.3;
    a.invert = true;
    a.equalize = true;
    a.rotation = ImageRotation::r90;
    a.flipV = true;
    a.windowLow = 5;
    a.windowHigh = 900;
    const ImageAdjustments original = a.withPreset(ImageAdjustmentPreset::original);
    EXPECT_EQ(original.encode(), QStringLiteral("{\"rot\":90,\"fv\":true,\"wl\":5,\"wh\":900}"));
    EXPECT_EQ(a.withPreset(ImageAdjustmentPreset::perio).encode(),
              QStringLiteral("{\"c\":0.9,\"g\":1.1,\"eq\":true,\"rot\":90,\"fv\":true,\"wl\":5,\"wh\":900}"));
    EXPECT_EQ(a.withPreset(ImageAdjustmentPreset::endo).encode(),
              QStringLiteral("{\"c\":1.2,\"g\":1.25,\"sh\":0.7,\"rot\":90,\"fv\":true,\"wl\":5,\"wh\":900}"));
    EXPECT_EQ(a.withToneReset().encode(), QStringLiteral("{\"rot\":90,\"fv\":true}"));
    EXPECT_EQ(a.withAutoWindow().windowLow, std::nullopt);

    ImageAdjustments ai = a.forAi();
    EXPECT_FALSE(ai.invert);
    ai.invert = true;
    EXPECT_EQ(ai, a);

    ImageAdjustments windowOnly;
    windowOnly.windowLow = 1;
    windowOnly.windowHigh = 2;
    EXPECT_TRUE(windowOnly.hasTone());
    EXPECT_FALSE(windowOnly.isIdentity());
    ImageAdjustments nan;
    nan.sharpen = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(nan.hasTone());
}

TEST(ImageAdjustments, ToneTable)
{
    ImageAdjustments c;
    c.contrast = 1.35;
    const auto lut = c.toneLut();
    EXPECT_EQ(lut[128], 128); // (128/255 − 0.5) × 1.35 + 0.5 = 0.50265 → 128.18
    EXPECT_EQ(lut[0], 0); // clamped
    EXPECT_EQ(lut[255], 255);
    EXPECT_EQ(lut[64], 42); // (0.25098 − 0.5) × 1.35 + 0.5 = 0.16382 → 41.77
}

TEST(ImageAdjustments, PipelineOrderAndUnchangedCases)
{
    RasterPtr row = greyRow({0, 64, 128, 255});
    EXPECT_EQ(renderRaster(row, ImageAdjustments()), row);

    ImageAdjustments turn;
    turn.rotation = ImageRotation::r90;
    RasterPtr turned = renderRaster(row, turn);
    EXPECT_EQ(turned->width(), 1);
    EXPECT_EQ(turned->height(), 4);

    ImageAdjustments contrast;
    contrast.contrast = 1.35;
    EXPECT_EQ(reds(renderRaster(row, contrast)), (std::vector<int>{0, 42, 128, 255}));

    // flip first, then invert through the table: reversed and inverted
    ImageAdjustments flipInvert;
    flipInvert.flipH = true;
    flipInvert.invert = true;
    EXPECT_EQ(reds(renderRaster(row, flipInvert)), (std::vector<int>{0, 127, 191, 255}));

    // equalisation runs before the tone table: equalised 0, 85, 170, 255, then inverted
    ImageAdjustments eqInvert;
    eqInvert.equalize = true;
    eqInvert.invert = true;
    EXPECT_EQ(reds(renderRaster(row, eqInvert)), (std::vector<int>{255, 170, 85, 0}));

    // a window acts only on 16-bit films; the automatic one leaves the film itself
    auto film = Gray16Raster::fromValues(3, 1, {1000, 2000, 3000}, 1000, 3000);
    RasterPtr filmPtr = film;
    ImageAdjustments autoWindow;
    autoWindow.windowLow = 1000;
    autoWindow.windowHigh = 3000;
    EXPECT_EQ(renderRaster(filmPtr, autoWindow), filmPtr);
    ImageAdjustments narrow;
    narrow.windowLow = 1500;
    narrow.windowHigh = 2500;
    RasterPtr windowed = renderRaster(filmPtr, narrow);
    EXPECT_FALSE(windowed->isGray16());
    EXPECT_EQ(reds(windowed), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(renderRaster(row, narrow), row);

    // NaN counts as the default: nothing to do, the raster itself
    ImageAdjustments nan;
    nan.contrast = std::numeric_limits<double>::quiet_NaN();
    nan.sharpen = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(renderRaster(row, nan), row);
}

} // namespace
} // namespace orvik
