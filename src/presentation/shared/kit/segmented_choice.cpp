#include "presentation/shared/kit/segmented_choice.h"

#include "core/theme/theme_tokens.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace orvik {

// One painted segment: it draws its own part of the shared outline, its rounded ends at the outer edges.
class SegmentedChoice::Segment : public QAbstractButton {
public:
    Segment(bool first, QWidget *parent) : QAbstractButton(parent), first_(first)
    {
        setCheckable(true);
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setLast(bool last)
    {
        last_ = last;
        update();
    }
    void setGlyph(const MaterialIcon &glyph)
    {
        glyph_ = glyph;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFont font = Theme::font(this, Theme::mt(this).button, text());
        const int glyph = glyph_ ? tokens::size::iconXs + tokens::space::xxs : 0;
        return QSize(QFontMetrics(font).horizontalAdvance(text()) + glyph + 2 * tokens::space::lg,
                     tokens::size::segment);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // the reading start and end of the whole control, in screen terms
        const bool roundLeft = rtl ? last_ : first_;
        const bool roundRight = rtl ? first_ : last_;
        const double r = tokens::radius::sm;
        const double half = tokens::size::hairline / 2.0;
        QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
        // neighbours share one line: every segment but the one at the screen's right draws no right edge of its own
        if (!roundRight)
            box.setRight(box.right() + half + half);
        QPainterPath path;
        path.moveTo(box.left() + (roundLeft ? r : 0), box.top());
        path.lineTo(box.right() - (roundRight ? r : 0), box.top());
        if (roundRight)
            path.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
        path.lineTo(box.right(), box.bottom() - (roundRight ? r : 0));
        if (roundRight)
            path.quadTo(box.bottomRight(), QPointF(box.right() - r, box.bottom()));
        path.lineTo(box.left() + (roundLeft ? r : 0), box.bottom());
        if (roundLeft)
            path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - r));
        path.lineTo(box.left(), box.top() + (roundLeft ? r : 0));
        if (roundLeft)
            path.quadTo(box.topLeft(), QPointF(box.left() + r, box.top()));
        path.closeSubpath();
        const bool on = isChecked();
        p.setPen(QPen(on ? c.brand : c.borderStrong, tokens::size::hairline));
        p.setBrush(on ? c.brand : c.surface);
        p.drawPath(path);
        if (hasFocus()) {
            p.setPen(QPen(on ? c.onBrand : c.brand, 2 * tokens::size::hairline));
            p.setBrush(Qt::NoBrush);
            const double inset = tokens::space::micro;
            p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), r / 2, r / 2);
        }
        QColor ink = on ? c.onBrand : c.ink;
        if (!isEnabled())
            ink = c.inkFaint;
        p.setPen(ink);
        const QFont font = Theme::font(this, Theme::mt(this).button, text());
        p.setFont(font);
        if (!glyph_) {
            p.drawText(rect().adjusted(tokens::space::xs, 0, -tokens::space::xs, 0), Qt::AlignCenter, text());
            return;
        }
        // the glyph and the label as one group in the middle, the glyph at the reading start
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        const int glyph = tokens::size::iconXs;
        const int group = glyph + tokens::space::xxs + textWidth;
        const int left = (width() - group) / 2;
        const int glyphLeft = rtl ? left + textWidth + tokens::space::xxs : left;
        const int textLeft = rtl ? left : left + glyph + tokens::space::xxs;
        p.setFont(glyph_->font(glyph));
        p.drawText(QRect(glyphLeft, 0, glyph, height()), Qt::AlignCenter, glyph_->glyph());
        p.setFont(font);
        p.drawText(QRect(textLeft, 0, textWidth + 1, height()), Qt::AlignCenter, text());
    }

private:
    std::optional<MaterialIcon> glyph_;
    bool first_;
    bool last_ = true;
};

SegmentedChoice::SegmentedChoice(QWidget *parent) : QWidget(parent)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedChoice::addSegment(const QString &value, const QString &label)
{
    if (!segments_.isEmpty())
        segments_.last()->setLast(false);
    auto *segment = new Segment(segments_.isEmpty(), this);
    segment->setObjectName(value);
    segment->setText(label);
    segment->installEventFilter(this);
    const int index = int(segments_.size());
    connect(segment, &QAbstractButton::clicked, this, [this, index] { choose(index); });
    segments_ << segment;
    values_ << value;
    row_->addWidget(segment, 1);
    // only the selected segment is a Tab stop; the arrows move within
    for (Segment *s : std::as_const(segments_))
        s->setFocusPolicy(s->isChecked() || segments_.size() == 1 ? Qt::StrongFocus : Qt::ClickFocus);
}

void SegmentedChoice::setLabel(const QString &value, const QString &label)
{
    if (QAbstractButton *s = segment(value)) {
        s->setText(label);
        s->setAccessibleName(label);
        s->updateGeometry();
    }
}

void SegmentedChoice::setGlyph(const QString &value, const MaterialIcon &glyph)
{
    const int index = int(values_.indexOf(value));
    if (index >= 0)
        segments_.at(index)->setGlyph(glyph);
}

void SegmentedChoice::setValue(const QString &value)
{
    const int index = int(values_.indexOf(value));
    for (int i = 0; i < segments_.size(); ++i) {
        Segment *s = segments_.at(i);
        if (i == index)
            s->setChecked(true);
        s->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (index < 0) {
        // an exclusive group keeps one checked: lift the rule to clear them all
        for (Segment *s : std::as_const(segments_)) {
            s->setAutoExclusive(false);
            s->setChecked(false);
            s->setAutoExclusive(true);
        }
        if (!segments_.isEmpty())
            segments_.first()->setFocusPolicy(Qt::StrongFocus);
    }
}

QString SegmentedChoice::value() const
{
    for (int i = 0; i < segments_.size(); ++i)
        if (segments_.at(i)->isChecked())
            return values_.at(i);
    return {};
}

QAbstractButton *SegmentedChoice::segment(const QString &value) const
{
    const int index = int(values_.indexOf(value));
    return index < 0 ? nullptr : segments_.at(index);
}

void SegmentedChoice::choose(int index)
{
    if (index < 0 || index >= segments_.size())
        return;
    setValue(values_.at(index));
    emit chosen(values_.at(index));
}

bool SegmentedChoice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int at = int(segments_.indexOf(dynamic_cast<Segment *>(watched)));
        if (at >= 0 && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            // along the reading direction: Right is forward in a left-to-right page
            const bool forward = (key->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight);
            const int next = at + (forward ? 1 : -1);
            if (next >= 0 && next < segments_.size()) {
                choose(next);
                segments_.at(next)->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvik
