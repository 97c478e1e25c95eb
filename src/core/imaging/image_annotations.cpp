#include "core/imaging/image_annotations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvik {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::optional<ImageAnnotation> itemFromJson(const json::Value &value)
{
    if (!value.isObject())
        return std::nullopt;
    const json::Object &o = value.toObject();
    const json::Value &id = o.value(QStringLiteral("id"));
    const json::Value &kindValue = o.value(QStringLiteral("kind"));
    if (!id.isString() || id.toString().isEmpty() || !kindValue.isString())
        return std::nullopt;
    const auto kind = annotationKindFromCode(kindValue.toString());
    if (!kind)
        return std::nullopt;
    auto point = [&](const char *key) { return NPoint::fromJson(o.value(QString::fromLatin1(key))); };
    switch (*kind) {
    case AnnotationKind::length: {
        const auto a = point("a"), b = point("b");
        if (a && b)
            return LengthMeasurement{id.toString(), *a, *b};
        break;
    }
    case AnnotationKind::angle: {
        const auto a = point("a"), v = point("v"), c = point("c");
        if (a && v && c)
            return AngleMeasurement{id.toString(), *a, *v, *c};
        break;
    }
    case AnnotationKind::arrow: {
        const auto from = point("from"), to = point("to");
        const json::Value &text = o.value(QStringLiteral("text"));
        if (from && to)
            return ArrowAnnotation{id.toString(), *from, *to,
                                   text.isString() ? std::optional<QString>(text.toString()) : std::nullopt};
        break;
    }
    case AnnotationKind::text: {
        const auto at = point("at");
        const json::Value &text = o.value(QStringLiteral("text"));
        if (at && text.isString())
            return TextAnnotation{id.toString(), *at, text.toString()};
        break;
    }
    }
    return std::nullopt;
}

} // namespace

QString annotationKindName(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::length: return QStringLiteral("length");
    case AnnotationKind::angle: return QStringLiteral("angle");
    case AnnotationKind::arrow: return QStringLiteral("arrow");
    case AnnotationKind::text: break;
    }
    return QStringLiteral("text");
}

std::optional<AnnotationKind> annotationKindFromCode(const std::optional<QString> &code)
{
    if (code)
        for (auto k : {AnnotationKind::length, AnnotationKind::angle, AnnotationKind::arrow, AnnotationKind::text})
            if (*code == annotationKindName(k))
                return k;
    return std::nullopt;
}

double LengthMeasurement::lengthPx(double width, double height) const
{
    return std::hypot((a.x - b.x) * width, (a.y - b.y) * height);
}

double AngleMeasurement::degrees(double width, double height) const
{
    return angleDegrees(a, v, c, width, height);
}

double angleDegrees(NPoint a, NPoint v, NPoint c, double width, double height)
{
    const double ux = (a.x - v.x) * width, uy = (a.y - v.y) * height;
    const double wx = (c.x - v.x) * width, wy = (c.y - v.y) * height;
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    if (lu == 0 || lw == 0)
        return 0;
    const double q = std::clamp((ux * wx + uy * wy) / (lu * lw), -1.0, 1.0);
    return std::acos(q) * 180.0 / std::numbers::pi;
}

AnnotationKind annotationKind(const ImageAnnotation &annotation)
{
    return AnnotationKind(annotation.index());
}

QString annotationId(const ImageAnnotation &annotation)
{
    return std::visit([](const auto &a) { return a.id; }, annotation);
}

QList<NPoint> annotationPoints(const ImageAnnotation &annotation)
{
    return std::visit(Overloaded{
                          [](const LengthMeasurement &m) {
                              return QList<NPoint>{m.a, m.b};
                          },
                          [](const AngleMeasurement &m) {
                              return QList<NPoint>{m.a, m.v, m.c};
                          },
                          [](const ArrowAnnotation &m) {
                              return QList<NPoint>{m.from, m.to};
                          },
                          [](const TextAnnotation &m) { return QList<NPoint>{m.at}; },
                      },
                      annotation);
}

ImageAnnotation movePoint(const ImageAnnotation &annotation, int index, NPoint point)
{
    return std::visit(Overloaded{
                          [&](LengthMeasurement m) -> ImageAnnotation {
                              if (index == 0)
                                  m.a = point;
                              else if (index == 1)
                                  m.b = point;
                              return m;
                          },
                          [&](AngleMeasurement m) -> ImageAnnotation {
                              if (index == 0)
                                  m.a = point;
                              else if (index == 1)
                                  m.v = point;
                              else if (index == 2)
                                  m.c = point;
                              return m;
                          },
                          [&](ArrowAnnotation m) -> ImageAnnotation {
                              if (index == 0)
                                  m.from = point;
                              else if (index == 1)
                                  m.to = point;
                              return m;
                          },
                          [&](TextAnnotation m) -> ImageAnnotation {
                              m.at = point;
                              return m;
                          },
                      },
                      annotation);
}

json::Object annotationToJson(const ImageAnnotation &annotation)
{
    json::Object o;
    o.insert(QStringLiteral("id"), json::Value(annotationId(annotation)));
    o.insert(QStringLiteral("kind"), json::Value(annotationKindName(annotationKind(annotation))));
    std::visit(Overloaded{
                   [&](const LengthMeasurement &m) {
                       o.insert(QStringLiteral("a"), json::Value(m.a.toJson()));
                       o.insert(QStringLiteral("b"), json::Value(m.b.toJson()));
                   },
                   [&](const AngleMeasurement &m) {
                       o.insert(QStringLiteral("a"), json::Value(m.a.toJson()));
                       o.insert(QStringLiteral("v"), json::Value(m.v.toJson()));
                       o.insert(QStringLiteral("c"), json::Value(m.c.toJson()));
                   },
                   [&](const ArrowAnnotation &m) {
                       o.insert(QStringLiteral("from"), json::Value(m.from.toJson()));
                       o.insert(QStringLiteral("to"), json::Value(m.to.toJson()));
                       if (m.text && !m.text->isEmpty())
                           o.insert(QStringLiteral("text"), json::Value(*m.text));
                   },
                   [&](const TextAnnotation &m) {
                       o.insert(QStringLiteral("at"), json::Value(m.at.toJson()));
                       o.insert(QStringLiteral("text"), json::Value(m.text));
                   },
               },
               annotation);
    return o;
}

std::optional<QString> encodeAnnotations(const QList<ImageAnnotation> &annotations)
{
    if (annotations.isEmpty())
        return std::nullopt;
    json::Array items;
    for (const ImageAnnotation &a : annotations)
        items.append(json::Value(annotationToJson(a)));
    json::Object root;
    root.insert(QStringLiteral("v"), json::Value(1));
    root.insert(QStringLiteral("items"), json::Value(std::move(items)));
    return json::write(json::Value(std::move(root)));
}

QList<ImageAnnotation> decodeAnnotations(const std::optional<QString> &text)
{
    QList<ImageAnnotation> out;
    if (!text || text->trimmed().isEmpty())
        return out;
    const auto parsed = json::parse(*text);
    if (!parsed || !parsed->isObject())
        return out;
    const json::Value &items = parsed->toObject().value(QStringLiteral("items"));
    if (!items.isArray())
        return out;
    for (const json::Value &item : items.toArray().items())
        if (auto a = itemFromJson(item))
            out.append(*a);
    return out;
}

QString annotationLabel(const ImageAnnotation &annotation, const PixelCalibration &calibration, bool persian,
                        double imageWidth, double imageHeight)
{
    return std::visit(
        Overloaded{
            [&](const LengthMeasurement &m) {
                return formatLength(calibration, persian, m.lengthPx(imageWidth, imageHeight));
            },
            [&](const AngleMeasurement &m) { return formatAngle(persian, m.degrees(imageWidth, imageHeight)); },
            [](const ArrowAnnotation &m) { return m.text.value_or(QString()); },
            [](const TextAnnotation &m) { return m.text; },
        },
        annotation);
}

} // namespace orvik
