#pragma once

#include "core/dental3d/math3d.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvik {

// Stored as a byte per vertex; the order is the byte value.
enum class MeshRegion : std::uint8_t { mesial, distal, occlusal, buccal, lingual, root, gum };

// "M", "D", "O", "B", "L"; none for root and gum.
std::optional<QString> surfaceId(MeshRegion region);
// Exact, case-sensitive match on the five surface codes; anything else gives none.
std::optional<MeshRegion> meshRegionFromSurfaceId(const QString &code);

// A read-only window on a shared packed array.
template <typename T>
class PackedView {
public:
    PackedView() = default;
    PackedView(std::shared_ptr<const std::vector<T>> storage, size_t offset, size_t size)
        : storage_(std::move(storage)), offset_(offset), size_(size)
    {
    }
    explicit PackedView(std::vector<T> values)
        : storage_(std::make_shared<const std::vector<T>>(std::move(values))), offset_(0), size_(storage_->size())
    {
    }

    const T *data() const { return storage_ ? storage_->data() + offset_ : nullptr; }
    size_t size() const { return size_; }
    T operator[](size_t i) const { return storage_->data()[offset_ + i]; }
    PackedView slice(size_t from, size_t count) const { return {storage_, offset_ + from, count}; }
    bool sharesStorageWith(const PackedView &o) const { return storage_ && storage_ == o.storage_; }

private:
    std::shared_ptr<const std::vector<T>> storage_;
    size_t offset_ = 0;
    size_t size_ = 0;
};

struct Box3 {
    Vec3 min;
    Vec3 max;
    Vec3 center() const { return (min + max) * 0.5; }
    void include(const Box3 &o);
};

// Immutable indexed triangle mesh; copies share storage.
class Mesh {
public:
    Mesh();

    const PackedView<float> &positions() const { return positions_; }
    const PackedView<float> &normals() const { return normals_; }
    const PackedView<std::uint16_t> &indices() const { return indices_; }
    const PackedView<std::uint8_t> &regions() const { return regions_; }

    int vertexCount() const { return static_cast<int>(regions_.size()); }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    Vec3 position(int i) const;
    Vec3 normal(int i) const;
    MeshRegion region(int i) const { return static_cast<MeshRegion>(regions_[static_cast<size_t>(i)]); }
    MeshRegion regionOfTriangle(int t) const { return region(indices_[static_cast<size_t>(3 * t)]); }

    // Computed once on first use.
    const Box3 &bounds() const;
    Vec3 center() const;
    double radius() const;

    Mesh subset(int from, int to) const;
    Mesh transformed(const Mat4 &m) const;

private:
    friend class MeshBuilder;
    struct Lazy;
    Mesh(PackedView<float> positions, PackedView<float> normals, PackedView<std::uint16_t> indices,
         PackedView<std::uint8_t> regions);

    PackedView<float> positions_;
    PackedView<float> normals_;
    PackedView<std::uint16_t> indices_;
    PackedView<std::uint8_t> regions_;
    std::shared_ptr<Lazy> lazy_;
};

class MeshBuilder {
public:
    int vertex(MeshRegion region, double x, double y, double z);
    int vertex(MeshRegion region, const Vec3 &p) { return vertex(region, p.x, p.y, p.z); }
    void triangle(int a, int b, int c);
    void quad(int a, int b, int c, int d);
    int vertexCount() const { return static_cast<int>(regions_.size()); }
    Vec3 point(int i) const;
    Vec3 faceNormal(int a, int b, int c) const; // unnormalised (pb - pa) x (pc - pa)
    Mesh build() const;

private:
    std::vector<double> coords_;
    std::vector<std::uint8_t> regions_;
    std::vector<int> indices_;
};

} // namespace orvik
