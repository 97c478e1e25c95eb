#include "presentation/features/chart/three_d/chart3d_painter.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct PainterFixture {
    Chart3DStyle style;
    Chart3DTextCache cache;
    Chart3DPaintInputs inputs;

    PainterFixture(bool numbers = true)
    {
        style.markers.insert(16, {ChartMarker{Qt::red}, ChartMarker{Qt::blue, true}, ChartMarker{Qt::green, false, true}});
        inputs.style = &style;
        inputs.labels = {{16, QStringLiteral("16")}, {26, QStringLiteral("26")}};
        inputs.numbers = numbers;
        inputs.labelFont.setPixelSize(11);
        inputs.chipColor = Qt::white;
        inputs.labelInk = Qt::black;
        inputs.socketInk = Qt::gray;
        inputs.ground = QColor::fromRgba(0xFFF6F3EE);
    }
    Chart3DPainter painter() { return Chart3DPainter(inputs, &cache); }
};

template <typename T> std::vector<T> only(const std::vector<OverlayItem> &items)
{
    std::vector<T> out;
    for (const OverlayItem &item : items)
        if (const T *t = std::get_if<T>(&item))
            out.push_back(*t);
    return out;
}

} // namespace

TEST(Chart3DPainter, ThreeMarkersOfOneToothSitThirteenApart)
{
    PainterFixture f;
    RenderedFrame frame;
    frame.markers = {ScreenAnchor{16, 100, 50}};
    const std::vector<OverlayDisc> discs = only<OverlayDisc>(f.painter().overlays(frame));
    // each marker starts with its ground ring of radius 6
    std::vector<double> xs;
    for (const OverlayDisc &d : discs)
        if (d.radius == 6)
            xs.push_back(d.centre.x());
    EXPECT_EQ(xs, (std::vector<double>{87, 100, 113}));
    // filled, then a ring of radius 5, then a left half disc and its ring
    ASSERT_EQ(discs.size(), 7u);
    EXPECT_FALSE(discs[1].ring);
    EXPECT_EQ(discs[3].ring, 2.0);
    EXPECT_TRUE(discs[5].leftHalf);
}

TEST(Chart3DPainter, CanalsSocketsAndChipsTakeTheirPens)
{
    PainterFixture f;
    RenderedFrame frame;
    frame.canals = {CanalLine{{0, 0, 10, 10}, Argb(0xFF112233), false}, CanalLine{{0, 0, 5, 5}, std::nullopt, true}};
    frame.sockets = {SocketOutline{{0, 0, 10, 0, 5, 5}}};
    frame.labels = {ScreenAnchor{16, 40, 40}};
    frame.badges = {MobilityBadge{26, 60, 60, 2, true}, MobilityBadge{36, 60, 60, 1, false}};
    const std::vector<OverlayItem> items = f.painter().overlays(frame);
    const std::vector<OverlayLine> lines = only<OverlayLine>(items);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].width, 2.4);
    EXPECT_EQ(lines[0].color.rgba(), 0xFF112233u);
    EXPECT_FALSE(lines[0].dashed);
    EXPECT_DOUBLE_EQ(lines[1].width, 1.68);
    EXPECT_EQ(lines[1].color.rgba(), 0xA6F2F5F9u);
    EXPECT_TRUE(lines[1].dashed);
    EXPECT_TRUE(lines[2].closed);
    EXPECT_DOUBLE_EQ(lines[2].width, 1.3);

    const std::vector<OverlayChip> chips = only<OverlayChip>(items);
    ASSERT_EQ(chips.size(), 3u);
    const QSizeF text = f.cache.size(QStringLiteral("16"), f.inputs.labelFont);
    EXPECT_DOUBLE_EQ(chips[0].rect.width(), text.width() + 8);
    EXPECT_DOUBLE_EQ(chips[0].rect.height(), text.height() + 3);
    EXPECT_DOUBLE_EQ(chips[0].rect.center().x(), 40);
    EXPECT_EQ(chips[0].textAt, chips[0].rect.topLeft() + QPointF(4, 1.5));
    EXPECT_EQ(chips[1].text, QStringLiteral("M2"));
    EXPECT_DOUBLE_EQ(chips[1].rect.center().y(), 79); // 19 below an upper tooth
    EXPECT_DOUBLE_EQ(chips[2].rect.center().y(), 41); // 19 above a lower one
    EXPECT_EQ(chips[1].fill.rgba(), 0xFF37474Fu);
}

TEST(Chart3DPainter, WithNumbersOffBadgesStillShowAndCoveredTeethKeepTheirButtons)
{
    PainterFixture f(false);
    RenderedFrame frame;
    frame.anchors = {ScreenAnchor{16, 40, 40}, ScreenAnchor{26, 80, 40}};
    frame.labels = {ScreenAnchor{16, 40, 40}};
    frame.badges = {MobilityBadge{26, 60, 60, 2, true}};
    const std::vector<OverlayChip> chips = only<OverlayChip>(f.painter().overlays(frame));
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips[0].text, QStringLiteral("M2"));

    PainterFixture on;
    const QList<ToothButton> buttons =
        on.painter().buttons(frame, {{16, QStringLiteral("Tooth 16")}, {26, QStringLiteral("Tooth 26")}});
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1].rect, QRectF(60, 20, 40, 40));
    // 26 has no label anchor (covered), so it gets a button but no chip
    EXPECT_EQ(only<OverlayChip>(on.painter().overlays(frame)).size(), 2u);
}

TEST(Chart3DPainter, AnEmptyFrameDrawsNothing)
{
    PainterFixture f;
    EXPECT_TRUE(f.painter().overlays(RenderedFrame{}).empty());
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF336699);
    const QImage before = image;
    f.painter().paint(image, RenderedFrame{}, std::nullopt);
    EXPECT_EQ(image, before);
}
