#include "core/dental3d/scene_renderer.h"

#include "core/imaging/parallel_bands.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

struct Lights {
    Vec3 light;
    Vec3 half;
};

const Lights &lights()
{
    static const Lights l = [] {
        const Vec3 light = Vec3{-0.4, 0.55, 0.73}.normalized();
        return Lights{light, (light + Vec3{0, 0, 1}).normalized()};
    }();
    return l;
}

int roundChannel(double v)
{
    return static_cast<int>(std::clamp(std::round(v), 0.0, 255.0));
}

struct Item {
    int order = 0;
    const Mesh *mesh = nullptr;
    const SceneSpace *space = nullptr;
    double distance = 0;
    ScenePaint paint;
};

std::optional<DrawBatch> drawItem(const Item &item, bool dropOffScreen)
{
    const Mesh &mesh = *item.mesh;
    const SceneSpace &space = *item.space;
    const int n = mesh.vertexCount();
    DrawBatch batch;
    batch.positions.assign(static_cast<size_t>(2 * n), 0.0f);
    batch.colors.resize(static_cast<size_t>(n));
    std::vector<double> clipW(static_cast<size_t>(n));
    const float *pos = mesh.positions().data();
    const float *nor = mesh.normals().data();
    const Mat4 &vp = space.viewProjection;
    const double inflate = item.paint.inflate;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(3 * i);
        const Vec3 normal{nor[k], nor[k + 1], nor[k + 2]};
        Vec3 p{pos[k], pos[k + 1], pos[k + 2]};
        if (inflate != 0)
            p = p + normal * inflate;
        const Vec4 clip = vp.apply(p.x, p.y, p.z, 1);
        clipW[static_cast<size_t>(i)] = clip.w;
        if (clip.w > 1e-6) {
            batch.positions[static_cast<size_t>(2 * i)] = static_cast<float>((clip.x / clip.w + 1) * 0.5 * space.width);
            batch.positions[static_cast<size_t>(2 * i + 1)] =
                static_cast<float>((1 - clip.y / clip.w) * 0.5 * space.height);
        }
        batch.colors[static_cast<size_t>(i)] = item.paint.shade(mesh.region(i), space.rotation * normal);
    }
    const auto &idx = mesh.indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const size_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        if (clipW[a] <= 1e-6 || clipW[b] <= 1e-6 || clipW[c] <= 1e-6)
            continue;
        const double xa = batch.positions[2 * a], ya = batch.positions[2 * a + 1];
        const double xb = batch.positions[2 * b], yb = batch.positions[2 * b + 1];
        const double xc = batch.positions[2 * c], yc = batch.positions[2 * c + 1];
        const double f = (xb - xa) * (yc - ya) - (xc - xa) * (yb - ya);
        // Facing the other way, or wholly beside the viewport (no pixel centre can be inside): not drawn.
        const bool offScreen = dropOffScreen
            && (std::max({xa, xb, xc}) < 0 || std::min({xa, xb, xc}) > space.width || std::max({ya, yb, yc}) < 0
                || std::min({ya, yb, yc}) > space.height);
        if ((item.paint.backFaces ? f >= 0 : f < 0) && !offScreen) {
            batch.indices.push_back(idx[t]);
            batch.indices.push_back(idx[t + 1]);
            batch.indices.push_back(idx[t + 2]);
        }
    }
    if (batch.indices.empty())
        return std::nullopt;
    return batch;
}

} // namespace

Argb ScenePaint::shade(MeshRegion region, const Vec3 &n) const
{
    const Argb c = colors[static_cast<size_t>(region)];
    const int alpha = roundChannel(static_cast<double>(c >> 24) * opacity);
    if (unlit)
        return (static_cast<Argb>(alpha) << 24) | (c & 0x00FFFFFFu);
    const Lights &l = lights();
    const double diffuse = std::max(0.0, n.dot(l.light));
    const double spec = std::pow(std::max(0.0, n.dot(l.half)), 40);
    const double rim = std::pow(1 - std::max(0.0, n.z), 3);
    const double k = 0.42 + 0.18 * (0.5 + 0.5 * n.y) + 0.62 * diffuse;
    const double lift = (specular * spec + 0.1 * rim) * 255;
    auto channel = [&](int shift) {
        return static_cast<Argb>(roundChannel(static_cast<double>((c >> shift) & 0xFF) * k + lift)) << shift;
    };
    return (static_cast<Argb>(alpha) << 24) | channel(16) | channel(8) | channel(0);
}

std::optional<SceneSpace::Projected> SceneSpace::project(const Vec3 &point) const
{
    const Vec4 clip = viewProjection.apply(point.x, point.y, point.z, 1);
    if (clip.w <= 1e-6)
        return std::nullopt;
    return Projected{(clip.x / clip.w + 1) * 0.5 * width, (1 - clip.y / clip.w) * 0.5 * height,
                     (eye - model.transformPoint(point)).length()};
}

std::optional<std::vector<float>> SceneSpace::projectAll(const std::vector<Vec3> &points) const
{
    std::vector<float> out;
    out.reserve(2 * points.size());
    for (const Vec3 &p : points) {
        const auto q = project(p);
        if (!q)
            return std::nullopt;
        out.push_back(static_cast<float>(q->x));
        out.push_back(static_cast<float>(q->y));
    }
    return out;
}

bool archVisible(ArchVisibility arches, bool upper)
{
    return arches == ArchVisibility::both || (upper && arches == ArchVisibility::upperOnly)
        || (!upper && arches == ArchVisibility::lowerOnly);
}

RenderedFrame SceneRenderer::render(const DentalScene &scene, const RenderSettings &settings, const SceneStyle &style) const
{
    RenderedFrame frame;
    const OrbitCamera &camera = settings.camera;
    const Mat4 view = camera.viewMatrix();
    const Mat4 vp = camera.projectionMatrix(settings.aspect()) * view;
    const Mat4 jaw = scene.jawTransform(settings.jawOpeningDeg);
    const Vec3 eye = camera.position();
    const SceneSpace upperSpace{vp, Mat4::identity(), eye, Mat3::upperLeft(view), settings.width, settings.height};
    const SceneSpace lowerSpace{vp * jaw, jaw, eye, Mat3::upperLeft(view * jaw), settings.width, settings.height};
    auto spaceOf = [&](bool upper) -> const SceneSpace & { return upper ? upperSpace : lowerSpace; };

    const auto &teeth = scene.teeth();
    std::vector<ToothStyle> styles(teeth.size());
    std::vector<OccluderDisc> discs;
    std::vector<OccluderSphere> spheres;
    const double focal = (settings.height / 2) / std::tan(radians(camera.fovDeg) / 2);
    for (size_t i = 0; i < teeth.size(); ++i) {
        const SceneTooth &t = teeth[i];
        if (!archVisible(settings.arches, t.upper))
            continue;
        styles[i] = style.toothStyle ? style.toothStyle(t.tooth) : ToothStyle{};
        if (!styles[i].visible)
            continue;
        const SceneSpace &space = spaceOf(t.upper);
        const int index = static_cast<int>(i);
        spheres.push_back({index, space.model.transformPoint(t.crown.center()), t.crown.radius()});
        if (const auto c = space.project(t.crown.center()))
            discs.push_back({index, c->x, c->y, c->depth, focal * t.crown.radius() / c->depth});
    }

    std::vector<Item> items;
    auto addItem = [&](const Mesh &mesh, const SceneSpace &space, const Vec3 &reference, const ScenePaint &paint) {
        items.push_back({static_cast<int>(items.size()), &mesh, &space,
                         (eye - space.model.transformPoint(reference)).length(), paint});
    };
    std::vector<ScreenAnchor> labels, markers;
    std::vector<MobilityBadge> badges;
    const PerioOverlayGeometry perioGeometry;
    for (size_t i = 0; i < teeth.size(); ++i) {
        const SceneTooth &t = teeth[i];
        if (!archVisible(settings.arches, t.upper))
            continue;
        const ToothStyle &ts = styles[i];
        const SceneSpace &space = spaceOf(t.upper);
        const int index = static_cast<int>(i);
        if (!ts.visible && !ts.socket)
            continue;

        if (ts.socket)
            if (auto pts = space.projectAll(t.cervical))
                frame.sockets.push_back({std::move(*pts)});
        bool labelShown = false;
        std::optional<ScreenAnchor> labelAnchor;
        if (const auto a = space.project(t.labelAnchor)) {
            const ScreenAnchor anchor{t.tooth, a->x, a->y, a->depth};
            frame.anchors.push_back(anchor);
            labelAnchor = anchor;
            const bool hidden = anchorCovered(anchor, index, discs)
                || pointBehind(space.model.transformPoint(t.crown.center()), eye, index, spheres);
            if (!hidden) {
                labelShown = true;
                labels.push_back(anchor);
                if (ts.visible)
                    if (const auto tip = space.project(t.crownTip))
                        markers.push_back({t.tooth, tip->x, tip->y, tip->depth});
            }
        }
        if (!ts.visible)
            continue;

        if (style.perio)
            if (const auto data = style.perio(t.tooth)) {
                const Mat3 turn = Mat3::upperLeft(space.model);
                for (const PerioSiteGeometry &g : perioGeometry.sites(t, *data)) {
                    const Vec3 p = space.model.transformPoint(g.anchor);
                    const Vec3 outward = turn * g.normal;
                    const Vec3 towardEye = (eye - p).normalized();
                    if (outward.dot(towardEye) < 0.12 || pointBehind(p, eye, index, spheres))
                        continue;
                    auto pts = space.projectAll(g.points);
                    const auto anchor = space.project(g.anchor);
                    if (!pts || !anchor)
                        continue;
                    frame.perioSegments.push_back({std::move(*pts), perioDepthBand(data->depthAt(g.site)),
                                                   data->bleedingAt(g.site), data->suppurationAt(g.site), anchor->x,
                                                   anchor->y});
                }
                if (data->mobility && *data->mobility > 0 && labelShown)
                    badges.push_back({t.tooth, labelAnchor->x, labelAnchor->y, *data->mobility, t.upper});
            }

        if (ts.outline) {
            ScenePaint outline;
            outline.colors.fill(*ts.outline);
            outline.backFaces = true;
            outline.inflate = outlineWidth;
            outline.unlit = true;
            addItem(t.crown, space, t.crown.center(), outline);
        }
        ScenePaint crown;
        crown.colors = ts.colors;
        crown.opacity = settings.xray ? ts.opacity * 0.42 : ts.opacity;
        crown.specular = 0.22;
        addItem(t.crown, space, t.crown.center(), crown);
        if (settings.xray && ts.implant) {
            ScenePaint implant;
            implant.colors.fill(*ts.implant);
            implant.opacity = ts.opacity;
            implant.specular = 0.6;
            addItem(t.implant, space, t.implant.center(), implant);
        } else if (settings.xray) {
            ScenePaint roots;
            roots.colors = ts.colors;
            roots.opacity = ts.opacity * 0.92;
            roots.specular = 0.1;
            addItem(t.roots, space, t.roots.center(), roots);
            for (const Polyline3 &line : t.canals)
                if (auto pts = space.projectAll(line))
                    frame.canals.push_back({std::move(*pts), ts.canal, ts.canalDashed});
        }
    }

    if (settings.showGums) {
        ScenePaint gum;
        gum.colors.fill(style.gum.color);
        gum.opacity = settings.xray ? 0.2 : 1.0;
        gum.specular = 0.12;
        for (const GumPiece &piece : scene.gums()) {
            const bool upper =
                piece.tooth / 10 == 1 || piece.tooth / 10 == 2 || piece.tooth / 10 == 5 || piece.tooth / 10 == 6;
            if (archVisible(settings.arches, upper))
                addItem(piece.mesh, spaceOf(upper), piece.anchor, gum);
        }
    }

    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.distance > b.distance; });
    // Items are projected and lit independently, by bands of items on the idle pool threads; the batches keep
    // the sorted order.
    std::vector<std::optional<DrawBatch>> drawn(items.size());
    forEachBand(static_cast<int>(items.size()), parallelBands(), 4, [&](int, int first, int end) {
        for (int i = first; i < end; ++i)
            drawn[size_t(i)] = drawItem(items[size_t(i)], dropOffScreen);
    });
    for (auto &batch : drawn)
        if (batch)
            frame.batches.push_back(std::move(*batch));

    auto farthestFirst = [](const ScreenAnchor &a, const ScreenAnchor &b) { return a.depth > b.depth; };
    std::stable_sort(markers.begin(), markers.end(), farthestFirst);
    frame.labels = uncrowdLabels(std::move(labels));
    frame.markers = std::move(markers);
    for (const MobilityBadge &b : badges)
        if (std::any_of(frame.labels.begin(), frame.labels.end(),
                        [&](const ScreenAnchor &l) { return l.tooth == b.tooth; }))
            frame.badges.push_back(b);
    return frame;
}

} // namespace orvik
