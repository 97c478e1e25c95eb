#include "presentation/shared/images/image_pick_controls.h"

#include "presentation/shared/images/r2_image.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace orvik {

namespace {

constexpr int kPickCorner = 12;
constexpr int kPickCloseIcon = 16;
constexpr int kPickZoneIcon = 28;
constexpr int kPickZoneGap = 4;
constexpr double kPickZoneBorder = 1.5;
constexpr double kPickZoneBorderOpacity = 0.6;

// The round remove button of a chip.
class PickRemoveButton : public QAbstractButton {
public:
    explicit PickRemoveButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(ImagePickChip::kRemoveSide, ImagePickChip::kRemoveSide);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c.danger);
        p.drawRoundedRect(rect(), width() / 2.0, height() / 2.0);
        const QRect glyph((width() - kPickCloseIcon) / 2, (height() - kPickCloseIcon) / 2, kPickCloseIcon,
                          kPickCloseIcon);
        MaterialIcon{QStringLiteral("close")}.icon(c.onDanger, kPickCloseIcon).paint(&p, glyph);
    }
};

} // namespace

ImagePickChip::ImagePickChip(const QString &path, std::function<void()> onRemove, int side, QWidget *parent)
    : QWidget(parent), side_(side)
{
    setObjectName(QStringLiteral("imagePickChip"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        picture_ = decodeBoundedImage(file.readAll());
    // room for the button's overhang above and beside the thumbnail
    setFixedSize(side + kOverhang, side + kOverhang);
    remove_ = new PickRemoveButton(this);
    remove_->setObjectName(QStringLiteral("imagePickChip:remove"));
    connect(remove_, &QAbstractButton::clicked, this, [onRemove] {
        if (onRemove)
            onRemove();
    });
    // absolute coordinates: Qt would mirror a leading-edge position in a right-to-left page
    const QRect thumb = thumbnailRect();
    remove_->move(thumb.right() + 1 + kOverhang - kRemoveSide, thumb.top() - kOverhang);
}

QRect ImagePickChip::thumbnailRect() const
{
    return QRect(0, kOverhang, side_, side_);
}

QSize ImagePickChip::sizeHint() const
{
    return QSize(side_ + kOverhang, side_ + kOverhang);
}

void ImagePickChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect thumb = thumbnailRect();
    QPainterPath clip;
    clip.addRoundedRect(thumb, kPickCorner, kPickCorner);
    p.setClipPath(clip);
    if (picture_.isNull()) {
        p.fillRect(thumb, Theme::mc(this).surfaceSunken);
        return;
    }
    // the centre of the picture, cropped to fill the square
    QSize drawn = picture_.size();
    drawn.scale(thumb.size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(thumb.left() + (thumb.width() - drawn.width()) / 2,
                       thumb.top() + (thumb.height() - drawn.height()) / 2, drawn.width(), drawn.height());
    p.drawImage(target, picture_);
}

ImagePickZone::ImagePickZone(std::function<void()> onTap, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("imagePickZone"));
    setText(label);
    setAccessibleName(label);
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onTap] {
        if (onTap)
            onTap();
    });
}

void ImagePickZone::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(kPickZoneBorder / 2, kPickZoneBorder / 2, -kPickZoneBorder / 2,
                                                 -kPickZoneBorder / 2);
    QColor edge = c.border;
    edge.setAlphaF(edge.alphaF() * kPickZoneBorderOpacity);
    p.setPen(QPen(edge, kPickZoneBorder));
    p.setBrush(isDown() ? c.hover : c.surface);
    p.drawRoundedRect(frame, kPickCorner, kPickCorner);

    const QFont font = Theme::font(this, Theme::mt(this).eyebrow, text());
    const QFontMetrics metrics(font);
    const int textHeight = metrics.height();
    const int top = (height() - (kPickZoneIcon + kPickZoneGap + textHeight)) / 2;
    const QRect glyph((width() - kPickZoneIcon) / 2, top, kPickZoneIcon, kPickZoneIcon);
    MaterialIcon{QStringLiteral("add_photo_alternate"), AppFonts::IconStyle::outlined}
        .icon(c.inkSoft, kPickZoneIcon)
        .paint(&p, glyph);
    p.setFont(font);
    p.setPen(c.inkSoft);
    const QRect line(2, top + kPickZoneIcon + kPickZoneGap, width() - 4, textHeight);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
               metrics.elidedText(text(), Qt::ElideRight, line.width()));
}

} // namespace orvik
