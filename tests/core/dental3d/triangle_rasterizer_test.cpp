#include "core/dental3d/render/triangle_rasterizer.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

DrawBatch triangles(std::vector<float> xy, std::vector<Argb> colors, std::vector<std::uint16_t> indices)
{
    return {std::move(xy), std::move(colors), std::move(indices)};
}

int countAlpha(const QImage &image, int alpha)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) == alpha ? 1 : 0;
    return n;
}

TEST(TriangleRasterizer, InterpolatesVertexColours)
{
    QImage image = blank(64, 64);
    TriangleRasterizer::draw(
        image, {triangles({0.5f, 0.5f, 60.5f, 0.5f, 0.5f, 60.5f}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0, 1, 2})});
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u); // on the first corner
    EXPECT_EQ(image.pixel(20, 20), 0xFF555555u); // centroid: 85 of each
    const QRgb nearSecond = image.pixel(59, 0); // 59/60 of the way to the green corner
    EXPECT_EQ(qGreen(nearSecond), 251);
    EXPECT_EQ(qRed(nearSecond), 4);
    const QRgb nearThird = image.pixel(0, 59);
    EXPECT_EQ(qBlue(nearThird), 251);
    EXPECT_EQ(image.pixel(40, 40), 0u); // outside
    // Winding does not matter.
    QImage other = blank(64, 64);
    TriangleRasterizer::draw(
        other, {triangles({0.5f, 0.5f, 0.5f, 60.5f, 60.5f, 0.5f}, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00}, {0, 1, 2})});
    EXPECT_EQ(other, image);
}

TEST(TriangleRasterizer, SharedEdgesAreCoveredOnce)
{
    struct Case {
        const char *name;
        std::vector<float> xy;
        std::vector<std::uint16_t> indices;
        int covered; // pixels whose centre lies inside the union
    };
    const Case cases[] = {
        // A 10 x 10 square on pixel boundaries split along its diagonal.
        {"square", {2, 2, 12, 2, 12, 12, 2, 12}, {0, 1, 2, 0, 2, 3}, 100},
        // Square with the diagonal through pixel centres, corners on centres: half-open on both axes.
        {"centred square", {2.5f, 2.5f, 12.5f, 2.5f, 12.5f, 12.5f, 2.5f, 12.5f}, {0, 1, 2, 0, 3, 2}, 100},
        // A fan of four triangles about an off-grid centre over the square (3, 3)-(23, 23).
        {"fan", {3, 3, 23, 3, 23, 23, 3, 23, 13.37f, 11.81f}, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blank(32, 32);
        const size_t n = c.xy.size() / 2;
        TriangleRasterizer::draw(image, {triangles(c.xy, std::vector<Argb>(n, 0x80FF0000), c.indices)});
        EXPECT_EQ(countAlpha(image, 128), c.covered);
        EXPECT_EQ(countAlpha(image, 192), 0); // blended twice
        EXPECT_EQ(countAlpha(image, 0), 32 * 32 - c.covered);
    }
}

TEST(TriangleRasterizer, BlendsInBatchOrder)
{
    QImage image = blank(16, 16);
    image.fill(0xFFFFFFFF);
    const std::vector<float> xy = {0, 0, 16, 0, 0, 16};
    TriangleRasterizer::draw(image,
                             {triangles(xy, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000}, {0, 1, 2}),
                              triangles(xy, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF}, {0, 1, 2}),
                              triangles(xy, {0x80000000, 0x80000000, 0x80000000}, {0, 1, 2})});
    EXPECT_EQ(image.pixel(2, 2), 0xFF00007Fu); // blue, then half black over it
    EXPECT_EQ(image.pixel(15, 15), 0xFFFFFFFFu);
}

TEST(TriangleRasterizer, HugeCoordinatesFillOnlyTheViewport)
{
    {
        QImage image = blank(64, 64);
        // The diagonal y = x through the viewport; the pixels on it belong to this (left) edge.
        TriangleRasterizer::draw(
            image, {triangles({-1e7f, -1e7f, 1e7f, -1e7f, 1e7f, 1e7f}, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00}, {0, 1, 2})});
        EXPECT_EQ(countAlpha(image, 255), 64 * 63 / 2 + 64);
        EXPECT_EQ(image.pixel(10, 3), 0xFF00FF00u);
        EXPECT_EQ(image.pixel(3, 10), 0u);
    }
    {
        // A corner projected from w just above 1e-6 (clip x 0.7, clip y 0) lands ~2.2e7 px away.
        const double w = 1.0000001e-6;
        const float farX = static_cast<float>((0.7 / w + 1) * 0.5 * 64);
        const float farY = static_cast<float>((1 - 0.0 / w) * 0.5 * 64) - 1.75f; // 30.25
        QImage image = blank(64, 64);
        TriangleRasterizer::draw(
            image,
            {triangles({10.25f, 10.25f, 10.25f, 50.25f, farX, farY}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0, 1, 2})});
        // Rows 10 ... 49 and columns 10 ... 63.
        EXPECT_EQ(countAlpha(image, 255), 40 * 54);
        EXPECT_EQ(image.pixel(63, 10), 0xFFFFFFFFu);
        EXPECT_EQ(image.pixel(63, 49), 0xFFFFFFFFu);
        EXPECT_EQ(image.pixel(9, 30), 0u);
    }
}

TEST(TriangleRasterizer, DegenerateTrianglesDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        std::vector<float> xy;
    };
    for (const Case &c : {Case{"collinear", {1, 1, 5, 5, 9, 9}}, Case{"one point", {4, 4, 4, 4, 4, 4}},
                          Case{"two equal corners", {1, 1, 9, 1, 9, 1}}, Case{"not a number", {1, 1, nan, 1, 1, 9}},
                          Case{"infinite", {1, 1, inf, 1, 1, 9}}, Case{"outside", {-20, -20, -10, -20, -20, -10}}}) {
        SCOPED_TRACE(c.name);
        QImage image = blank(16, 16);
        TriangleRasterizer::draw(image, {triangles(c.xy, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0, 1, 2})});
        EXPECT_EQ(countAlpha(image, 0), 256);
    }
}

TEST(TriangleRasterizer, RejectsMalformedInputWithoutDrawing)
{
    QImage image = blank(8, 8);
    const DrawBatch good = triangles({0, 0, 8, 0, 0, 8}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0, 1, 2});
    const DrawBatch bad = triangles({0, 0, 8, 0, 0, 8}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0, 1, 3});
    EXPECT_THROW(TriangleRasterizer::draw(image, {good, bad}), std::exception);
    EXPECT_EQ(countAlpha(image, 0), 64);
    QImage rgb(8, 8, QImage::Format_RGB32);
    EXPECT_THROW(TriangleRasterizer::draw(rgb, {good}), std::exception);
}

} // namespace
} // namespace orvik
