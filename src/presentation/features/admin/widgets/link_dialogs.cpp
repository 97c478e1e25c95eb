#include "presentation/features/admin/widgets/link_dialogs.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/admin/rules/team_rules.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

QString staleProblemText(const TeamTexts &l10n, std::optional<DoctorLinkProblem> problem)
{
    if (problem == DoctorLinkProblem::disabled)
        return l10n.teamDisabled();
    if (problem == DoctorLinkProblem::notOnSchedule)
        return l10n.teamNotOnSchedule();
    return l10n.teamDoctorGone();
}

TeamChoiceRow *rowOf(const QList<std::pair<QString, TeamChoiceRow *>> &rows, const QString &key)
{
    for (const auto &[id, row] : rows)
        if (id == key)
            return row;
    return nullptr;
}

} // namespace

// --- the doctor links ---

LinksDialog::LinksDialog(AdminTeamState snapshot, ClinicMember member, QWidget *parent)
    : TeamDialog(parent), snapshot_(std::move(snapshot)), member_(std::move(member)),
      selected_(member_.assignedDoctorMemberIds)
{
    setObjectName(QStringLiteral("team:linksDialog"));
    const auto l10n = TeamTexts::of(parent);
    const auto chrome = ChromeTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, l10n->teamActionLinkDoctors(), &RudodazaText::title, &RudodazaColors::ink));
    column->addWidget(styledLabel(this, l10n->linksHint(), &RudodazaText::body, &RudodazaColors::inkSoft));

    const QList<ClinicMember> doctors = linkableDoctors(snapshot_.members, member_.id);
    QStringList doctorIds;
    for (const ClinicMember &d : doctors)
        doctorIds << d.id;
    for (const QString &id : member_.assignedDoctorMemberIds)
        if (!doctorIds.contains(id))
            stale_ << id;
    const bool unlinked = std::any_of(snapshot_.members.begin(), snapshot_.members.end(), [this](const ClinicMember &m) {
        return m.id != member_.id && m.status == MemberStatus::active && m.isProvider && !isLinkableDoctor(m);
    });
    if (unlinked)
        column->addWidget(styledLabel(this, l10n->teamOnlyLinkedHint(), &RudodazaText::meta, &RudodazaColors::inkMuted));
    if (doctors.isEmpty() && stale_.isEmpty())
        column->addWidget(
            styledLabel(this, l10n->linksNothingToChoose(), &RudodazaText::meta, &RudodazaColors::inkMuted));

    auto *list = new QVBoxLayout;
    list->setSpacing(0);
    for (const ClinicMember &d : doctors) {
        auto *row = new TeamChoiceRow(TeamChoiceRow::Mark::check, memberLabel(*chrome, d, snapshot_.providerNames), this);
        row->setObjectName(QStringLiteral("links:") + d.id);
        const QString id = d.id;
        connect(row, &QAbstractButton::clicked, this, [this, id](bool on) {
            selected_.removeAll(id);
            if (on)
                selected_ << id;
            render();
        });
        list->addWidget(row);
        rows_ << std::make_pair(d.id, row);
    }
    for (const QString &id : std::as_const(stale_)) {
        const std::optional<ClinicMember> still = snapshot_.memberById(id);
        auto *row = new TeamChoiceRow(TeamChoiceRow::Mark::check,
                                      still ? snapshot_.labelFor(*chrome, *still) : l10n->teamDoctorGone(), this);
        row->setObjectName(QStringLiteral("links:") + id);
        // one who left is named by the problem itself
        if (still)
            row->setSubtitle(staleProblemText(*l10n, doctorLinkProblem(id, snapshot_.members)), true);
        connect(row, &QAbstractButton::clicked, this, [this, id](bool on) {
            if (!on)
                selected_.removeAll(id);
            render();
        });
        list->addWidget(row);
        rows_ << std::make_pair(id, row);
    }
    column->addLayout(list);
    scope_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    scope_->setObjectName(QStringLiteral("links:scope"));
    scope_->setVisible(!doctors.isEmpty() || !stale_.isEmpty());
    column->addWidget(scope_);
    staleWarning_ = styledLabel(this, l10n->linksStaleWarning(), &RudodazaText::meta, &RudodazaColors::danger);
    staleWarning_->setObjectName(QStringLiteral("links:stale"));
    column->addWidget(staleWarning_);

    auto *cancel = new TextButton(l10n->teamCancel(), this);
    cancel->setObjectName(QStringLiteral("team:cancel"));
    save_ = new PrimaryButton(l10n->teamSave(), this);
    save_->setObjectName(QStringLiteral("team:save"));
    column->addLayout(dialogButtonRow(cancel, save_));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(); });
    connect(save_, &QPushButton::clicked, this,
            [this] { fireAndForget(save(), QStringLiteral("AdminTeam"), QStringLiteral("save links")); });
    render();
}

QStringList LinksDialog::idsToSave() const
{
    return linksToSave(selected_, snapshot_.members, member_.id);
}

void LinksDialog::render()
{
    const auto l10n = TeamTexts::of(this);
    bool staleSelected = false;
    for (const auto &[id, row] : std::as_const(rows_)) {
        const bool on = selected_.contains(id);
        row->setChecked(on);
        if (stale_.contains(id)) {
            // a stale link can only be taken away
            row->setEnabled(on);
            staleSelected = staleSelected || on;
        }
    }
    scope_->setText(idsToSave().isEmpty() ? l10n->teamAllProviders() : l10n->linksScopeLimited());
    staleWarning_->setVisible(staleSelected);
}

QCoro::Task<> LinksDialog::save()
{
    if (asking_)
        co_return;
    QPointer<LinksDialog> self(this);
    const QStringList ids = idsToSave();
    if (linksSaveWidens(member_, ids)) {
        const auto l10n = TeamTexts::of(this);
        const QString label = snapshot_.labelFor(*ChromeTexts::of(this), member_);
        asking_ = true;
        auto asking = TeamConfirmDialog::ask(this, l10n->linksWidenTitle(isolatedText(label)), l10n->linksWidenBody(),
                                             l10n->linksWidenYes());
        const bool yes = co_await std::move(asking);
        if (!self)
            co_return;
        self->asking_ = false;
        if (!yes)
            co_return;
    }
    self->closeWith(QVariant(ids));
}

QCoro::Task<std::optional<QStringList>> LinksDialog::ask(QWidget *context, AdminTeamState snapshot, ClinicMember member)
{
    auto shown = showModalPanel(context, new LinksDialog(std::move(snapshot), std::move(member), context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return answer->toStringList();
}

TeamChoiceRow *LinksDialog::rowFor(const QString &memberId) const
{
    return rowOf(rows_, memberId);
}

// --- the provider link ---

ProviderLinkDialog::ProviderLinkDialog(ClinicMember member, AdminTeamState snapshot, QDateTime now, QWidget *parent)
    : TeamDialog(parent)
{
    setObjectName(QStringLiteral("team:providerLinkDialog"));
    const auto l10n = TeamTexts::of(parent);
    const auto chrome = ChromeTexts::of(parent);
    const QString link = member.providerId.value_or(QString()).trimmed();
    if (!link.isEmpty())
        current_ = link;
    picked_ = link;
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(styledLabel(this, l10n->teamActionLinkProvider(), &RudodazaText::title, &RudodazaColors::ink));
    column->addWidget(new DirectedText(snapshot.labelFor(*chrome, member), this, &RudodazaText::bodyStrong,
                                       &RudodazaColors::ink));
    column->addWidget(styledLabel(this, l10n->providerLinkExplanation(), &RudodazaText::body, &RudodazaColors::inkSoft));
    auto *list = new QVBoxLayout;
    list->setSpacing(0);
    auto addRow = [&](const QString &id, const QString &title) {
        auto *row = new TeamChoiceRow(TeamChoiceRow::Mark::radio, title, this);
        row->setObjectName(QStringLiteral("providerLink:") + (id.isEmpty() ? QStringLiteral("none") : id));
        connect(row, &QAbstractButton::clicked, this, [this, id] { pick(id); });
        list->addWidget(row);
        rows_ << std::make_pair(id, row);
        return row;
    };
    addRow(QString(), l10n->teamNotLinked());
    for (const Provider &p : providerChoices(snapshot.providers)) {
        TeamChoiceRow *row = addRow(p.id, p.displayName() + (p.active ? QString() : l10n->teamInactiveSuffix()));
        if (const auto holder = providerTakenBy(snapshot.members, p.id, member.id, true)) {
            row->setEnabled(false);
            row->setSubtitle(l10n->providerLinkTakenBy(isolatedText(snapshot.labelFor(*chrome, *holder))));
        } else if (const auto invite = providerHeldByInvite(snapshot.pending, p.id, now)) {
            row->setEnabled(false);
            row->setSubtitle(l10n->providerLinkHeldFor(isolatedText(inviteLabel(*chrome, *invite))));
        }
    }
    column->addLayout(list);
    if (snapshot.providers.isEmpty())
        column->addWidget(styledLabel(this, l10n->providerLinkNone(), &RudodazaText::meta, &RudodazaColors::inkMuted));
    auto *cancel = new TextButton(l10n->teamCancel(), this);
    cancel->setObjectName(QStringLiteral("team:cancel"));
    save_ = new PrimaryButton(l10n->teamSave(), this);
    save_->setObjectName(QStringLiteral("team:save"));
    column->addLayout(dialogButtonRow(cancel, save_));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(); });
    connect(save_, &QPushButton::clicked, this, [this] { closeWith(QVariant(picked_)); });
    pick(picked_);
}

void ProviderLinkDialog::pick(const QString &providerId)
{
    picked_ = providerId;
    for (const auto &[id, row] : std::as_const(rows_))
        row->setChecked(id == providerId);
    save_->setEnabled(picked_ != current_.value_or(QString()));
}

QCoro::Task<std::optional<ProviderLinkChoice>> ProviderLinkDialog::ask(QWidget *context, ClinicMember member,
                                                                       AdminTeamState snapshot, QDateTime now)
{
    auto shown = showModalPanel(context, new ProviderLinkDialog(std::move(member), std::move(snapshot), now, context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    const QString id = answer->toString();
    co_return ProviderLinkChoice{id.isEmpty() ? std::nullopt : std::optional<QString>(id)};
}

TeamChoiceRow *ProviderLinkDialog::rowFor(const QString &providerId) const
{
    return rowOf(rows_, providerId);
}

} // namespace orvik
