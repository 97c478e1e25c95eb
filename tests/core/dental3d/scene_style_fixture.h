#pragma once

#include "core/dental3d/render/triangle_rasterizer.h"
#include "core/dental3d/scene_renderer.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace orvik::test {

// The same kept triangles drawn with QPainter's plain polygon fill, each in its first vertex's colour.
inline void paintFlat(QImage &image, const std::vector<DrawBatch> &batches)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    QPolygonF tri(3);
    for (const DrawBatch &b : batches)
        for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const size_t v = b.indices[t + static_cast<size_t>(k)];
                tri[k] = QPointF(b.positions[2 * v], b.positions[2 * v + 1]);
            }
            p.setBrush(QColor::fromRgba(b.colors[b.indices[t]]));
            p.drawPolygon(tri);
        }
}


// Ivory enamel, a slightly darker root, pink gums: the plain look the goldens are drawn with.
inline ToothStyle plainToothStyle()
{
    ToothStyle s;
    s.colors = {0xFFF2EBDD, 0xFFF2EBDD, 0xFFF7F1E6, 0xFFF2EBDD, 0xFFEDE4D2, 0xFFE3D3B4, 0xFFE59A9A};
    return s;
}

inline SceneStyle plainSceneStyle()
{
    SceneStyle s;
    s.toothStyle = [](int) { return plainToothStyle(); };
    s.gum = {0xFFE08C8C, 1};
    return s;
}

inline RenderSettings presetSettings(const DentalScene &scene, ChartViewPreset preset, double w, double h,
                                     bool xray = false)
{
    auto shared = DentalScene::of(scene.primary());
    const ChartView view = ChartViews(shared).preset(preset, w / h);
    RenderSettings s;
    s.width = w;
    s.height = h;
    s.camera = view.camera;
    s.arches = view.arches;
    s.xray = xray;
    return s;
}

inline QImage rasterise(const RenderedFrame &frame, int w, int h, QRgb ground)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    TriangleRasterizer::draw(image, frame.batches);
    return image;
}

} // namespace orvik::test
