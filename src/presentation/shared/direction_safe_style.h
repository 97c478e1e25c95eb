#pragma once

#include <QProxyStyle>

namespace orvik {

// The application's style over the platform's. With the whole application right to left, Qt's push-button
// label aligns the text for right to left and the painter mirrors that alignment again, which puts the text
// of a button with an icon at its far edge, away from the icon. The label is drawn with a left-to-right
// painter then: the style has already placed icon and text for the button's own direction.
class DirectionSafeStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

    // Puts the style under the whole application once (the palette is set again by the caller's restyle).
    static void install();
};

} // namespace orvik
