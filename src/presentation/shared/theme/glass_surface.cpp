#include "presentation/shared/theme/glass_surface.h"

#include "data/local/config/clinic_config.h"
#include "l10n/app_localizations.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvik {

namespace {

QVBoxLayout *wrapIn(QWidget *host, QWidget *child, QMargins insets)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(insets);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
    return layout;
}

} // namespace

GlassSurface::GlassSurface(QWidget *child, QWidget *parent, QMargins insets, std::function<void()> onTap,
                           std::optional<QColor> tint)
    : QWidget(parent), onTap_(std::move(onTap)), tint_(tint)
{
    setAttribute(Qt::WA_StyledBackground, false);
    wrapIn(this, child, insets);
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
}

QColor GlassSurface::fill() const
{
    return tint_ ? *tint_ : Theme::mc(this).surface;
}

void GlassSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::mc(this).border, 1));
    p.setBrush(fill());
    p.drawRoundedRect(box, kRadius, kRadius);
}

void GlassSurface::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (onTap_ && rect().contains(event->position().toPoint()))
        onTap_();
}

GlassSheetBody::GlassSheetBody(QWidget *content, QWidget *parent) : QWidget(parent)
{
    wrapIn(this, content, QMargins(0, kHandleTop + kHandle.height(), 0, 0));
}

QRect GlassSheetBody::handleRect() const
{
    return QRect(QPoint((width() - kHandle.width()) / 2, kHandleTop), kHandle);
}

void GlassSheetBody::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RudodazaColors &c = Theme::mc(this);
    // top corners rounded, the bottom ones square
    QPainterPath body;
    const QRectF r = rect();
    const double k = kTopRadius;
    body.moveTo(r.left(), r.bottom() + 1);
    body.lineTo(r.left(), r.top() + k);
    body.arcTo(QRectF(r.left(), r.top(), 2 * k, 2 * k), 180, -90);
    body.lineTo(r.right() + 1 - k, r.top());
    body.arcTo(QRectF(r.right() + 1 - 2 * k, r.top(), 2 * k, 2 * k), 90, -90);
    body.lineTo(r.right() + 1, r.bottom() + 1);
    body.closeSubpath();
    p.fillPath(body, c.surfaceSunken);
    QColor handle = c.inkSoft;
    handle.setAlphaF(handle.alphaF() * 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(handle);
    p.drawRoundedRect(handleRect(), 2, 2);
}

Lightbox::Lightbox(QWidget *child, QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    wrapIn(this, child, QMargins());
    rebuild();
    configChanges_ = ClinicConfig::instance().revision().changes().listen([this](const int &) { rebuild(); });
}

double Lightbox::scopedTextScale() const
{
    return Theme::textScale(parentWidget());
}

void Lightbox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void Lightbox::rebuild()
{
    const auto texts = AppLocalizations::of(this);
    const std::optional<QLocale> locale =
        texts ? std::optional<QLocale>(QLocale(texts->localeName())) : std::optional<QLocale>();
    theme_ = RudodazaTheme::lightbox(locale, ClinicConfig::instance().brandColor());
    setPalette(theme_.palette());
    setStyleSheet(theme_.styleSheet());
    update();
}

} // namespace orvik
