#include "presentation/features/settings/rules/brand_rules.h"
#include "presentation/features/chart/rules/tooth_status_visuals.h"

#include "core/imaging/picture_picker.h"
#include "core/utils/color_hex.h"
#include "l10n/app_localizations.h"
#include "support/picture_bytes.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x14, 0xB8, 0xA6));
    return image;
}

} // namespace

TEST(BrandRules, ClosestTextScaleStep)
{
    const struct {
        double scale;
        double step;
    } rows[] = {{1.0, 1.0},  {1.2, 1.15}, {2.0, 1.3}, {0.5, 0.9},  {1.07, 1.0},
                {0.95, 0.9}, {1.075, 1.0}, {1.3, 1.3}, {std::numeric_limits<double>::quiet_NaN(), 0.9}};
    for (const auto &row : rows)
        EXPECT_EQ(closestScale(row.scale), row.step) << row.scale;
}

TEST(BrandRules, PresetsInTableOrderAndTheCurrentOneByItsColourAlone)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    const QList<PresetColour> presets = presetColours(*en);
    ASSERT_EQ(presets.size(), 16);
    EXPECT_EQ(colorToHex(presets.front().colour), QStringLiteral("#38BDF8"));
    EXPECT_EQ(presets.front().name, QStringLiteral("Sky blue"));
    EXPECT_EQ(colorToHex(presets.at(6).colour), QStringLiteral("#EF4444"));
    EXPECT_EQ(colorToHex(presets.back().colour), QStringLiteral("#111827"));
    EXPECT_EQ(presetColours(*fa).at(13).name, QStringLiteral("خاکستری سربی"));

    const struct {
        const char *text;
        int index;
    } rows[] = {
        {"#EC4899", 5}, {"ec4899", 5}, {"#80EC4899", 5}, {"80ec4899", 5}, {"#EC4898", -1}, {"pink", -1}, {"", -1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(currentPresetIndex(colorFromHex(QString::fromLatin1(row.text))), row.index) << row.text;
}

TEST(BrandRules, TheLogoExtensionFollowsWhatTheBytesAre)
{
    const QImage logo = filled(20, 10);
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QString> extension;
    } rows[] = {
        {"PNG", test::encodedPicture(logo, "PNG"), QStringLiteral("png")},
        {"JPEG", test::encodedPicture(logo, "JPG"), QStringLiteral("jpg")},
        {"BMP", test::encodedPicture(logo, "BMP"), QStringLiteral("bmp")},
        {"text", QByteArray("this is no picture at all"), std::nullopt},
        {"a PNG signature and nothing more", QByteArray("\x89PNG\r\n\x1A\n", 8), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(logoExtensionFor(row.bytes), row.extension) << row.name;
}

TEST(BrandRules, APickedPictureIsAtMostTheAskedWidthAtTheAskedQuality)
{
    const QByteArray wide = test::encodedPicture(filled(1200, 600), "JPG");
    const QByteArray fitted = fitPicture(wide, PictureRequest{512, 90});
    const QImage read = QImage::fromData(fitted);
    EXPECT_EQ(read.size(), QSize(512, 256));
    QBuffer written;
    written.setData(fitted);
    written.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader::imageFormat(&written), QByteArray("jpeg"));

    const QByteArray narrowPng = test::encodedPicture(filled(300, 120), "PNG");
    const QImage narrow = QImage::fromData(fitPicture(narrowPng, PictureRequest{512, 90}));
    EXPECT_EQ(narrow.size(), QSize(300, 120));
    EXPECT_EQ(logoExtensionFor(fitPicture(narrowPng, PictureRequest{512, 90})), QStringLiteral("png"));

    const QByteArray text("no picture");
    EXPECT_EQ(fitPicture(text, PictureRequest{512, 90}), text);
}

TEST(BrandRules, TheToothCardShowsTheChartsStatusesDefaultsAndLabels)
{
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    EXPECT_EQ(ToothStatusVisuals::statuses().size(), 6);
    EXPECT_EQ(colorToHex(ToothStatusVisuals::defaultColor(QStringLiteral("PLANNED"))), QStringLiteral("#EF4444"));
    EXPECT_EQ(colorToHex(ToothStatusVisuals::defaultColor(QStringLiteral("NOT_A_STATUS"))), QStringLiteral("#38BDF8"));
    EXPECT_EQ(ToothStatusVisuals::label(*fa, QStringLiteral("PLANNED")), QStringLiteral("برنامه\u200Cریزی\u200Cشده"));
    EXPECT_EQ(ToothStatusVisuals::label(*fa, QStringLiteral("NOT_A_STATUS")), QStringLiteral("موجود"));

    const QMap<QString, QString> colours{{QStringLiteral("PLANNED"), QStringLiteral("22C55E")},
                                         {QStringLiteral("WATCH"), QStringLiteral("not a colour")}};
    EXPECT_EQ(colorToHex(ToothStatusVisuals::colorIn(colours, QStringLiteral("PLANNED"))), QStringLiteral("#22C55E"));
    EXPECT_EQ(colorToHex(ToothStatusVisuals::colorIn(colours, QStringLiteral("WATCH"))), QStringLiteral("#EAB308"));
    EXPECT_EQ(colorToHex(ToothStatusVisuals::colorIn(colours, QStringLiteral("EXISTING"))), QStringLiteral("#38BDF8"));
}
