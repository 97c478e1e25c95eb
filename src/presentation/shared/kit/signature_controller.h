#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <optional>

#include <qcorotask.h>

class QPainter;

namespace orvik {

using SignatureStroke = QList<QPointF>;

// Draws the strokes in the pad's coordinates: black round lines 2.5 wide, a one-point stroke as a dot,
// longer strokes smoothed through the midpoints of their points.
void paintSignatureStrokes(QPainter &painter, const QList<SignatureStroke> &strokes);

// The drawing of one signature pad: its strokes as traced (points kept exactly, never thinned or
// rescaled) and the size the pad was last painted at. Owned by the screen; the pad only refers to it.
class SignatureController : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF kDefaultPadSize{600, 180};

    explicit SignatureController(QObject *parent = nullptr);

    const QList<SignatureStroke> &strokes() const { return strokes_; }
    QSizeF padSize() const { return padSize_; }
    void setPadSize(QSizeF size) { padSize_ = size; }

    void startStroke(QPointF point);
    // Nothing without a stroke to extend.
    void appendPoint(QPointF point);
    void undo();
    void clear();
    bool isEmpty() const { return strokes_.isEmpty(); }

    // A PNG of twice the pad size, white with the strokes 5 pixels wide; none when empty or when nothing
    // could be encoded. The strokes are read before the first wait: later drawing does not reach it.
    QCoro::Task<std::optional<QByteArray>> exportPng() const;

signals:
    void changed();

private:
    QList<SignatureStroke> strokes_;
    QSizeF padSize_ = kDefaultPadSize;
};

} // namespace orvik
