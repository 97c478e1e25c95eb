#pragma once

#include <QList>

namespace orvik {

enum class ToothKind {
    centralIncisor,
    lateralIncisor,
    canine,
    firstPremolar,
    secondPremolar,
    firstMolar,
    secondMolar,
    thirdMolar,
};

// One root; offsets and radii are fractions of the crown's half width (x) and half depth (z).
struct RootSpec {
    double dx = 0; // toward mesial, negative toward distal
    double dz = 0; // toward buccal, negative toward lingual or palatal
    double widthScale = 0;
    double depthScale = 0;
};

struct RootLayout {
    QList<RootSpec> roots;
    double trunk = 0; // mm of common root trunk below the cervical line before the roots part
};

// Average dimensions of one tooth type, in millimetres.
struct ToothDims {
    double crownHeight = 0;
    double rootLength = 0;
    double width = 0; // mesio-distal
    double depth = 0; // bucco-lingual
    RootLayout roots;
};

struct Cusp {
    double x = 0; // fraction of the half width, positive toward mesial
    double z = 0; // fraction of the half depth, positive toward buccal
    double height = 0; // mm above the occlusal surface
};

// Arch, side, kind, size, cusps and tilt of a tooth by its FDI number (11-48 permanent, 51-85
// primary). A number outside the dentition throws AppException rather than reading past a table.
class ToothAnatomy {
public:
    static bool isUpper(int fdi);
    static bool isRight(int fdi); // the patient's right side
    static bool isPrimary(int fdi);
    static ToothKind kind(int fdi);
    static ToothDims dims(int fdi);
    static QList<Cusp> cusps(int fdi);
    static double buccalTiltDeg(int fdi);
};

} // namespace orvik
