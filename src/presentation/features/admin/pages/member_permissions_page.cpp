#include "presentation/features/admin/pages/member_permissions_page.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/settings_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/admin/bloc/admin_roles_cubit.h"
#include "presentation/features/admin/rules/permission_write.h"
#include "presentation/features/admin/rules/role_matrix_rules.h"
#include "presentation/features/admin/rules/team_rules.h"
#include "presentation/features/admin/widgets/member_permission_tile.h"
#include "presentation/features/admin/widgets/permission_page_frame.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kMemberLog = QStringLiteral("MemberPermissions");

MaterialIcon glyph(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

} // namespace

MemberPermissionsPage::MemberPermissionsPage(QString memberId, MemberPermissionsActions actions, QWidget *parent)
    : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("memberPermissionsPage"));
    cubit_ = actions_.makeHolder ? actions_.makeHolder(memberId) : nullptr;
    if (!cubit_)
        cubit_ = std::make_shared<MemberPermissionsCubit>(nullptr, nullptr, memberId);

    QPointer<MemberPermissionsPage> self(this);
    frame_ = buildPermissionPageFrame(
        this, QStringLiteral("memberperms"),
        [self] {
            if (self && self->actions_.back)
                self->actions_.back();
        },
        [self] {
            if (self)
                self->cubit_->retry();
        });
    QWidget *body = frame_.body;
    stack_ = frame_.stack;
    auto *goneBox = new QWidget(body);
    auto *goneColumn = new QVBoxLayout(goneBox);
    gone_ = styledLabel(goneBox, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    gone_->setObjectName(QStringLiteral("memberperms:gone"));
    gone_->setAlignment(Qt::AlignCenter);
    goneColumn->addWidget(gone_, 0, Qt::AlignCenter);
    stack_->addWidget(goneBox);

    const PermissionPageColumn area = addPermissionPageColumn(frame_, QStringLiteral("memberperms:scroll"));
    QWidget *content = area.content;
    content->setMaximumWidth(tokens::size::rosterColumn);
    QVBoxLayout *column = area.column;

    heading_ = new DirectedText(QString(), content, &RudodazaText::title, &RudodazaColors::ink);
    heading_->setObjectName(QStringLiteral("memberperms:heading"));
    column->addWidget(heading_);
    roleLine_ = styledLabel(content, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    roleLine_->setObjectName(QStringLiteral("memberperms:roleLine"));
    column->addWidget(roleLine_);

    // wraps on a narrow window
    auto *itemsBox = new QWidget(content);
    auto *items = new WrapLayout(itemsBox, tokens::space::md, tokens::space::xs);
    count_ = new StatusChip(QString(), std::nullopt, glyph("badge"), itemsBox);
    count_->setObjectName(QStringLiteral("memberperms:count"));
    items->addWidget(count_);
    clearAll_ = new TextButton(QString(), itemsBox);
    clearAll_->setObjectName(QStringLiteral("memberperms:clearAll"));
    connect(clearAll_, &QPushButton::clicked, this, [self] {
        if (self)
            fireAndForget(self->confirmClearAll(), kMemberLog, QStringLiteral("clear all"));
    });
    items->addWidget(clearAll_);
    roleLink_ = new TextButton(QString(), itemsBox, glyph("settings"));
    roleLink_->setObjectName(QStringLiteral("memberperms:roleLink"));
    connect(roleLink_, &QPushButton::clicked, this, [self] {
        if (self && self->actions_.push)
            self->actions_.push(QStringLiteral("/admin/roles"));
    });
    items->addWidget(roleLink_);
    column->addWidget(itemsBox);

    box_ = addPermissionNoteCard(area, "lock_outline", &RudodazaColors::inkMuted, QStringLiteral("memberperms:box"),
                                 &boxText_);

    const auto change = [self](Capability capability, PermissionChoice choice) {
        if (self)
            fireAndForget(self->changeOverride(capability, choice), kMemberLog, QStringLiteral("change"));
    };
    for (const auto &[group, capabilities] : permissionGroupsInOrder()) {
        QLabel *heading = styledLabel(content, QString(), &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
        heading->setContentsMargins(0, tokens::space::xs, 0, 0);
        column->addWidget(heading);
        groupLabels_ << std::make_pair(group, heading);
        for (Capability capability : capabilities) {
            auto *tile = new MemberPermissionTile(capability, change, content);
            column->addWidget(new AppCard(tile, content));
            tiles_.insert(capability, tile);
        }
    }
    column->addStretch(1);

    connect(cubit_.get(), &MemberPermissionsCubit::stateChanged, this, [this] { render(); });
    if (actions_.sessionRevision)
        revision_ = actions_.sessionRevision().listen([self](int) {
            if (self)
                self->render();
        });
    retranslate();
    cubit_->start();
    render();
}

MemberPermissionsPage::~MemberPermissionsPage()
{
    revision_.cancel();
    cubit_->close();
}

int MemberPermissionsPage::page() const
{
    return stack_->currentIndex();
}

bool MemberPermissionsPage::viewerIsOwner() const
{
    return actions_.viewerIsOwner && actions_.viewerIsOwner();
}

QString MemberPermissionsPage::label() const
{
    const MemberPermissionsState &state = cubit_->state();
    return state.member ? memberLabel(*ChromeTexts::of(this), *state.member, state.providerNames) : QString();
}

void MemberPermissionsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && frame_.scaffold)
        retranslate();
}

void MemberPermissionsPage::retranslate()
{
    const auto t = TeamTexts::of(this);
    retranslatePermissionPageFrame(frame_, this, t->teamActionPermissions());
    gone_->setText(t->teamErrorNoMember());
    clearAll_->setText(t->memberClearAll());
    for (const auto &[group, heading] : groupLabels_)
        heading->setText(latinUpper(permissionGroupLabel(*t, group)));
    render();
}

void MemberPermissionsPage::render()
{
    const MemberPermissionsState &state = cubit_->state();
    if (showPermissionLoadState(frame_, state.loading, state.loadFailed))
        return;
    if (!state.member) {
        stack_->setCurrentIndex(2);
        return;
    }
    stack_->setCurrentIndex(3);
    const auto t = TeamTexts::of(this);
    const QString roleText = roleLabel(*ChromeTexts::of(this), state.member->role);
    const QList<MemberPermissionRow> rows = state.rows().value_or(QList<MemberPermissionRow>{});
    const std::optional<PermissionLock> shared = state.sharedLock();
    const bool owner = viewerIsOwner();
    const bool mayEdit = owner && !shared;
    const bool idle = !state.busyKey;

    heading_->setText(label());
    const QString isolated = isolatedText(label());
    roleLine_->setText(mayEdit ? t->memberRoleLineEditable(isolated, roleText) : t->memberRoleLine(isolated, roleText));
    const int count = state.overrideCount();
    count_->setLabel(t->memberExceptionCount(count));
    count_->setAccessibleName(t->memberExceptionCount(count));
    count_->setColour(count > 0 ? std::optional<QColor>(Theme::mc(this).brand) : std::nullopt);
    clearAll_->setVisible(owner && count > 0);
    clearAll_->setEnabled(idle);
    const bool roleColumn = AdminRolesState::roles().contains(state.member->role);
    roleLink_->setVisible(roleColumn);
    roleLink_->setText(owner ? t->memberRoleLinkOwner(roleText) : t->memberRoleLinkOther(roleText));
    if (shared)
        boxText_->setText(permissionLockReason(*t, shared).value_or(QString()));
    else
        boxText_->setText(t->permOwnerOnly());
    box_->parentWidget()->setVisible(shared.has_value() || !owner);
    for (const MemberPermissionRow &row : rows)
        if (MemberPermissionTile *tile = tiles_.value(row.capability))
            tile->render(row, shared, owner && idle, state.busyKey == capabilityName(row.capability));
}

QCoro::Task<> MemberPermissionsPage::changeOverride(Capability capability, PermissionChoice choice)
{
    QPointer<MemberPermissionsPage> self(this);
    const std::shared_ptr<MemberPermissionsCubit> cubit = cubit_;
    const auto t = TeamTexts::of(this);
    const QString who = isolatedText(label());
    const QString capabilityText = capabilityLabel(*t, capability);
    const std::optional<bool> value = permissionOverrideOf(choice);
    const PermissionWriteOutcome outcome = co_await cubit->setOverride(capability, value);
    if (!self)
        co_return;
    if (!outcome.succeeded())
        self->notice(permissionWriteErrorText(*t, outcome.error), true);
    else if (!value)
        self->notice(t->memberSavedRole(who, capabilityText), false);
    else if (*value)
        self->notice(t->memberSavedAllowed(capabilityText, who), false);
    else
        self->notice(t->memberSavedBlocked(capabilityText, who), false);
}

QCoro::Task<> MemberPermissionsPage::confirmClearAll()
{
    QPointer<MemberPermissionsPage> self(this);
    const std::shared_ptr<MemberPermissionsCubit> cubit = cubit_;
    if (!cubit->state().member)
        co_return;
    const auto t = TeamTexts::of(this);
    const QString who = isolatedText(label());
    const QString roleText = roleLabel(*ChromeTexts::of(this), cubit->state().member->role);
    const QString title = t->memberClearAll();
    const QString question = t->memberClearQuestion(who, roleText);
    auto asking = TeamConfirmDialog::ask(this, title, question, title); // named: g++ 12 and by-value arguments
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    const PermissionWriteOutcome outcome = co_await cubit->clearAll();
    if (!self || outcome.error == PermissionWriteRefused::stopped())
        co_return;
    if (outcome.succeeded())
        self->notice(t->memberClearDone(who, roleText), false);
    else
        self->notice(permissionWriteErrorText(*t, outcome.error), true);
}

void MemberPermissionsPage::notice(const QString &text, bool failure)
{
    showPermissionNotice(this, text, failure);
}

} // namespace orvik
