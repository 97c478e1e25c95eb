#include "presentation/shared/kit/signature_pad.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/kit_texts.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabletEvent>
#include <QToolButton>

namespace orvik {

namespace {

QString hintText(const QWidget *pad)
{
    try {
        return KitTexts::of(pad)->signatureSignHere();
    } catch (...) {
        return QStringLiteral("Sign here");
    }
}

} // namespace

SignaturePad::SignaturePad(SignatureController *controller, int height, bool smoothing, QWidget *parent)
    : QWidget(parent), controller_(controller), smoothing_(smoothing)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    undo_ = new QToolButton(this);
    undo_->setObjectName(QStringLiteral("signatureUndo"));
    undo_->setAutoRaise(true);
    undo_->setCursor(Qt::PointingHandCursor);
    undo_->setIconSize(QSize(tokens::size::iconSm, tokens::size::iconSm));
    connect(undo_, &QToolButton::clicked, this, [this] {
        if (controller_)
            controller_->undo();
    });
    if (controller_)
        connect(controller_, &SignatureController::changed, this, &SignaturePad::refresh);
    changeEvent(nullptr);
    refresh();
}

bool SignaturePad::guideShown() const
{
    return !controller_ || controller_->isEmpty();
}

void SignaturePad::refresh()
{
    undo_->setVisible(!guideShown());
    placeUndo();
    update();
}

void SignaturePad::placeUndo()
{
    const QSize size(32, 32);
    const int x = layoutDirection() == Qt::RightToLeft ? 4 : width() - size.width() - 4;
    undo_->setGeometry(QRect(QPoint(x, 4), size));
}

void SignaturePad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeUndo();
}

void SignaturePad::changeEvent(QEvent *event)
{
    if (event)
        QWidget::changeEvent(event);
    if (event && event->type() != QEvent::LanguageChange && event->type() != QEvent::ParentChange
        && event->type() != QEvent::PaletteChange && event->type() != QEvent::LayoutDirectionChange
        && event->type() != QEvent::StyleChange)
        return;
    const QString hint = hintText(this);
    setAccessibleName(hint);
    QString undo = QStringLiteral("Undo");
    try {
        undo = KitTexts::of(this)->signatureUndo();
    } catch (...) {
    }
    undo_->setToolTip(undo.toHtmlEscaped());
    undo_->setAccessibleName(undo);
    undo_->setIcon(MaterialIcon{QStringLiteral("undo"), AppFonts::IconStyle::regular, true}.icon(
        Theme::mc(this).border, 18, layoutDirection()));
    placeUndo();
    update();
}

void SignaturePad::paintEvent(QPaintEvent *)
{
    if (controller_)
        controller_->setPadSize(size());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // the parent's ground outside the rounded frame
    p.fillRect(rect(), parentWidget() ? parentWidget()->palette().color(QPalette::Window) : Qt::white);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(frame, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(clip);
    p.save();
    p.setClipPath(clip);
    if (guideShown()) {
        const QFont font = Theme::font(this, Theme::mt(this).meta, hintText(this));
        const QFontMetricsF metrics(font);
        const double baseline = height() - 20 - metrics.descent();
        const double lineY = height() - 20 - metrics.height() - 4;
        p.setPen(QPen(QColor(0, 0, 0, qRound(255 * 0.18)), 1));
        p.drawLine(QPointF(24, lineY), QPointF(width() - 24, lineY));
        p.setFont(font);
        p.setPen(QColor(0, 0, 0, qRound(255 * 0.35)));
        const QString hint = hintText(this);
        const double w = metrics.horizontalAdvance(hint);
        const double x = layoutDirection() == Qt::RightToLeft ? width() - 24 - w : 24;
        p.drawText(QPointF(x, baseline), hint);
    }
    if (controller_) {
        if (smoothing_) {
            paintSignatureStrokes(p, controller_->strokes());
        } else {
            p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (const SignatureStroke &stroke : controller_->strokes())
                stroke.size() == 1 ? p.drawPoint(stroke.first()) : p.drawPolyline(stroke.data(), stroke.size());
        }
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::mc(this).border, tokens::size::hairline));
    p.drawRoundedRect(frame, tokens::radius::lg, tokens::radius::lg);
}

void SignaturePad::mousePressEvent(QMouseEvent *event)
{
    // the stroke starts where the pointer went down, with no movement threshold
    if (event->button() != Qt::LeftButton || !controller_)
        return QWidget::mousePressEvent(event);
    drawing_ = true;
    controller_->startStroke(event->position());
    event->accept();
}

void SignaturePad::mouseMoveEvent(QMouseEvent *event)
{
    if (!drawing_ || !controller_)
        return QWidget::mouseMoveEvent(event);
    controller_->appendPoint(event->position());
    event->accept();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent *event)
{
    drawing_ = false;
    event->accept();
}

void SignaturePad::tabletEvent(QTabletEvent *event)
{
    if (!controller_)
        return;
    switch (event->type()) {
    case QEvent::TabletPress:
        drawing_ = true;
        controller_->startStroke(event->position());
        break;
    case QEvent::TabletMove:
        if (drawing_)
            controller_->appendPoint(event->position());
        break;
    case QEvent::TabletRelease: drawing_ = false; break;
    default: break;
    }
    event->accept();
}

} // namespace orvik
