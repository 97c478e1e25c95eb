#pragma once

#include "core/dental3d/orbit_camera.h"
#include "core/dental3d/perio_overlay.h"
#include "core/dental3d/scene_overlays.h"

#include <array>
#include <functional>

namespace orvik {

struct RenderSettings {
    double width = 0;
    double height = 0;
    OrbitCamera camera;
    double jawOpeningDeg = 0;
    ArchVisibility arches = ArchVisibility::both;
    bool showGums = true;
    bool xray = false;

    double aspect() const { return height == 0 ? 1 : width / height; }
};

struct ToothStyle {
    std::array<Argb, 7> colors{}; // by MeshRegion; index 5 is the root
    double opacity = 1;
    bool visible = true;
    std::optional<Argb> outline;
    bool socket = false;
    std::optional<Argb> canal;
    bool canalDashed = false;
    std::optional<Argb> implant;
};

struct GumStyle {
    Argb color = 0xFFE59A9A;
    double opacity = 1;
};

struct SceneStyle {
    std::function<ToothStyle(int)> toothStyle;
    GumStyle gum;
    std::function<std::optional<PerioToothData>(int)> perio; // may be empty
};

// Triangles in screen space (y down) with one ARGB colour per vertex.
struct DrawBatch {
    std::vector<float> positions;
    std::vector<Argb> colors;
    std::vector<std::uint16_t> indices;
};

struct RenderedFrame {
    std::vector<DrawBatch> batches; // farthest first
    std::vector<ScreenAnchor> anchors;
    std::vector<ScreenAnchor> labels;
    std::vector<ScreenAnchor> markers;
    std::vector<SocketOutline> sockets;
    std::vector<CanalLine> canals;
    std::vector<PerioSegment> perioSegments;
    std::vector<MobilityBadge> badges;
};

// How one item is coloured; exposed for the shading fixtures.
struct ScenePaint {
    std::array<Argb, 7> colors{};
    double opacity = 1;
    double specular = 0;
    bool backFaces = false;
    double inflate = 0;
    bool unlit = false;

    Argb shade(MeshRegion region, const Vec3 &viewNormal) const;
};

// Projection of one arch in one render.
struct SceneSpace {
    Mat4 viewProjection;
    Mat4 model;
    Vec3 eye;
    Mat3 rotation;
    double width = 0;
    double height = 0;

    struct Projected {
        double x = 0;
        double y = 0;
        double depth = 0;
    };
    std::optional<Projected> project(const Vec3 &point) const;
    // None as soon as one point does not project.
    std::optional<std::vector<float>> projectAll(const std::vector<Vec3> &points) const;
};

// Lit, back-to-front triangle batches and screen overlays of a scene, computed on the processor (the items
// projected and lit on the idle threads of the global pool).
class SceneRenderer {
public:
    double outlineWidth = 0.55;
    // Triangles wholly beside the viewport are left out of the batches (they cover no pixel centre); the
    // tests turn this off to show that leaving them out changes no pixel.
    bool dropOffScreen = true;

    RenderedFrame render(const DentalScene &scene, const RenderSettings &settings, const SceneStyle &style) const;
};

bool archVisible(ArchVisibility arches, bool upper);

} // namespace orvik
