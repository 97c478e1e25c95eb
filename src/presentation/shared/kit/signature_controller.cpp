#include "presentation/shared/kit/signature_controller.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPromise>
#include <QThreadPool>

#include <qcorofuture.h>

#include <cmath>
#include <memory>

namespace orvik {

namespace {

QPainterPath smoothPath(const SignatureStroke &stroke)
{
    QPainterPath path(stroke.first());
    for (int i = 1; i < stroke.size(); ++i) {
        const QPointF &control = stroke.at(i - 1);
        path.quadTo(control, (control + stroke.at(i)) / 2.0);
    }
    path.lineTo(stroke.last());
    return path;
}

std::optional<QByteArray> encode(const QList<SignatureStroke> &strokes, QSizeF size)
{
    const QSize pixels(static_cast<int>(std::lround(size.width() * 2)), static_cast<int>(std::lround(size.height() * 2)));
    if (pixels.isEmpty())
        return std::nullopt;
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        paintSignatureStrokes(painter, strokes);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

void paintSignatureStrokes(QPainter &painter, const QList<SignatureStroke> &strokes)
{
    painter.save();
    painter.setPen(QPen(QColor(0xFF000000u), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const SignatureStroke &stroke : strokes) {
        if (stroke.isEmpty())
            continue;
        if (stroke.size() == 1)
            painter.drawPoint(stroke.first());
        else
            painter.drawPath(smoothPath(stroke));
    }
    painter.restore();
}

SignatureController::SignatureController(QObject *parent) : QObject(parent)
{
}

void SignatureController::startStroke(QPointF point)
{
    strokes_.append(SignatureStroke{point});
    emit changed();
}

void SignatureController::appendPoint(QPointF point)
{
    if (strokes_.isEmpty())
        return;
    strokes_.last().append(point);
    emit changed();
}

void SignatureController::undo()
{
    if (strokes_.isEmpty())
        return;
    strokes_.removeLast();
    emit changed();
}

void SignatureController::clear()
{
    strokes_.clear();
    emit changed();
}

QCoro::Task<std::optional<QByteArray>> SignatureController::exportPng() const
{
    if (isEmpty())
        co_return std::nullopt;
    // copies taken now: what is drawn while the worker encodes stays out of this export
    const QList<SignatureStroke> strokes = strokes_;
    const QSizeF size = padSize_;
    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    QFuture<std::optional<QByteArray>> future = promise->future();
    QThreadPool::globalInstance()->start([promise, strokes, size] {
        promise->start();
        promise->addResult(encode(strokes, size));
        promise->finish();
    });
    co_await future;
    co_return future.result();
}

} // namespace orvik
