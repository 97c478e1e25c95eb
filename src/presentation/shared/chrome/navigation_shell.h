#pragma once

#include "core/async/stream.h"
#include "domain/access/surface_catalog.h"
#include "presentation/shared/chrome/shell_widgets.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace orvik {

class AccountMenuButton;
class AppLocalizations;

// The dark side rail of a wide window: brand block, destinations, sync pill and bell, user chip.
class RudodazaNavRail : public QWidget {
public:
    struct Args {
        QList<RudodazaNavDestination> destinations;
        int selectedIndex = -1;
        std::function<void(const QString &route)> onNavigate;
        std::function<void()> onAlerts; // none: no bell
        QString clinicName;
        QString userName;
        QString roleLabel;
        std::function<void()> onSettings;
        std::function<void()> onLogOut; // none: no "Log out" in the account menu
    };
    explicit RudodazaNavRail(Args args, QWidget *parent = nullptr);

    static constexpr int kWidth = 218;
    // The destination items, in order.
    QList<QAbstractButton *> items() const { return items_; }
    AlertBellSemantics *bell() const { return bell_; }
    ShellSyncPill *syncPill() const { return pill_; }
    AccountMenuButton *accountButton() const { return account_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QAbstractButton *> items_;
    AlertBellSemantics *bell_ = nullptr;
    ShellSyncPill *pill_ = nullptr;
    AccountMenuButton *account_ = nullptr;
    std::unique_ptr<AlertCountWatch> alerts_;
};

class ShellBookTab;

// The bottom tab bar of a narrow window: up to four tabs around the raised "Book" button. The Book button is
// a child of the given frame (the bar would clip it) and stands over the bar's middle place.
class RudodazaTabBar : public QWidget {
public:
    struct Args {
        int selectedSlot = -1;
        std::function<void(int slot)> onSelect;
        std::function<void()> onBook;
        QWidget *frame = nullptr; // the Book button's parent; the bar's parent when none
    };
    explicit RudodazaTabBar(Args args, QWidget *parent = nullptr);
    ~RudodazaTabBar() override;

    static constexpr int kHeight = 78;
    // The slots in the order shown (2 for "Book").
    QList<int> shownSlots() const { return shown_; }
    QAbstractButton *tab(int slot) const;
    ShellBookTab *bookTab() const { return book_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void placeBook();

    Args args_;
    QList<int> shown_;
    QList<QAbstractButton *> tabs_;
    QWidget *bookPlace_ = nullptr;
    QPointer<ShellBookTab> book_;
    Subscription access_;
};

// The raised "Book" button: one node for assistive technology, disabled with the refusal as its hint when
// booking is refused; a tap still runs the action (the gate explains the refusal).
class ShellBookTab : public QAbstractButton, public ShellAccessibleSource {
public:
    explicit ShellBookTab(QWidget *parent = nullptr);
    bool allowed() const { return allowed_; }
    void refresh();

    QString accessibleLabel() const override;
    QString accessibleHint() const override;
    bool accessibleEnabled() const override { return allowed_; }
    void accessiblePress() override { click(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool allowed_ = true;
    QString hint_;
};

// The narrow top bar of the home page: brand mark, title, sync button, search, bell, account menu.
class RudodazaTopBar : public QWidget {
public:
    struct Args {
        QString title;
        std::function<void()> onSearch;
        std::function<void()> onAlerts; // none: no bell
        int alertCount = 0;
        std::function<void()> onSettings;
        std::function<void()> onLogOut;
    };
    explicit RudodazaTopBar(Args args, QWidget *parent = nullptr);
    static constexpr int kHeight = 64;
    ShellRoundButton *bellButton() const { return bellButton_; }
    AlertBellSemantics *bell() const { return bell_; }
    ShellSyncButton *syncButton() const { return sync_; }
    AccountMenuButton *accountButton() const { return account_; }

private:
    ShellRoundButton *bellButton_ = nullptr;
    AlertBellSemantics *bell_ = nullptr;
    ShellSyncButton *sync_ = nullptr;
    AccountMenuButton *account_ = nullptr;
};

// The frame of every main screen: the side rail and a page header from a window width of 1000, else an app
// bar and the bottom tab bar. Redrawn on every change of the member's rights (it keeps no copy of them);
// Ctrl+K and Meta+K open the command palette; the frame takes the focus when shown.
class RudodazaScaffold : public QWidget {
public:
    struct Args {
        QWidget *body = nullptr; // required
        QString title;
        // the title in the language in force, read at every rebuild (a change of language rebuilds): over title
        std::function<QString(const AppLocalizations &)> titleFor;
        QString compactTitle; // instead of the title in the narrow app bar
        QString location; // empty: the router's current location
        QList<QWidget *> actions;
        QWidget *floatingAction = nullptr;
        std::function<void()> onBook; // none: open "/schedule/new"
    };
    explicit RudodazaScaffold(Args args, QWidget *parent = nullptr);
    ~RudodazaScaffold() override;

    static bool isWide(const QWidget *context);
    bool wide() const { return wide_; }
    QString currentLocation() const;
    RudodazaNavRail *rail() const { return rail_; }
    RudodazaTabBar *tabBar() const { return tabBar_; }
    QWidget *appBar() const { return appBar_; }
    QWidget *body() const { return args_.body; }
    // The book action the "Book" tab runs (through the booking gate).
    void book();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QString title() const;
    QWidget *buildWide();
    QWidget *buildNarrow();
    QWidget *bannered(QWidget *parent);
    void navigate(const QString &route);
    void open(const QString &route);
    void placeFloatingAction();

    Args args_;
    bool wide_ = false;
    bool built_ = false;
    QWidget *content_ = nullptr;
    RudodazaNavRail *rail_ = nullptr;
    RudodazaTabBar *tabBar_ = nullptr;
    QWidget *appBar_ = nullptr;
    Subscription access_;
    std::unique_ptr<AlertCountWatch> alerts_;
};

// The rail of a main screen at the location: the member's destinations, the session's clinic, user and role,
// the bell when the member may see alerts, settings opened above the page, and no log-out.
RudodazaNavRail::Args shellRailArgs(QWidget *context, const QString &location);
// Navigating replaces the current location; opening places the page above the current one.
void shellNavigate(QWidget *context, const QString &route);
void shellOpen(QWidget *context, const QString &route);
// The router's current location, "/home" when there is none.
QString shellLocation(const QWidget *context);

} // namespace orvik
