#pragma once

#include "core/theme/rudodaza_colors.h"
#include "presentation/shared/theme/material_icon.h"

#include <QList>
#include <QString>
#include <QToolButton>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QMenu;

namespace orvik {

class AppLocalizations;

enum class AccountAction { settings, logOut };

struct AccountMenuItem {
    AccountAction action;
    MaterialIcon icon;
    QString label;
};

// "Settings", then "Log out" only when it is offered.
QList<AccountMenuItem> accountMenuItems(const AppLocalizations &l10n, bool offerLogOut);

// Runs the chosen item: settings runs onSettings; a log-out asks first (always, even with everything
// synced) and runs onLogOut only on yes. Without onLogOut a log-out does nothing.
QCoro::Task<> runAccountAction(QWidget *context, AccountAction action, std::function<void()> onLogOut,
                               std::function<void()> onSettings);

// The account menu: a button whose menu lists accountMenuItems (48 px rows) and runs the chosen one.
class AccountMenuButton : public QToolButton {
    Q_OBJECT
public:
    struct Args {
        std::function<void()> onSettings; // required
        std::function<void()> onLogOut; // none: no "Log out" item
        MaterialIcon icon{QStringLiteral("account_circle"), AppFonts::IconStyle::outlined};
        std::optional<int> iconSize;
        std::optional<QColor> iconColor;
        // an ink of the palette in force, read again at every change of the theme (over iconColor)
        QColor RudodazaColors::*iconInk = nullptr;
        QString tooltip; // empty: "Profile"
        QWidget *face = nullptr; // drawn instead of the icon; the button owns it
    };
    explicit AccountMenuButton(Args args, QWidget *parent = nullptr);

    bool offersLogOut() const { return bool(args_.onLogOut); }
    // Opens the menu (as a click does); the menu closes itself after a choice.
    QMenu *openMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();

    Args args_;
};

inline constexpr int kAccountMenuItemHeight = 48;

} // namespace orvik
