#pragma once

#include "core/theme/rudodaza_colors.h"
#include "presentation/features/admin/bloc/admin_team_cubit.h"
#include "presentation/features/admin/rules/team_rules.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace orvik {

class DirectedText;
class IconView;
class RudodazaInitialsAvatar;
class SpinnerView;
class WrapLayout;

// A small rounded pill: a badge (the brand tint when highlighted, else the sunken surface) or a tag
// outlined in its colour at half opacity with its text in that colour.
class TeamPill : public QWidget {
public:
    enum class Kind { badge, tag };
    TeamPill(Kind kind, QWidget *parent = nullptr);
    void setBadge(const QString &text, bool highlighted);
    void setTag(const QString &text, QColor RudodazaColors::*ink);
    QString text() const { return text_; }
    bool highlighted() const { return highlighted_; }
    QColor ink() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Kind kind_;
    QString text_;
    bool highlighted_ = false;
    QColor RudodazaColors::*ink_ = nullptr;
};

// One member of the roster as a card: initials, label with the role badges, the tags of links and status,
// the last check-in, and the action menu (a shield when nothing may be done, a spinner while an action runs).
class TeamMemberCard : public QWidget {
public:
    using OnAction = std::function<void(const QString &memberId, TeamAction action)>;
    TeamMemberCard(OnAction onAction, QWidget *parent = nullptr);
    void render(const ClinicMember &member, const AdminTeamState &state, const TeamViewer &viewer);

    QString memberId() const { return member_.id; }
    QString label() const;
    // The texts of the badges and tags as shown, in order.
    QStringList badges() const;
    QStringList tags() const;
    QString lastSeenText() const;
    bool struckThrough() const;
    bool busyShown() const;
    bool shieldShown() const;
    QString shieldTooltip() const;
    QToolButton *menuButton() const { return menu_; }
    const QList<TeamAction> &actions() const { return actions_; }
    // Opens the menu as a tap would; the menu it opened.
    class QMenu *openMenu();

private:
    OnAction onAction_;
    ClinicMember member_;
    QList<TeamAction> actions_;
    RudodazaInitialsAvatar *avatar_ = nullptr;
    DirectedText *title_ = nullptr;
    QList<TeamPill *> badges_;
    WrapLayout *tagsLayout_ = nullptr;
    QList<TeamPill *> tags_;
    QLabel *lastSeen_ = nullptr;
    QStackedLayout *trailing_ = nullptr;
    QToolButton *menu_ = nullptr;
    IconView *shield_ = nullptr;
    SpinnerView *spinner_ = nullptr;
};

// One open invitation: its label, role, phone and expiry, and Revoke when the viewer may revoke it.
class TeamInviteCard : public QWidget {
public:
    // The phone written for display inside a left-to-right isolate.
    using PhoneText = std::function<QString(const QString &phone)>;
    TeamInviteCard(std::function<void(const QString &invitationId)> onRevoke, PhoneText isolatedPhone,
                   QWidget *parent = nullptr);
    void render(const PendingInvitation &invitation, const AdminTeamState &state, bool mayRevoke,
                const QDateTime &now);
    QString invitationId() const { return invitation_.id; }
    QString title() const;
    QString subtitle() const;
    bool expiredShown() const { return expired_; }
    QWidget *revokeButton() const { return revoke_; }
    bool busyShown() const;

private:
    std::function<void(const QString &)> onRevoke_;
    PhoneText isolatedPhone_;
    PendingInvitation invitation_;
    bool expired_ = false;
    DirectedText *title_ = nullptr;
    QLabel *subtitle_ = nullptr;
    QStackedLayout *trailing_ = nullptr;
    QWidget *revoke_ = nullptr;
    SpinnerView *spinner_ = nullptr;
};

// The text of a menu entry.
QString teamActionText(const TeamTexts &texts, TeamAction action, const ClinicMember &member);

} // namespace orvik
