#pragma once

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class RudodazaAuthScaffold;

// The drawn symbols of the device gate pages.
enum class GateSymbol { devices, shieldCross, warning };

// A drawn symbol of 56 px: the devices in the brand colour, the shield and the warning sign in the warning
// colour.
class GateSymbolView : public QWidget {
    Q_OBJECT
public:
    explicit GateSymbolView(QWidget *parent = nullptr);
    void setSymbol(GateSymbol symbol);
    GateSymbol symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GateSymbol symbol_ = GateSymbol::devices;
};

// The glyphs of the gate pages' buttons, in the colour given.
enum class GateButtonGlyph { refresh, logOut };
QIcon gateButtonIcon(GateButtonGlyph glyph, const QColor &colour, int size = tokens::size::iconSm);

// The design system's warning ink (accentDeep) of the theme in force.
QColor gateWarningColor();
// Body text a step quieter than the main text.
QColor gateSecondaryText(const QPalette &palette);
void tintLabel(QLabel *label, const QColor &colour);
// A centred, wrapping plain-text label for the card.
QLabel *gateCardLabel(QWidget *parent, const QString &objectName);
// The gate pages' frame on a page: the entry frame with its card, whose column the page fills and spaces
// itself (padding 20).
struct GateCard {
    RudodazaAuthScaffold *frame = nullptr;
    QWidget *card = nullptr;
    QVBoxLayout *column = nullptr;
};
GateCard buildGateCard(QWidget *page);
// The secondary "Log out" button at the foot of the card; it runs the given sign-out.
QPushButton *addLogOutButton(const GateCard &card, QWidget *page, std::function<void(QWidget *)> signOut);

} // namespace orvik
