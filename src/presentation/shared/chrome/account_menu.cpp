#include "presentation/shared/chrome/account_menu.h"

#include "core/async/fire_and_forget.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/sign_out.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace orvik {

namespace {

constexpr int kAccountMenuIconSize = 18;
constexpr int kAccountMenuIconGap = 10;
constexpr int kAccountMenuDefaultIcon = 22;

QString accountMenuSheet(const RudodazaColors &colours)
{
    // the row height and the icon's gap; the style sheet carries the rest of the look
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 4px 0; }"
                          "QMenu::item { min-height: %3px; max-height: %3px; padding: 0 20px 0 %4px; color: %5; }"
                          "QMenu::item:selected { background: %6; }"
                          "QMenu::icon { padding-left: 14px; }")
        .arg(colours.surface.name(), colours.border.name())
        .arg(kAccountMenuItemHeight)
        .arg(14 + kAccountMenuIconSize + kAccountMenuIconGap)
        .arg(colours.ink.name(), colours.surfaceSunken.name());
}

} // namespace

QList<AccountMenuItem> accountMenuItems(const AppLocalizations &l10n, bool offerLogOut)
{
    QList<AccountMenuItem> items{
        {AccountAction::settings, MaterialIcon{QStringLiteral("settings"), AppFonts::IconStyle::outlined},
         l10n.accountMenuSettings()},
    };
    if (offerLogOut)
        items.append({AccountAction::logOut, MaterialIcon{QStringLiteral("logout"), AppFonts::IconStyle::outlined},
                      l10n.accountMenuLogOut()});
    return items;
}

QCoro::Task<> runAccountAction(QWidget *context, AccountAction action, std::function<void()> onLogOut,
                               std::function<void()> onSettings)
{
    if (action == AccountAction::settings) {
        if (onSettings)
            onSettings();
        co_return;
    }
    if (!onLogOut)
        co_return;
    // asks even when every change has reached the server
    auto asked = confirmLogOut(context);
    const bool yes = co_await std::move(asked);
    if (yes)
        onLogOut();
}

AccountMenuButton::AccountMenuButton(Args args, QWidget *parent) : QToolButton(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("accountMenuButton"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { padding: 0; border: none; }"));
    if (args_.face) {
        args_.face->setParent(this);
        args_.face->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(args_.face->sizeHint());
    }
    connect(this, &QToolButton::clicked, this, [this] { openMenu(); });
    // the icon's ink and the tooltip follow the theme and the language
    Theme::follow(this, [this] { redraw(); });
}

QMenu *AccountMenuButton::openMenu()
{
    const auto l10n = AppLocalizations::of(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("accountMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(layoutDirection());
    menu->setStyleSheet(accountMenuSheet(Theme::mc(this)));
    const QColor ink = Theme::mc(this).inkSoft;
    for (const AccountMenuItem &item : accountMenuItems(*l10n, bool(args_.onLogOut))) {
        QAction *entry = menu->addAction(item.icon.icon(ink, kAccountMenuIconSize, layoutDirection()), item.label);
        entry->setData(static_cast<int>(item.action));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *entry) {
        const auto action = static_cast<AccountAction>(entry->data().toInt());
        fireAndForget(runAccountAction(this, action, args_.onLogOut, args_.onSettings),
                      QStringLiteral("AccountMenu"), QStringLiteral("account action"));
    });
    const QPoint below = mapToGlobal(layoutDirection() == Qt::RightToLeft ? rect().bottomRight() : rect().bottomLeft());
    menu->popup(below);
    return menu;
}

void AccountMenuButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    if (args_.face)
        args_.face->setGeometry(rect());
}

void AccountMenuButton::redraw()
{
    const auto l10n = AppLocalizations::of(this);
    setToolTip(!args_.tooltip.isEmpty() ? args_.tooltip : (l10n ? l10n->accountMenuProfile() : QString()));
    setAccessibleName(toolTip());
    if (args_.face)
        return;
    const int size = args_.iconSize.value_or(kAccountMenuDefaultIcon);
    setIconSize(QSize(size, size));
    const QColor ink = args_.iconInk ? Theme::mc(this).*args_.iconInk : args_.iconColor.value_or(Theme::mc(this).inkSoft);
    setIcon(args_.icon.icon(ink, size, layoutDirection()));
}

} // namespace orvik
