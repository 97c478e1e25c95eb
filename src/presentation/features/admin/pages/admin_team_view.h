#pragma once

#include "core/async/clock.h"
#include "core/async/stream.h"
#include "presentation/features/admin/bloc/admin_team_cubit.h"
#include "presentation/features/admin/rules/team_rules.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace orvik {

class ErrorView;
class ShareSheet;
class TeamInviteCard;
class TeamMemberCard;

// What the team tab reads and calls besides its holder; the application fills it, tests give fakes.
struct AdminTeamViewActions {
    // A new holder for every view.
    std::function<std::shared_ptr<AdminTeamCubit>()> makeHolder;
    // The signed-in user now.
    std::function<TeamViewer()> viewer;
    std::function<bool(const QString &surfaceId)> canSee;
    // Fires when the signed-in member's session (role, rights) changes.
    std::function<Stream<int>()> sessionRevision;
    std::function<QString()> clinicName;
    std::function<QString(const QString &phone)> isolatedPhone;
    // After a transfer: reloads the session (at most 10 s, failures ignored) and bumps its revision.
    std::function<QCoro::Task<>()> adoptTransfer;
    std::function<void(const QString &location)> push;
    std::function<void(const QString &location)> go;
    std::shared_ptr<ShareSheet> share;
    Clock *clock = nullptr;
};

// The Team tab of the administration: the members as cards, the open invitations under them, the invitation
// flow and every member action of the team rules, each run through the holder with its outcome as a notice.
class AdminTeamView : public QWidget {
public:
    explicit AdminTeamView(AdminTeamViewActions actions, QWidget *parent = nullptr);
    ~AdminTeamView() override;

    AdminTeamCubit *holder() const { return holder_; }
    TeamMemberCard *cardOf(const QString &memberId) const;
    TeamInviteCard *inviteCardOf(const QString &invitationId) const;
    // The member ids in the order the cards stand.
    QStringList memberOrder() const;
    QPushButton *inviteButton() const { return invite_; }
    QPushButton *rolesButton() const { return roles_; }
    // 0 loading, 1 failed, 2 roster.
    int page() const;

    // The intents, as the buttons and menus run them.
    QCoro::Task<> runAction(QString memberId, TeamAction action);
    QCoro::Task<> invite();
    QCoro::Task<> revoke(QString invitationId);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void retranslate();
    TeamViewer viewer() const;
    // Runs the action and reports its outcome; true on success.
    QCoro::Task<bool> runGuarded(std::function<QCoro::Task<>()> action, QString success,
                                 std::function<QString(const TeamTexts &, const QString &)> refusal);
    QCoro::Task<> showTransfer(ClinicMember member);
    QCoro::Task<> resetPassword(ClinicMember member);
    void notice(const QString &text, bool failure);

    AdminTeamViewActions actions_;
    std::shared_ptr<AdminTeamCubit> owned_;
    AdminTeamCubit *holder_ = nullptr;
    Subscription revision_;
    QStackedLayout *stack_ = nullptr;
    ErrorView *failed_ = nullptr;
    QPushButton *invite_ = nullptr;
    QPushButton *roles_ = nullptr;
    QLabel *membersHeader_ = nullptr;
    QWidget *rosterNote_ = nullptr;
    QLabel *rosterNoteText_ = nullptr;
    QPushButton *rosterNoteRetry_ = nullptr;
    QVBoxLayout *membersColumn_ = nullptr;
    QLabel *pendingHeader_ = nullptr;
    QLabel *pendingStale_ = nullptr;
    QVBoxLayout *pendingColumn_ = nullptr;
    QHash<QString, TeamMemberCard *> cards_;
    QHash<QString, TeamInviteCard *> inviteCards_;
};

} // namespace orvik
