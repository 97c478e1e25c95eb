#include "presentation/shared/splash_screen.h"

#include "core/theme/rudodaza_text.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QPainter>

namespace orvik {

namespace {

const QString kSplashMarkPath = QStringLiteral(":/orvik/brand/orvik_mark.png");

QImage splashSilhouette(const QString &path)
{
    QImage source(path);
    if (source.isNull())
        return {};
    QImage out(SplashScreen::kMarkSize, SplashScreen::kMarkSize, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(out.rect(), source);
    // keep the mark's shape, fill it with the ink
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), QColor::fromRgba(SplashScreen::kInk));
    return out;
}

} // namespace

SplashScreen::SplashScreen(QWidget *parent) : SplashScreen(QStringLiteral("Orvik"), parent)
{
}

SplashScreen::SplashScreen(const QString &title, QWidget *parent)
    : QWidget(parent), title_(title), mark_(splashSilhouette(kSplashMarkPath))
{
    setObjectName(QStringLiteral("splashScreen"));
    // the ground before anything else is painted
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(kGround));
    setPalette(ground);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont SplashScreen::titleFont() const
{
    const bool persian = locale().language() == QLocale::Persian;
    return RudodazaText::build(persian).wordmark.font(Theme::textScale(this), title_);
}

QRect SplashScreen::markRect() const
{
    const int side = mark_.isNull() ? kFallbackIconSize : kMarkSize;
    const int titleHeight = title_.isEmpty() ? 0 : kTitleGap + QFontMetrics(titleFont()).height();
    const int top = (height() - side - titleHeight) / 2;
    return QRect((width() - side) / 2, top, side, side);
}

QRect SplashScreen::titleRect() const
{
    if (title_.isEmpty())
        return {};
    const QRect mark = markRect();
    return QRect(0, mark.bottom() + 1 + kTitleGap, width(), QFontMetrics(titleFont()).height());
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), QColor::fromRgba(kGround));
    const QColor ink = QColor::fromRgba(kInk);
    const QRect mark = markRect();
    if (!mark_.isNull()) {
        p.drawImage(mark, mark_);
    } else {
        const MaterialIcon hospital{QStringLiteral("local_hospital"), AppFonts::IconStyle::round};
        p.setFont(hospital.font(kFallbackIconSize));
        p.setPen(ink);
        p.drawText(mark, Qt::AlignCenter, hospital.glyph());
    }
    if (!title_.isEmpty()) {
        p.setFont(titleFont());
        p.setPen(ink);
        p.drawText(titleRect(), Qt::AlignHCenter | Qt::AlignTop, title_);
    }
}

} // namespace orvik
