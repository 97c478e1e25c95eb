#include "presentation/features/admin/widgets/role_matrix_views.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/money.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/admin/rules/permission_labels.h"
#include "presentation/features/admin/rules/role_matrix_rules.h"
#include "presentation/features/admin/widgets/permission_controls.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvik {

namespace {

// A hairline between rows, in the palette's divider colour.
class MatrixRule : public QWidget {
public:
    explicit MatrixRule(QWidget *parent) : QWidget(parent) { setFixedHeight(tokens::size::hairline); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::mc(this).divider); }
};

QWidget *hairline(QWidget *parent)
{
    return new MatrixRule(parent);
}

QLabel *groupHeading(QWidget *parent)
{
    QLabel *label = styledLabel(parent, QString(), &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
    label->setContentsMargins(0, tokens::space::md, 0, tokens::space::xxs);
    return label;
}

} // namespace

// --- the wide grid ---

RoleGrid::RoleGrid(RoleMatrixIntents intents, QWidget *parent) : QWidget(parent), intents_(std::move(intents))
{
    setObjectName(QStringLiteral("roles:grid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->addStretch(1);
    for (UserRole role : AdminRolesState::roles()) {
        auto *box = new QWidget(this);
        auto *stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, tokens::space::xs);
        stack->setSpacing(tokens::space::micro);
        Header h;
        h.role = styledLabel(box, QString(), &RudodazaText::labelStrong, &RudodazaColors::ink, false);
        h.you = styledLabel(box, QString(), &RudodazaText::caption, &RudodazaColors::inkMuted, false);
        h.changed = styledLabel(box, QString(), &RudodazaText::caption, &RudodazaColors::brand, false);
        h.reset = new TextButton(QString(), box);
        h.reset->setObjectName(QStringLiteral("roles:reset:") + userRoleName(role));
        const UserRole each = role;
        connect(h.reset, &QPushButton::clicked, this, [this, each] {
            if (intents_.reset)
                intents_.reset(each);
        });
        for (QWidget *w : {static_cast<QWidget *>(h.role), static_cast<QWidget *>(h.you),
                           static_cast<QWidget *>(h.changed), static_cast<QWidget *>(h.reset)})
            stack->addWidget(w, 0, Qt::AlignHCenter);
        h.role->setAlignment(Qt::AlignCenter);
        stack->addStretch(1);
        header->addWidget(box, 0, Qt::AlignTop);
        columns_ << box;
        headers_.insert(role, h);
    }
    column->addLayout(header);
    column->addWidget(hairline(this));

    for (const auto &[group, capabilities] : permissionGroupsInOrder()) {
        QLabel *heading = groupHeading(this);
        column->addWidget(heading);
        groupLabels_ << std::make_pair(group, heading);
        bool first = true;
        for (Capability capability : capabilities) {
            if (!first)
                column->addWidget(hairline(this));
            first = false;
            auto *row = new QHBoxLayout;
            row->setSpacing(0);
            row->setContentsMargins(0, tokens::space::xxs, 0, tokens::space::xxs);
            QLabel *label = styledLabel(this, QString(), &RudodazaText::body, &RudodazaColors::ink);
            label->setMinimumWidth(tokens::size::matrixLabel / 2);
            row->addWidget(label, 1);
            capabilityLabels_ << std::make_pair(capability, label);
            for (UserRole role : AdminRolesState::roles()) {
                auto *box = new QWidget(this);
                auto *centre = new QHBoxLayout(box);
                centre->setContentsMargins(0, 0, 0, 0);
                auto *cell = new PermissionMatrixCell(rolePermissionCell(capability, std::nullopt, role), {}, false,
                                                      QString(), box);
                cell->setObjectName(QStringLiteral("cell:") + AdminRolesState::keyFor(role, capability));
                centre->addWidget(cell, 0, Qt::AlignCenter);
                row->addWidget(box);
                columns_ << box;
                cells_.insert(AdminRolesState::keyFor(role, capability), cell);
            }
            column->addLayout(row);
        }
    }
    retranslate();
}

void RoleGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void RoleGrid::retranslate()
{
    const auto l10n = TeamTexts::of(this);
    const auto chrome = ChromeTexts::of(this);
    // a column as wide as its longest heading, never narrower than the matrix's own column
    columnWidth_ = tokens::size::matrixColumn;
    for (UserRole role : AdminRolesState::roles()) {
        const Header &h = headers_[role];
        h.role->setText(roleLabel(*chrome, role));
        h.you->setText(l10n->rolesIncludesYou());
        h.changed->setText(l10n->rolesChanged());
        h.reset->setText(l10n->rolesChanged());
        const QString tip = l10n->rolesResetNamed(roleLabel(*chrome, role));
        h.reset->setToolTip(tip);
        h.reset->setAccessibleName(tip);
        for (QWidget *w : {static_cast<QWidget *>(h.role), static_cast<QWidget *>(h.you),
                           static_cast<QWidget *>(h.reset)})
            columnWidth_ = std::max(columnWidth_, w->sizeHint().width() + tokens::space::xs);
    }
    for (QWidget *box : columns_)
        box->setFixedWidth(columnWidth_);
    for (const auto &[group, label] : groupLabels_)
        label->setText(latinUpper(permissionGroupLabel(*l10n, group)));
    for (const auto &[capability, label] : capabilityLabels_) {
        label->setText(capabilityLabel(*l10n, capability));
        label->setToolTip(capabilityDescription(*l10n, capability).toHtmlEscaped());
    }
    for (PermissionMatrixCell *cell : cells_)
        cell->setAccessibleLabel(roleCellAccessibleLabel(*l10n, *chrome, cell->cell()));
}

int RoleGrid::contentWidth() const
{
    return int(AdminRolesState::roles().size()) * columnWidth_ + tokens::size::matrixLabel + 2 * tokens::space::md;
}

void RoleGrid::render(const AdminRolesState &state, const RoleMatrixViewer &viewer)
{
    const auto l10n = TeamTexts::of(this);
    const auto chrome = ChromeTexts::of(this);
    const bool idle = !state.busyKey;
    for (UserRole role : AdminRolesState::roles()) {
        const Header &h = headers_[role];
        h.you->setVisible(role == viewer.role);
        const bool changed = state.changedCount(role) > 0;
        h.changed->setVisible(changed && !viewer.isOwner);
        h.reset->setVisible(changed && viewer.isOwner);
        h.reset->setEnabled(idle);
    }
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        PermissionMatrixCell *cell = it.value();
        const RolePermissionCell value = state.cellFor(cell->cell().role, cell->cell().capability);
        cell->setCell(value, state.busyKey == it.key());
        cell->setAccessibleLabel(roleCellAccessibleLabel(*l10n, *chrome, value));
        if (!value.lock && viewer.isOwner && idle) {
            const UserRole role = value.role;
            const Capability capability = value.capability;
            cell->setOnChange([this, role, capability](std::optional<bool> v) {
                if (intents_.change)
                    intents_.change(role, capability, v);
            });
        } else {
            cell->setOnChange({});
        }
    }
}

PermissionMatrixCell *RoleGrid::cell(UserRole role, Capability capability) const
{
    return cells_.value(AdminRolesState::keyFor(role, capability));
}

QPushButton *RoleGrid::resetButton(UserRole role) const
{
    return headers_.value(role).reset;
}

// --- the narrow column ---

RoleColumn::RoleColumn(RoleMatrixIntents intents, QWidget *parent) : QWidget(parent), intents_(std::move(intents))
{
    setObjectName(QStringLiteral("roles:column"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);
    heading_ = styledLabel(this, QString(), &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
    column->addWidget(heading_);
    auto *chips = new QWidget(this);
    auto *wrap = new WrapLayout(chips, tokens::space::xs, tokens::space::xs);
    for (UserRole role : AdminRolesState::roles()) {
        auto *chip = new SettingsChip(QString(), true, chips);
        chip->setObjectName(QStringLiteral("roles:chip:") + userRoleName(role));
        connect(chip, &QAbstractButton::clicked, this, [this, role] {
            chips_[role]->setChecked(role == shown_); // the holder decides
            if (intents_.select)
                intents_.select(role);
        });
        wrap->addWidget(chip);
        chips_.insert(role, chip);
    }
    column->addWidget(chips);
    count_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    count_->setObjectName(QStringLiteral("roles:count"));
    column->addWidget(count_);
    reset_ = new TextButton(QString(), this);
    reset_->setObjectName(QStringLiteral("roles:resetSelected"));
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (intents_.reset)
            intents_.reset(shown_);
    });
    column->addWidget(reset_, 0, Qt::AlignTrailing);

    for (const auto &[group, capabilities] : permissionGroupsInOrder()) {
        QLabel *heading = groupHeading(this);
        column->addWidget(heading);
        groupLabels_ << std::make_pair(group, heading);
        for (Capability capability : capabilities) {
            auto *body = new QWidget(this);
            auto *inner = new QVBoxLayout(body);
            inner->setContentsMargins(0, 0, 0, 0);
            inner->setSpacing(tokens::space::xxs);
            Tile t;
            t.label = styledLabel(body, QString(), &RudodazaText::labelStrong, &RudodazaColors::ink);
            t.description = styledLabel(body, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft);
            inner->addWidget(t.label);
            inner->addWidget(t.description);
            t.open = new QWidget(body);
            auto *open = new QVBoxLayout(t.open);
            open->setContentsMargins(0, tokens::space::xxs, 0, 0);
            open->setSpacing(tokens::space::xxs);
            t.bar = new PermissionChoiceBar(PermissionChoice::inherit, {}, false, t.open);
            open->addWidget(t.bar, 0, Qt::AlignLeading);
            t.defaultLine = styledLabel(t.open, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
            open->addWidget(t.defaultLine);
            inner->addWidget(t.open);
            t.locked = new QWidget(body);
            auto *locked = new QHBoxLayout(t.locked);
            locked->setContentsMargins(0, tokens::space::xxs, 0, 0);
            locked->setSpacing(tokens::space::xs);
            t.chip = new PermissionStateChip(false, QString(), false, t.locked);
            locked->addWidget(t.chip, 0, Qt::AlignTop);
            t.lockReason = styledLabel(t.locked, QString(), &RudodazaText::caption, &RudodazaColors::inkMuted);
            locked->addWidget(t.lockReason, 1);
            inner->addWidget(t.locked);
            column->addWidget(new AppCard(body, this));
            tiles_.insert(capability, t);
        }
    }
    retranslate();
}

void RoleColumn::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void RoleColumn::retranslate()
{
    const auto l10n = TeamTexts::of(this);
    heading_->setText(latinUpper(l10n->rolesRoleHeading()));
    reset_->setText(l10n->rolesResetRole());
    for (const auto &[group, label] : groupLabels_)
        label->setText(latinUpper(permissionGroupLabel(*l10n, group)));
    for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) {
        it->label->setText(capabilityLabel(*l10n, it.key()));
        it->description->setText(capabilityDescription(*l10n, it.key()));
    }
    if (state_)
        render(*state_, viewer_);
}

void RoleColumn::render(const AdminRolesState &state, const RoleMatrixViewer &viewer)
{
    state_ = state;
    viewer_ = viewer;
    shown_ = state.selected;
    const auto l10n = TeamTexts::of(this);
    const auto chrome = ChromeTexts::of(this);
    const bool idle = !state.busyKey;
    const bool persian = isPersian(*l10n);
    for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) {
        const QString label = roleLabel(*chrome, it.key());
        it.value()->setText(it.key() == viewer.role ? joinParts({label, l10n->rolesIncludesYou()}, persian) : label);
        it.value()->setChecked(it.key() == shown_);
        it.value()->updateGeometry();
    }
    const int changed = state.changedCount(shown_);
    count_->setText(changed == 0 ? l10n->rolesNoChanges() : l10n->rolesChangedCount(changed));
    Theme::styleText(count_, &RudodazaText::meta, changed == 0 ? &RudodazaColors::inkMuted : &RudodazaColors::brand);
    reset_->setVisible(viewer.isOwner && changed > 0);
    reset_->setEnabled(idle);
    for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) {
        const Tile &t = it.value();
        const RolePermissionCell cell = state.cellFor(shown_, it.key());
        t.open->setVisible(!cell.lock);
        t.locked->setVisible(cell.lock.has_value());
        if (cell.lock) {
            t.chip->set(cell.value(), permissionAllowedLabel(*l10n, cell.value()), false);
            t.lockReason->setText(permissionLockReason(*l10n, cell.lock).value_or(QString()));
            continue;
        }
        t.bar->setObjectName(QStringLiteral("rolebar:") + AdminRolesState::keyFor(shown_, it.key()));
        t.bar->setChoice(permissionChoiceOf(cell.matrixValue));
        t.bar->setBusy(state.busyKey == AdminRolesState::keyFor(shown_, it.key()));
        if (viewer.isOwner && idle) {
            const UserRole role = shown_;
            const Capability capability = it.key();
            t.bar->setOnChange([this, role, capability](PermissionChoice choice) {
                if (intents_.change)
                    intents_.change(role, capability, permissionOverrideOf(choice));
            });
        } else {
            t.bar->setOnChange({});
        }
        t.defaultLine->setText(cell.appDefault ? l10n->rolesDefaultAllowed() : l10n->rolesDefaultNotAllowed());
        Theme::styleText(t.defaultLine, &RudodazaText::meta,
                  cell.customised() ? &RudodazaColors::brand : &RudodazaColors::inkMuted);
    }
}

PermissionChoiceBar *RoleColumn::bar(Capability capability) const
{
    return tiles_.value(capability).bar;
}

SettingsChip *RoleColumn::chip(UserRole role) const
{
    return chips_.value(role);
}

} // namespace orvik
