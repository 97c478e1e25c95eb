#pragma once

#include "core/imaging/image_geometry.h"
#include "core/imaging/pixel_calibration.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace orvik {

enum class AnnotationKind { length, angle, arrow, text };

QString annotationKindName(AnnotationKind kind);
std::optional<AnnotationKind> annotationKindFromCode(const std::optional<QString> &code);

struct LengthMeasurement {
    QString id;
    NPoint a;
    NPoint b;
    double lengthPx(double width, double height) const;
    bool operator==(const LengthMeasurement &) const = default;
};

struct AngleMeasurement {
    QString id;
    NPoint a;
    NPoint v; // the vertex
    NPoint c;
    double degrees(double width, double height) const;
    bool operator==(const AngleMeasurement &) const = default;
};

struct ArrowAnnotation {
    QString id;
    NPoint from;
    NPoint to; // the tip
    std::optional<QString> text;
    bool operator==(const ArrowAnnotation &) const = default;
};

struct TextAnnotation {
    QString id;
    NPoint at;
    QString text;
    bool operator==(const TextAnnotation &) const = default;
};

using ImageAnnotation = std::variant<LengthMeasurement, AngleMeasurement, ArrowAnnotation, TextAnnotation>;

AnnotationKind annotationKind(const ImageAnnotation &annotation);
QString annotationId(const ImageAnnotation &annotation);
QList<NPoint> annotationPoints(const ImageAnnotation &annotation);
ImageAnnotation movePoint(const ImageAnnotation &annotation, int index, NPoint point);
json::Object annotationToJson(const ImageAnnotation &annotation);

// The angle at v in degrees (0..180), measured in source pixels.
double angleDegrees(NPoint a, NPoint v, NPoint c, double width, double height);

// {"v":1,"items":[...]}, or none for an empty list.
std::optional<QString> encodeAnnotations(const QList<ImageAnnotation> &annotations);
// Never fails: a damaged item costs only that item, damaged text gives an empty list.
QList<ImageAnnotation> decodeAnnotations(const std::optional<QString> &text);

QString annotationLabel(const ImageAnnotation &annotation, const PixelCalibration &calibration, bool persian,
                        double imageWidth, double imageHeight);

} // namespace orvik
