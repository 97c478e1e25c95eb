#include "presentation/features/admin/widgets/member_permission_tile.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/admin/widgets/permission_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvik {

namespace {

QString roleNoteText(const TeamTexts &t, const MemberPermissionRow &row)
{
    if (row.roleCustomised)
        return row.roleValue ? t.memberRoleAllowsCustom() : t.memberRoleDeniesCustom();
    return row.roleValue ? t.memberRoleAllows() : t.memberRoleDenies();
}

} // namespace

MemberPermissionTile::MemberPermissionTile(Capability capability, OnChange onChange, QWidget *parent)
    : QWidget(parent), capability_(capability), onChange_(std::move(onChange))
{
    setObjectName(QStringLiteral("membertile:") + capabilityName(capability));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    auto *head = new QHBoxLayout;
    head->setSpacing(tokens::space::md);
    auto *names = new QVBoxLayout;
    names->setSpacing(tokens::space::micro);
    label_ = styledLabel(this, QString(), &RudodazaText::labelStrong, &RudodazaColors::ink);
    description_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft);
    names->addWidget(label_);
    names->addWidget(description_);
    head->addLayout(names, 1);
    chip_ = new PermissionStateChip(false, QString(), false, this);
    head->addWidget(chip_, 0, Qt::AlignTop);
    column->addLayout(head);
    bar_ = new PermissionChoiceBar(PermissionChoice::inherit, {}, false, this);
    bar_->setObjectName(QStringLiteral("memberbar:") + capabilityName(capability));
    column->addSpacing(tokens::space::xxs);
    column->addWidget(bar_, 0, Qt::AlignLeading);
    roleNote_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    providerHint_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::attentionInk);
    assistScope_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    lockReason_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    ownership_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    for (QLabel *line : {lockReason_, ownership_, roleNote_, providerHint_, assistScope_})
        column->addWidget(line);
}

void MemberPermissionTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && row_)
        render(*row_, shownLock_, editable_, busy_);
}

void MemberPermissionTile::render(const MemberPermissionRow &row, std::optional<PermissionLock> shownLock,
                                  bool editable, bool busy)
{
    row_ = row;
    shownLock_ = shownLock;
    editable_ = editable;
    busy_ = busy;
    const auto t = TeamTexts::of(this);
    label_->setText(capabilityLabel(*t, capability_));
    description_->setText(capabilityDescription(*t, capability_));
    chip_->set(row.effective, row.effective ? t->memberCanNow() : t->memberCannotNow(), row.override.has_value());
    chip_->updateGeometry();

    const bool open = !row.lock;
    bar_->setVisible(open);
    const QString note = roleNoteText(*t, row);
    const InkRole noteInk = row.roleCustomised ? &RudodazaColors::brand : &RudodazaColors::inkMuted;
    roleNote_->setText(note);
    Theme::styleText(roleNote_, &RudodazaText::meta, noteInk);
    if (open) {
        bar_->setChoice(permissionChoiceOf(row.override ? std::optional<bool>(*row.override == PermissionOverride::grant)
                                                        : std::nullopt));
        bar_->setBusy(busy);
        if (editable) {
            const Capability capability = capability_;
            const OnChange change = onChange_;
            bar_->setOnChange([change, capability](PermissionChoice choice) {
                if (change)
                    change(capability, choice);
            });
        } else {
            bar_->setOnChange({});
        }
        roleNote_->setVisible(true);
        providerHint_->setText(t->memberProviderHint());
        providerHint_->setVisible(row.providerNeeded);
        assistScope_->setText(t->memberAssistScope());
        assistScope_->setVisible(row.doctorScoped && row.effective);
        lockReason_->setVisible(false);
        ownership_->setVisible(false);
        return;
    }
    providerHint_->setVisible(false);
    assistScope_->setVisible(false);
    lockReason_->setText(permissionLockReason(*t, row.lock).value_or(QString()));
    lockReason_->setVisible(row.lock != shownLock);
    const bool ownerFlag = row.lock == PermissionLock::ownerFlag;
    ownership_->setText(t->memberComesWithOwnership());
    ownership_->setVisible(ownerFlag && row.ownerGranted);
    roleNote_->setVisible(ownerFlag && !row.ownerGranted);
}

QStringList MemberPermissionTile::notes() const
{
    QStringList out;
    for (QLabel *line : {lockReason_, ownership_, roleNote_, providerHint_, assistScope_})
        if (line->isVisibleTo(this))
            out << line->text();
    return out;
}

} // namespace orvik
