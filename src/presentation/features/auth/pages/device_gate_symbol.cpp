#include "presentation/features/auth/pages/device_gate_symbol.h"

#include "presentation/shared/theme/material_icon.h"

#include "core/theme/theme_tokens.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

GateSymbolView::GateSymbolView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(tokens::size::thumbnail, tokens::size::thumbnail);
}

void GateSymbolView::setSymbol(GateSymbol symbol)
{
    symbol_ = symbol;
    update();
}

void GateSymbolView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = tokens::size::thumbnail / tokens::glyph::grid;
    p.scale(s, s);
    const QColor colour = symbol_ == GateSymbol::devices ? palette().color(QPalette::Highlight) : gateWarningColor();
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (symbol_) {
    case GateSymbol::devices:
        // a monitor on its stand with a phone in front of it
        p.drawRoundedRect(QRectF(2, 4, 15, 10), tokens::glyph::corner, tokens::glyph::corner);
        p.drawLine(QPointF(7, 18), QPointF(12, 18));
        p.drawLine(QPointF(9.5, 14), QPointF(9.5, 18));
        p.setBrush(palette().color(QPalette::Base));
        p.drawRoundedRect(QRectF(15, 8, 7, 12), tokens::glyph::corner, tokens::glyph::corner);
        p.drawPoint(QPointF(18.5, 17.5));
        break;
    case GateSymbol::shieldCross: {
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(20, 5.5);
        shield.lineTo(20, 11);
        shield.cubicTo(20, 16, 16.5, 19.5, 12, 21.5);
        shield.cubicTo(7.5, 19.5, 4, 16, 4, 11);
        shield.lineTo(4, 5.5);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 9.5), QPointF(9.5, 14.5));
        break;
    }
    case GateSymbol::warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 3);
        triangle.lineTo(22, 20.5);
        triangle.lineTo(2, 20.5);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(12, 17.3));
        break;
    }
    }
}

QIcon gateButtonIcon(GateButtonGlyph glyph, const QColor &colour, int size)
{
    const MaterialIcon icon{glyph == GateButtonGlyph::refresh ? QStringLiteral("refresh") : QStringLiteral("logout"),
                            AppFonts::IconStyle::regular, glyph == GateButtonGlyph::logOut};
    return icon.icon(colour, size);
}

QColor gateWarningColor()
{
    return Theme::mc(nullptr).accentDeep;
}

QColor gateSecondaryText(const QPalette &p)
{
    const QColor text = p.color(QPalette::Text);
    const QColor back = p.color(QPalette::Base);
    return QColor::fromRgbF(text.redF() * 0.72 + back.redF() * 0.28, text.greenF() * 0.72 + back.greenF() * 0.28,
                            text.blueF() * 0.72 + back.blueF() * 0.28);
}

void tintLabel(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    // on the card (a Base background) a label draws with Text rather than WindowText
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    label->setPalette(p);
}

QLabel *gateCardLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

GateCard buildGateCard(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    GateCard card;
    card.frame = new RudodazaAuthScaffold(page);
    layout->addWidget(card.frame);
    card.column = card.frame->content(true);
    card.column->setContentsMargins(tokens::space::xl, tokens::space::xl, tokens::space::xl, tokens::space::xl);
    card.column->setSpacing(0);
    card.card = card.column->parentWidget();
    return card;
}

QPushButton *addLogOutButton(const GateCard &card, QWidget *page, std::function<void(QWidget *)> signOut)
{
    auto *button = new QPushButton(card.card);
    button->setObjectName(QStringLiteral("logOutButton"));
    button->setMinimumHeight(tokens::size::control);
    card.column->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, page, [page, signOut = std::move(signOut)] {
        if (signOut)
            signOut(page);
    });
    return button;
}

} // namespace orvik
