#include "core/dental3d/mesh.h"

#include "core/errors/app_exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace orvik {

namespace {

constexpr std::array<const char *, 5> kSurfaceIds = {"M", "D", "O", "B", "L"};

} // namespace

std::optional<QString> surfaceId(MeshRegion region)
{
    const auto i = static_cast<size_t>(region);
    if (i < kSurfaceIds.size())
        return QString::fromLatin1(kSurfaceIds[i]);
    return std::nullopt;
}

std::optional<MeshRegion> meshRegionFromSurfaceId(const QString &code)
{
    for (size_t i = 0; i < kSurfaceIds.size(); ++i)
        if (code == QLatin1String(kSurfaceIds[i]))
            return static_cast<MeshRegion>(i);
    return std::nullopt;
}

void Box3::include(const Box3 &o)
{
    min = {std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)};
    max = {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)};
}

struct Mesh::Lazy {
    std::once_flag once;
    Box3 bounds;
    double radius = 0;
};

Mesh::Mesh()
    : Mesh(PackedView<float>(std::vector<float>{}), PackedView<float>(std::vector<float>{}),
           PackedView<std::uint16_t>(std::vector<std::uint16_t>{}), PackedView<std::uint8_t>(std::vector<std::uint8_t>{}))
{
}

Mesh::Mesh(PackedView<float> positions, PackedView<float> normals, PackedView<std::uint16_t> indices,
           PackedView<std::uint8_t> regions)
    : positions_(std::move(positions)), normals_(std::move(normals)), indices_(std::move(indices)),
      regions_(std::move(regions)), lazy_(std::make_shared<Lazy>())
{
}

Vec3 Mesh::position(int i) const
{
    const auto k = static_cast<size_t>(3 * i);
    return {positions_[k], positions_[k + 1], positions_[k + 2]};
}

Vec3 Mesh::normal(int i) const
{
    const auto k = static_cast<size_t>(3 * i);
    return {normals_[k], normals_[k + 1], normals_[k + 2]};
}

const Box3 &Mesh::bounds() const
{
    std::call_once(lazy_->once, [this] {
        const int n = vertexCount();
        if (n == 0)
            return;
        Box3 box{position(0), position(0)};
        for (int i = 1; i < n; ++i) {
            const Vec3 p = position(i);
            box.include({p, p});
        }
        lazy_->bounds = box;
        const Vec3 c = box.center();
        double best = 0;
        for (int i = 0; i < n; ++i)
            best = std::max(best, (position(i) - c).lengthSquared());
        lazy_->radius = std::sqrt(best);
    });
    return lazy_->bounds;
}

Vec3 Mesh::center() const
{
    return bounds().center();
}

double Mesh::radius() const
{
    bounds();
    return lazy_->radius;
}

Mesh Mesh::subset(int from, int to) const
{
    from = std::clamp(from, 0, vertexCount());
    to = std::clamp(to, from, vertexCount());
    std::vector<std::uint16_t> kept;
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const int a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        if (a >= from && a < to && b >= from && b < to && c >= from && c < to) {
            kept.push_back(static_cast<std::uint16_t>(a - from));
            kept.push_back(static_cast<std::uint16_t>(b - from));
            kept.push_back(static_cast<std::uint16_t>(c - from));
        }
    }
    const auto f = static_cast<size_t>(from);
    const auto n = static_cast<size_t>(to - from);
    return Mesh(positions_.slice(3 * f, 3 * n), normals_.slice(3 * f, 3 * n),
                PackedView<std::uint16_t>(std::move(kept)), regions_.slice(f, n));
}

Mesh Mesh::transformed(const Mat4 &m) const
{
    const int n = vertexCount();
    std::vector<float> pos(static_cast<size_t>(3 * n));
    std::vector<float> nor(static_cast<size_t>(3 * n));
    const Mat3 normalMatrix = Mat3::upperLeft(m).inverseTransposed();
    for (int i = 0; i < n; ++i) {
        const Vec3 p = m.transformPoint(position(i));
        Vec3 q = normalMatrix * normal(i);
        const double l = q.length();
        if (l != 0)
            q = q / l;
        const auto k = static_cast<size_t>(3 * i);
        pos[k] = static_cast<float>(p.x);
        pos[k + 1] = static_cast<float>(p.y);
        pos[k + 2] = static_cast<float>(p.z);
        nor[k] = static_cast<float>(q.x);
        nor[k + 1] = static_cast<float>(q.y);
        nor[k + 2] = static_cast<float>(q.z);
    }
    std::vector<std::uint16_t> idx(indices_.data(), indices_.data() + indices_.size());
    if (m.determinant3() < 0)
        for (size_t t = 0; t + 2 < idx.size(); t += 3)
            std::swap(idx[t + 1], idx[t + 2]);
    std::vector<std::uint8_t> reg(regions_.data(), regions_.data() + regions_.size());
    return Mesh(PackedView<float>(std::move(pos)), PackedView<float>(std::move(nor)),
                PackedView<std::uint16_t>(std::move(idx)), PackedView<std::uint8_t>(std::move(reg)));
}

int MeshBuilder::vertex(MeshRegion region, double x, double y, double z)
{
    if (regions_.size() >= 65536)
        throw AppException(QStringLiteral("A mesh holds at most 65536 vertices"));
    coords_.push_back(x);
    coords_.push_back(y);
    coords_.push_back(z);
    regions_.push_back(static_cast<std::uint8_t>(region));
    return static_cast<int>(regions_.size()) - 1;
}

void MeshBuilder::triangle(int a, int b, int c)
{
    const int n = vertexCount();
    for (int v : {a, b, c})
        if (v < 0 || v >= n)
            throw AppException(QStringLiteral("Triangle corner %1 is not a vertex of the mesh").arg(v));
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void MeshBuilder::quad(int a, int b, int c, int d)
{
    triangle(a, b, c);
    triangle(a, c, d);
}

Vec3 MeshBuilder::point(int i) const
{
    const auto k = static_cast<size_t>(3 * i);
    return {coords_[k], coords_[k + 1], coords_[k + 2]};
}

Vec3 MeshBuilder::faceNormal(int a, int b, int c) const
{
    const Vec3 pa = point(a);
    return (point(b) - pa).cross(point(c) - pa);
}

Mesh MeshBuilder::build() const
{
    const size_t n = regions_.size();
    std::vector<float> pos(coords_.size());
    for (size_t i = 0; i < coords_.size(); ++i)
        pos[i] = static_cast<float>(coords_[i]);

    // Weld by position rounded to 0.0001 mm so that seams between regions shade smoothly.
    std::map<std::array<long long, 3>, int> keys;
    std::vector<int> keyOf(n);
    for (size_t i = 0; i < n; ++i) {
        const std::array<long long, 3> key = {std::llround(coords_[3 * i] * 10000.0),
                                              std::llround(coords_[3 * i + 1] * 10000.0),
                                              std::llround(coords_[3 * i + 2] * 10000.0)};
        keyOf[i] = keys.emplace(key, static_cast<int>(keys.size())).first->second;
    }
    std::vector<Vec3> sums(keys.size());
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const Vec3 f = faceNormal(indices_[t], indices_[t + 1], indices_[t + 2]);
        for (size_t k = 0; k < 3; ++k) {
            Vec3 &s = sums[static_cast<size_t>(keyOf[static_cast<size_t>(indices_[t + k])])];
            s = s + f;
        }
    }
    std::vector<float> nor(3 * n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 s = sums[static_cast<size_t>(keyOf[i])];
        const double l = s.length();
        const Vec3 u = l < 1e-12 ? Vec3{0, 0, 1} : s / l;
        nor[3 * i] = static_cast<float>(u.x);
        nor[3 * i + 1] = static_cast<float>(u.y);
        nor[3 * i + 2] = static_cast<float>(u.z);
    }
    std::vector<std::uint16_t> idx(indices_.size());
    for (size_t i = 0; i < indices_.size(); ++i)
        idx[i] = static_cast<std::uint16_t>(indices_[i]);
    return Mesh(PackedView<float>(std::move(pos)), PackedView<float>(std::move(nor)),
                PackedView<std::uint16_t>(std::move(idx)), PackedView<std::uint8_t>(regions_));
}

} // namespace orvik
