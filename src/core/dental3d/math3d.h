#pragma once

#include <array>
#include <cmath>

namespace orvik {

// Scene arithmetic is in doubles; only the packed mesh arrays hold floats.
struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    Vec3 operator+(const Vec3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
    Vec3 operator/(double k) const { return {x / k, y / k, z / k}; }
    bool operator==(const Vec3 &) const = default;
    double dot(const Vec3 &o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3 &o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double lengthSquared() const { return dot(*this); }
    double length() const { return std::sqrt(lengthSquared()); }
    // A zero vector stays zero.
    Vec3 normalized() const
    {
        const double l = length();
        return l > 0 ? *this / l : *this;
    }
};

struct Vec4 {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;
};

// Column-major 4x4 matrix: m[col * 4 + row].
struct Mat4 {
    std::array<double, 16> m{};

    static Mat4 identity();
    static Mat4 fromColumns(const Vec3 &c0, const Vec3 &c1, const Vec3 &c2, const Vec3 &translation);
    static Mat4 translation(const Vec3 &t);
    static Mat4 rotationX(double degrees);

    double at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
    double &at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4 &o) const;
    Vec4 apply(double x, double y, double z, double w) const;
    Vec3 transformPoint(const Vec3 &p) const; // ignores the bottom row
    Vec3 transformDirection(const Vec3 &d) const; // upper-left 3x3 only
    double determinant3() const; // of the upper-left 3x3
    Mat4 inverse() const; // full 4x4; a singular matrix gives all zeros
    bool operator==(const Mat4 &) const = default;
};

// Row-major 3x3, used to rotate or transform normals.
struct Mat3 {
    std::array<double, 9> m{};

    static Mat3 upperLeft(const Mat4 &a);
    Vec3 operator*(const Vec3 &v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    Mat3 inverseTransposed() const;
};

constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees)
{
    return degrees * kPi / 180.0;
}
inline double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

} // namespace orvik
