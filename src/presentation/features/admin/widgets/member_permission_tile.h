#pragma once

#include "domain/access/role_matrix.h"
#include "presentation/features/admin/rules/permission_labels.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace orvik {

class PermissionChoiceBar;
class PermissionStateChip;

// One capability of a member: its name and description, whether they can do it now, and either the
// Default / Allow / Block bar with the role's note and hints, or why it cannot be changed. Built once.
class MemberPermissionTile : public QWidget {
public:
    using OnChange = std::function<void(Capability, PermissionChoice)>;
    MemberPermissionTile(Capability capability, OnChange onChange, QWidget *parent = nullptr);

    // shownLock: the lock the page's box already explains, which the row does not repeat. editable: the
    // bar takes a choice.
    void render(const MemberPermissionRow &row, std::optional<PermissionLock> shownLock, bool editable, bool busy);
    Capability capability() const { return capability_; }
    PermissionChoiceBar *bar() const { return bar_; }
    PermissionStateChip *chip() const { return chip_; }
    // The lines under the name that show now, in order.
    QStringList notes() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    Capability capability_;
    OnChange onChange_;
    std::optional<MemberPermissionRow> row_;
    std::optional<PermissionLock> shownLock_;
    bool editable_ = false;
    bool busy_ = false;
    QLabel *label_ = nullptr;
    QLabel *description_ = nullptr;
    PermissionStateChip *chip_ = nullptr;
    PermissionChoiceBar *bar_ = nullptr;
    QLabel *roleNote_ = nullptr;
    QLabel *providerHint_ = nullptr;
    QLabel *assistScope_ = nullptr;
    QLabel *lockReason_ = nullptr;
    QLabel *ownership_ = nullptr;
};

} // namespace orvik
