#include "presentation/features/admin/pages/admin_team_view.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "data/datasources/remote/team_admin_call.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/admin/widgets/invite_dialogs.h"
#include "presentation/features/admin/widgets/link_dialogs.h"
#include "presentation/features/admin/widgets/team_cards.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("AdminTeam");
constexpr std::chrono::seconds kShareCodeLifetime{604800};

QLabel *sectionHeader(QWidget *parent, const QString &name)
{
    auto *label = styledLabel(parent, QString(), &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
    label->setObjectName(name);
    return label;
}

} // namespace

AdminTeamView::AdminTeamView(AdminTeamViewActions actions, QWidget *parent)
    : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("AdminTeamView"));
    if (actions_.makeHolder)
        owned_ = actions_.makeHolder();
    holder_ = owned_.get();
    stack_ = new QStackedLayout(this);

    auto *loading = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage,
                                             &RudodazaColors::brand, loading),
                             0, Qt::AlignCenter);
    stack_->addWidget(loading);

    QPointer<AdminTeamView> self(this);
    failed_ = new ErrorView(QString(), [self] {
        if (self && self->holder_)
            self->holder_->retryRoster();
    }, QString(), this);
    failed_->setObjectName(QStringLiteral("team:failed"));
    stack_->addWidget(failed_);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("team:scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget(scroll);
    auto *page = new QWidget(outer);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::xxl);
    column->setSpacing(tokens::space::md);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(tokens::space::xs);
    invite_ = new PrimaryButton(QString(), page, MaterialIcon{QStringLiteral("person_add")});
    invite_->setObjectName(QStringLiteral("team:inviteButton"));
    connect(invite_, &QPushButton::clicked, this, [this] { fireAndForget(invite(), kTag, QStringLiteral("invite")); });
    roles_ = new SecondaryButton(QString(), page, MaterialIcon{QStringLiteral("lock")});
    roles_->setObjectName(QStringLiteral("team:rolesButton"));
    connect(roles_, &QPushButton::clicked, this, [this] {
        if (actions_.push)
            actions_.push(QStringLiteral("/admin/roles"));
    });
    buttons->addWidget(invite_);
    buttons->addWidget(roles_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    membersHeader_ = sectionHeader(page, QStringLiteral("team:membersHeader"));
    column->addWidget(membersHeader_);
    rosterNote_ = new QWidget(page);
    rosterNote_->setObjectName(QStringLiteral("team:rosterNote"));
    auto *note = new QHBoxLayout(rosterNote_);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(tokens::space::xs);
    note->addWidget(new IconView(MaterialIcon{QStringLiteral("warning")}, tokens::size::iconSm, &RudodazaColors::danger,
                                 rosterNote_));
    rosterNoteText_ = styledLabel(rosterNote_, QString(), &RudodazaText::body, &RudodazaColors::danger);
    note->addWidget(rosterNoteText_, 1);
    rosterNoteRetry_ = new TextButton(QString(), rosterNote_);
    rosterNoteRetry_->setObjectName(QStringLiteral("team:rosterRetry"));
    connect(rosterNoteRetry_, &QPushButton::clicked, this, [this] {
        if (holder_)
            holder_->retryRoster();
    });
    note->addWidget(rosterNoteRetry_);
    column->addWidget(rosterNote_);
    membersColumn_ = new QVBoxLayout;
    membersColumn_->setSpacing(tokens::space::xs);
    column->addLayout(membersColumn_);

    pendingHeader_ = sectionHeader(page, QStringLiteral("team:pendingHeader"));
    column->addSpacing(tokens::space::xs);
    column->addWidget(pendingHeader_);
    pendingStale_ = styledLabel(page, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    pendingStale_->setObjectName(QStringLiteral("team:pendingStale"));
    column->addWidget(pendingStale_);
    pendingColumn_ = new QVBoxLayout;
    pendingColumn_->setSpacing(tokens::space::xs);
    column->addLayout(pendingColumn_);
    column->addStretch(1);
    new ContentWidth(outer, page, tokens::size::rosterColumn);
    scroll->setWidget(outer);
    stack_->addWidget(scroll);

    if (holder_) {
        connect(holder_, &AdminTeamCubit::stateChanged, this, [this] { render(); });
        fireAndForget(holder_->start(), kTag, QStringLiteral("start"));
    }
    if (actions_.sessionRevision)
        revision_ = actions_.sessionRevision().listen([self](int) {
            if (self)
                self->render();
        });
    retranslate();
}

AdminTeamView::~AdminTeamView()
{
    if (holder_)
        holder_->close();
}

int AdminTeamView::page() const
{
    return stack_->currentIndex();
}

TeamViewer AdminTeamView::viewer() const
{
    return actions_.viewer ? actions_.viewer() : TeamViewer{};
}

TeamMemberCard *AdminTeamView::cardOf(const QString &memberId) const
{
    return cards_.value(memberId);
}

TeamInviteCard *AdminTeamView::inviteCardOf(const QString &invitationId) const
{
    return inviteCards_.value(invitationId);
}

QStringList AdminTeamView::memberOrder() const
{
    QStringList ids;
    for (int i = 0; i < membersColumn_->count(); ++i)
        if (auto *card = dynamic_cast<TeamMemberCard *>(membersColumn_->itemAt(i)->widget()))
            ids << card->memberId();
    return ids;
}

void AdminTeamView::retranslate()
{
    const auto l10n = TeamTexts::of(this);
    invite_->setText(l10n->teamInvite());
    // a button reads a lone '&' as a shortcut marker
    roles_->setText(l10n->teamRoles().replace(QLatin1Char('&'), QStringLiteral("&&")));
    membersHeader_->setText(l10n->teamMembersHeader().toUpper());
    pendingHeader_->setText(l10n->teamPendingHeader().toUpper());
    pendingStale_->setText(l10n->teamPendingStale());
    rosterNoteText_->setText(l10n->teamLoadFailed());
    rosterNoteRetry_->setText(l10n->teamRetry());
    if (auto *message = failed_->findChild<QLabel *>())
        message->setText(l10n->teamLoadFailed());
    if (failed_->retryButton())
        failed_->retryButton()->setText(l10n->teamRetry());
    render();
}

void AdminTeamView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void AdminTeamView::render()
{
    if (!holder_)
        return;
    const AdminTeamState &state = holder_->state();
    if (state.loading) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (state.rosterFailed && state.members.isEmpty()) {
        stack_->setCurrentIndex(1);
        return;
    }
    stack_->setCurrentIndex(2);
    const TeamViewer who = viewer();
    roles_->setVisible(actions_.canSee && actions_.canSee(QStringLiteral("admin.roles")));
    rosterNote_->setVisible(state.rosterFailed);

    // cards are kept by id: only a member who arrived gets a card of its own
    QSet<QString> present;
    QPointer<AdminTeamView> self(this);
    for (int i = 0; i < state.members.size(); ++i) {
        const ClinicMember &member = state.members.at(i);
        present.insert(member.id);
        TeamMemberCard *card = cards_.value(member.id);
        if (!card) {
            card = new TeamMemberCard(
                [self](const QString &id, TeamAction action) {
                    if (self)
                        fireAndForget(self->runAction(id, action), kTag, QStringLiteral("member action"));
                },
                this);
            cards_.insert(member.id, card);
        }
        if (membersColumn_->indexOf(card) != i) {
            membersColumn_->removeWidget(card);
            membersColumn_->insertWidget(i, card);
        }
        card->render(member, state, who);
        card->show();
    }
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = cards_.erase(it);
    }

    const bool pendingShown = !state.pending.isEmpty() || state.pendingFailed;
    pendingHeader_->setVisible(pendingShown);
    pendingStale_->setVisible(state.pendingFailed);
    const QDateTime now = actions_.clock ? actions_.clock->now() : QDateTime::currentDateTimeUtc();
    QSet<QString> invites;
    for (int i = 0; i < state.pending.size(); ++i) {
        const PendingInvitation &invitation = state.pending.at(i);
        invites.insert(invitation.id);
        TeamInviteCard *card = inviteCards_.value(invitation.id);
        if (!card) {
            card = new TeamInviteCard(
                [self](const QString &id) {
                    if (self)
                        fireAndForget(self->revoke(id), kTag, QStringLiteral("revoke"));
                },
                actions_.isolatedPhone, this);
            inviteCards_.insert(invitation.id, card);
        }
        if (pendingColumn_->indexOf(card) != i) {
            pendingColumn_->removeWidget(card);
            pendingColumn_->insertWidget(i, card);
        }
        // a manager's invitation is the owner's to revoke
        const bool mayRevoke = invitation.role != UserRole::manager || who.owner;
        card->render(invitation, state, mayRevoke, now);
        card->show();
    }
    for (auto it = inviteCards_.begin(); it != inviteCards_.end();) {
        if (invites.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = inviteCards_.erase(it);
    }
}

void AdminTeamView::notice(const QString &text, bool failure)
{
    NoticeOptions options;
    if (failure)
        options.backgroundColor = Theme::mc(this).danger;
    showAppNotice(this, text, options);
}

QCoro::Task<bool> AdminTeamView::runGuarded(std::function<QCoro::Task<>()> action, QString success,
                                            std::function<QString(const TeamTexts &, const QString &)> refusal)
{
    QPointer<AdminTeamView> self(this);
    QString failure;
    try {
        auto running = action();
        co_await std::move(running);
    } catch (const MemberAdminException &e) {
        if (!self)
            co_return false;
        const auto l10n = TeamTexts::of(self);
        failure = refusal ? refusal(*l10n, e.code()) : teamErrorMessage(*l10n, e.code());
    } catch (...) {
        if (!self)
            co_return false;
        failure = TeamTexts::of(self)->teamErrorGeneric();
    }
    if (!self)
        co_return false;
    if (!failure.isEmpty()) {
        self->notice(failure, true);
        co_return false;
    }
    self->notice(success.isEmpty() ? TeamTexts::of(self)->teamDone() : success, false);
    co_return true;
}

QCoro::Task<> AdminTeamView::runAction(QString memberId, TeamAction action)
{
    if (!holder_)
        co_return;
    const std::optional<ClinicMember> found = holder_->state().memberById(memberId);
    if (!found)
        co_return;
    const ClinicMember member = *found;
    QPointer<AdminTeamView> self(this);
    QPointer<AdminTeamCubit> holder(holder_);
    const auto l10n = TeamTexts::of(this);
    const QString label = holder_->state().labelFor(*ChromeTexts::of(this), member);
    switch (action) {
    case TeamAction::editRole: {
        auto asking = RoleDialog::ask(this, member, assignableRoles(viewer()));
        const std::optional<UserRole> role = co_await std::move(asking);
        if (!self || !holder || !role || *role == member.role)
            co_return;
        const UserRole chosen = *role;
        auto running = self->runGuarded([holder, memberId, chosen] { return holder->setRole(memberId, chosen); }, {}, {});
        co_await std::move(running);
        co_return;
    }
    case TeamAction::toggleProvider: {
        const bool next = !member.isProvider;
        auto running = runGuarded([holder, memberId, next] { return holder->setProvider(memberId, next); }, {}, {});
        co_await std::move(running);
        co_return;
    }
    case TeamAction::linkProvider: {
        auto reading = holder_->loadProviders();
        co_await std::move(reading);
        if (!self || !holder)
            co_return;
        const QDateTime now = self->actions_.clock ? self->actions_.clock->now() : QDateTime::currentDateTimeUtc();
        auto asking = ProviderLinkDialog::ask(self, member, holder->state(), now);
        const std::optional<ProviderLinkChoice> choice = co_await std::move(asking);
        if (!self || !holder || !choice)
            co_return;
        const std::optional<QString> providerId = choice->providerId;
        auto running = self->runGuarded(
            [holder, memberId, providerId] { return holder->linkProvider(memberId, providerId); }, {}, {});
        co_await std::move(running);
        co_return;
    }
    case TeamAction::freeProvider: {
        auto asking = TeamConfirmDialog::ask(this, l10n->teamFreeTitle(isolatedText(label)), l10n->teamFreeBody(),
                                             l10n->teamFreeYes());
        const bool yes = co_await std::move(asking);
        if (!self || !holder || !yes)
            co_return;
        auto running =
            self->runGuarded([holder, memberId] { return holder->linkProvider(memberId, std::nullopt); }, {}, {});
        co_await std::move(running);
        co_return;
    }
    case TeamAction::linkDoctors: {
        auto asking = LinksDialog::ask(this, holder_->state(), member);
        const std::optional<QStringList> ids = co_await std::move(asking);
        if (!self || !holder || !ids)
            co_return;
        const QStringList chosen = *ids;
        auto running =
            self->runGuarded([holder, memberId, chosen] { return holder->setAssistantLinks(memberId, chosen); }, {}, {});
        co_await std::move(running);
        co_return;
    }
    case TeamAction::permissions:
    case TeamAction::myPermissions:
        if (actions_.push)
            actions_.push(QStringLiteral("/admin/team/") + memberId + QStringLiteral("/permissions"));
        co_return;
    case TeamAction::resetPassword: {
        auto resetting = resetPassword(member);
        co_await std::move(resetting);
        co_return;
    }
    case TeamAction::transferOwnership: {
        auto transferring = showTransfer(member);
        co_await std::move(transferring);
        co_return;
    }
    case TeamAction::activate: {
        auto running = runGuarded([holder, memberId] { return holder->activateMember(memberId); }, {}, {});
        co_await std::move(running);
        co_return;
    }
    case TeamAction::disable: {
        const QString note = member.role == UserRole::assistant ? l10n->teamDraftsNote() : QString();
        auto asking = TeamConfirmDialog::ask(this, l10n->teamDisableTitle(isolatedText(label)), l10n->teamDisableBody(),
                                             l10n->teamDisableYes(), note);
        const bool yes = co_await std::move(asking);
        if (!self || !holder || !yes)
            co_return;
        auto running = self->runGuarded([holder, memberId] { return holder->disableMember(memberId); }, {}, {});
        co_await std::move(running);
        co_return;
    }
    }
}

QCoro::Task<> AdminTeamView::resetPassword(ClinicMember member)
{
    QPointer<AdminTeamView> self(this);
    QPointer<AdminTeamCubit> holder(holder_);
    const QString label = holder_->state().labelFor(*ChromeTexts::of(this), member);
    const QString memberId = member.id;
    auto asking = ResetPasswordDialog::ask(this, label, [holder, memberId]() -> QCoro::Task<QString> {
        if (!holder)
            throw MemberAdminException(QStringLiteral("error"));
        auto resetting = holder->resetMemberPassword(memberId);
        co_return co_await std::move(resetting);
    });
    const std::optional<QString> temp = co_await std::move(asking);
    if (!self || !temp || temp->isEmpty())
        co_return;
    auto showing = TempPasswordDialog::show(self, label, *temp);
    co_await std::move(showing);
}

QCoro::Task<> AdminTeamView::showTransfer(ClinicMember member)
{
    QPointer<AdminTeamView> self(this);
    QPointer<AdminTeamCubit> holder(holder_);
    const QString label = holder_->state().labelFor(*ChromeTexts::of(this), member);
    const QString memberId = member.id;
    auto asking = TransferDialog::ask(this, label, [holder, memberId](QString password) -> QCoro::Task<> {
        if (!holder)
            throw MemberAdminException(QStringLiteral("error"));
        auto transferring = holder->transferOwnership(memberId, password);
        co_await std::move(transferring);
    });
    const bool done = co_await std::move(asking);
    if (!self || !done)
        co_return;
    self->notice(TeamTexts::of(self)->teamNowOwner(isolatedText(label)), false);
    if (self->actions_.adoptTransfer) {
        auto adopting = self->actions_.adoptTransfer();
        co_await std::move(adopting);
    }
    if (!self)
        co_return;
    if (self->actions_.canSee && !self->actions_.canSee(QStringLiteral("admin.team")) && self->actions_.go)
        self->actions_.go(QStringLiteral("/home"));
}

QCoro::Task<> AdminTeamView::invite()
{
    if (!holder_)
        co_return;
    QPointer<AdminTeamView> self(this);
    auto asking = InviteWizard::ask(this, holder_, holder_->state(), viewer());
    const std::optional<QString> code = co_await std::move(asking);
    if (!self || !code || code->isEmpty())
        co_return;
    const QDateTime now = self->actions_.clock ? self->actions_.clock->now() : QDateTime::currentDateTimeUtc();
    const QString clinic = self->actions_.clinicName ? self->actions_.clinicName() : QString();
    auto showing = ShareCodeDialog::show(self, *code, now.addSecs(kShareCodeLifetime.count()).toLocalTime(), clinic,
                                         self->actions_.share.get());
    co_await std::move(showing);
}

QCoro::Task<> AdminTeamView::revoke(QString invitationId)
{
    if (!holder_)
        co_return;
    QPointer<AdminTeamView> self(this);
    QPointer<AdminTeamCubit> holder(holder_);
    PendingInvitation invitation;
    for (const PendingInvitation &p : holder_->state().pending)
        if (p.id == invitationId)
            invitation = p;
    const auto l10n = TeamTexts::of(this);
    const QString label = inviteLabel(*ChromeTexts::of(this), invitation);
    auto asking = TeamConfirmDialog::ask(this, l10n->teamRevokeTitle(isolatedText(label)), l10n->teamRevokeBody(),
                                         l10n->teamRevokeYes());
    const bool yes = co_await std::move(asking);
    if (!self || !holder || !yes)
        co_return;
    auto running = self->runGuarded([holder, invitationId] { return holder->revokeInvitation(invitationId); },
                                    TeamTexts::of(self)->teamRevoked(), inviteErrorMessage);
    co_await std::move(running);
}

} // namespace orvik
