#include "presentation/shared/direction_safe_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

namespace orvik {

void DirectionSafeStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == CE_PushButtonLabel && painter && painter->layoutDirection() == Qt::RightToLeft) {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (button && !button->icon.isNull() && !button->text.isEmpty()) {
            painter->save();
            painter->setLayoutDirection(Qt::LeftToRight);
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void DirectionSafeStyle::install()
{
    if (dynamic_cast<DirectionSafeStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new DirectionSafeStyle);
}

} // namespace orvik
