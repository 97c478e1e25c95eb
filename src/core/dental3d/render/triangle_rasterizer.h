#pragma once

#include "core/dental3d/scene_renderer.h"

#include <QImage>

#include <optional>

namespace orvik {

// Draws triangle batches into a premultiplied ARGB32 image: colours interpolated per pixel,
// source-over without anti-aliasing, strictly in batch and triangle order, no depth buffer.
// Pixel centres sit at +0.5; a pixel on an edge shared by two triangles belongs to exactly one
// of them (top-left rule), and every triangle is clipped to the image in doubles first, so
// corners with huge or non-finite coordinates neither overflow nor stall.
// The triangles are set up once each, then the image is drawn in bands of rows on the calling thread and the
// idle threads of the global pool; every pixel gets the same blends in the same order as one pass gives it.
class TriangleRasterizer {
public:
    // Throws AppException, leaving the image untouched, for a wrong image format or a batch whose
    // indices or colours do not match its vertices.
    static void draw(QImage &image, const std::vector<DrawBatch> &batches);
    // The same over a fresh ground: the image is first filled with `ground` (premultiplied), band by band on
    // the threads that then draw into the band.
    static void draw(QImage &image, const std::vector<DrawBatch> &batches, QRgb ground);
    static void drawTriangle(QImage &image, const double xs[3], const double ys[3], const Argb colors[3]);

private:
    static void drawOver(QImage &image, const std::vector<DrawBatch> &batches, std::optional<QRgb> ground);
};

} // namespace orvik
