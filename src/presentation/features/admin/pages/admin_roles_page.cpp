#include "presentation/features/admin/pages/admin_roles_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/money.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/settings_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/admin/rules/permission_labels.h"
#include "presentation/features/admin/rules/permission_write.h"
#include "presentation/features/admin/rules/role_matrix_rules.h"
#include "presentation/features/admin/widgets/permission_controls.h"
#include "presentation/features/admin/widgets/permission_page_frame.h"
#include "presentation/features/admin/widgets/role_matrix_views.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/chrome/navigation_shell.h"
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

const QString kRolesLog = QStringLiteral("Roles");

} // namespace

AdminRolesPage::AdminRolesPage(AdminRolesActions actions, QWidget *parent) : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("rolesPage"));
    cubit_ = actions_.makeHolder ? actions_.makeHolder() : nullptr;
    if (!cubit_)
        cubit_ = std::make_shared<AdminRolesCubit>(nullptr);

    QPointer<AdminRolesPage> self(this);
    frame_ = buildPermissionPageFrame(
        this, QStringLiteral("roles"),
        [self] {
            if (self && self->actions_.back)
                self->actions_.back();
        },
        [self] {
            if (self)
                self->cubit_->retry();
        });
    stack_ = frame_.stack;

    const PermissionPageColumn area = addPermissionPageColumn(frame_, QStringLiteral("roles:scroll"));
    content_ = area.content;
    QVBoxLayout *column = area.column;

    intro_ = styledLabel(content_, QString(), &RudodazaText::body, &RudodazaColors::inkSoft);
    intro_->setObjectName(QStringLiteral("roles:intro"));
    column->addWidget(intro_);
    note_ = addPermissionNoteCard(area, "info_outline", &RudodazaColors::brand, QStringLiteral("roles:note"),
                                  &noteText_);

    auto *legend = new QWidget(content_);
    legend->setObjectName(QStringLiteral("roles:legend"));
    auto *legendRow = new WrapLayout(legend, tokens::space::xs, tokens::space::xs);
    legendAllowed_ = new PermissionStateChip(true, QString(), false, legend);
    legendBlocked_ = new PermissionStateChip(false, QString(), false, legend);
    legendChanged_ = new PermissionStateChip(true, QString(), true, legend);
    legendRow->addWidget(legendAllowed_);
    legendRow->addWidget(legendBlocked_);
    legendRow->addWidget(legendChanged_);
    column->addWidget(legend);

    RoleMatrixIntents intents;
    intents.change = [self](UserRole role, Capability capability, std::optional<bool> value) {
        if (self)
            fireAndForget(self->changeCell(role, capability, value), kRolesLog, QStringLiteral("cell change"));
    };
    intents.reset = [self](UserRole role) {
        if (self)
            fireAndForget(self->confirmReset(role), kRolesLog, QStringLiteral("role reset"));
    };
    intents.select = [self](UserRole role) {
        if (self)
            self->cubit_->select(role);
    };
    grid_ = new RoleGrid(intents, content_);
    gridCard_ = new AppCard(grid_, content_,
                            QMargins(tokens::space::md, tokens::space::md, tokens::space::md, tokens::space::md));
    column->addWidget(gridCard_);
    column_ = new RoleColumn(intents, content_);
    column->addWidget(column_);
    closing_ = styledLabel(content_, QString(), &RudodazaText::caption, &RudodazaColors::inkMuted);
    closing_->setObjectName(QStringLiteral("roles:closing"));
    column->addWidget(closing_);
    column->addStretch(1);

    connect(cubit_.get(), &AdminRolesCubit::stateChanged, this, [this] { render(); });
    if (actions_.sessionRevision)
        revision_ = actions_.sessionRevision().listen([self](int) {
            if (self)
                self->render();
        });
    retranslate();
    cubit_->start();
    render();
}

AdminRolesPage::~AdminRolesPage()
{
    revision_.cancel();
    cubit_->close();
}

bool AdminRolesPage::wide() const
{
    return RudodazaScaffold::isWide(this);
}

int AdminRolesPage::page() const
{
    return stack_->currentIndex();
}

PermissionHolder AdminRolesPage::viewer() const
{
    return actions_.viewer ? actions_.viewer() : PermissionHolder{};
}

void AdminRolesPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && frame_.scaffold)
        retranslate();
}

void AdminRolesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (grid_ && gridCard_->isVisibleTo(this) != wide())
        render();
}

void AdminRolesPage::retranslate()
{
    const auto l10n = TeamTexts::of(this);
    retranslatePermissionPageFrame(frame_, this, l10n->teamRoles());
    legendAllowed_->set(true, l10n->permAllowed(), false);
    legendBlocked_->set(false, l10n->permNotAllowed(), false);
    legendChanged_->set(true, l10n->rolesLegendChanged(), true);
    closing_->setText(permissionLockReason(*l10n, PermissionLock::ownership).value_or(QString()));
    render();
}

void AdminRolesPage::render()
{
    const AdminRolesState &state = cubit_->state();
    if (showPermissionLoadState(frame_, state.loading, state.loadFailed))
        return;
    stack_->setCurrentIndex(2);
    const auto l10n = TeamTexts::of(this);
    const PermissionHolder holder = viewer();
    const RoleMatrixViewer who{holder.isOwner, holder.role};
    intro_->setText(holder.isOwner ? l10n->rolesIntroOwner() : l10n->rolesIntroOther());
    const bool ownRoleIsColumn = AdminRolesState::roles().contains(holder.role);
    if (!holder.isOwner)
        noteText_->setText(l10n->permOwnerOnly());
    else if (ownRoleIsColumn)
        noteText_->setText(l10n->rolesOwnRoleNote(roleLabel(*ChromeTexts::of(this), holder.role)));
    note_->parentWidget()->setVisible(!holder.isOwner || ownRoleIsColumn);

    const bool isWide = wide();
    gridCard_->setVisible(isWide);
    column_->setVisible(!isWide);
    content_->setMaximumWidth(isWide ? grid_->contentWidth() : tokens::size::rosterColumn);
    if (isWide)
        grid_->render(state, who);
    else
        column_->render(state, who);
}

QCoro::Task<> AdminRolesPage::changeCell(UserRole role, Capability capability, std::optional<bool> value)
{
    QPointer<AdminRolesPage> self(this);
    const std::shared_ptr<AdminRolesCubit> cubit = cubit_;
    const auto l10n = TeamTexts::of(this);
    const auto chrome = ChromeTexts::of(this);
    const QString roleText = roleLabel(*chrome, role);
    const QString capabilityText = capabilityLabel(*l10n, capability);
    const RolePermissionCell cell = cubit->state().cellFor(role, capability);
    if (roleCellChangeIsNoop(cell, value))
        co_return;
    if (roleCellBlocksClinicAccess(cell, value)) {
        const QString title = l10n->rolesBlockTitle(capabilityText, roleText);
        const QString body = l10n->rolesBlockBody(roleText);
        const QString confirm = l10n->rolesBlockYes();
        auto asking = TeamConfirmDialog::ask(this, title, body, confirm); // named: g++ 12 and by-value arguments
        const bool yes = co_await std::move(asking);
        if (!yes || !self)
            co_return;
    }
    if (roleCellTakesFrom(self->viewer(), capability, cubit->state().matrixFor(role), role, value)) {
        const QString title = l10n->rolesIncludesYouTitle();
        const QString body = l10n->rolesIncludesYouBody(roleText, capabilityText);
        const QString confirm = l10n->rolesTakeFromMe();
        auto asking = TeamConfirmDialog::ask(self, title, body, confirm); // named: g++ 12 and by-value arguments
        const bool yes = co_await std::move(asking);
        if (!yes || !self)
            co_return;
    }
    const PermissionWriteOutcome outcome = co_await cubit->setCell(role, capability, value);
    if (!self)
        co_return;
    if (!outcome.succeeded()) {
        self->notice(permissionWriteErrorText(*l10n, outcome.error), true);
        co_return;
    }
    if (!value)
        self->notice(l10n->rolesSavedDefault(capabilityText, roleText), false);
    else if (*value)
        self->notice(l10n->rolesSavedAllowed(capabilityText, roleText), false);
    else
        self->notice(l10n->rolesSavedBlocked(capabilityText, roleText), false);
}

QCoro::Task<> AdminRolesPage::confirmReset(UserRole role)
{
    QPointer<AdminRolesPage> self(this);
    const std::shared_ptr<AdminRolesCubit> cubit = cubit_;
    const auto l10n = TeamTexts::of(this);
    const QString roleText = roleLabel(*ChromeTexts::of(this), role);
    const QList<Capability> lost = roleResetTakesFrom(viewer(), cubit->state().matrixFor(role), role);
    QString body = l10n->rolesResetQuestion(roleText);
    if (!lost.isEmpty()) {
        QStringList labels;
        for (Capability capability : lost)
            labels << capabilityLabel(*l10n, capability);
        body += QStringLiteral("\n\n")
            + l10n->rolesResetLoses(labels.join(isPersian(*l10n) ? QStringLiteral("، ") : QStringLiteral(", ")));
    }
    const QString title = l10n->rolesResetRole();
    const QString confirm = lost.isEmpty() ? l10n->rolesResetRole() : l10n->rolesTakeFromMe();
    auto asking = TeamConfirmDialog::ask(this, title, body, confirm); // named: g++ 12 and by-value arguments
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    const PermissionWriteOutcome outcome = co_await cubit->resetRole(role);
    if (!self || outcome.error == PermissionWriteRefused::stopped())
        co_return;
    if (outcome.succeeded())
        self->notice(l10n->rolesResetDone(roleText), false);
    else
        self->notice(permissionWriteErrorText(*l10n, outcome.error), true);
}

void AdminRolesPage::notice(const QString &text, bool failure)
{
    showPermissionNotice(this, text, failure);
}

} // namespace orvik
