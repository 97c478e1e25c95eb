#pragma once

#include "domain/access/role_matrix.h"
#include "presentation/features/admin/bloc/admin_roles_cubit.h"

#include <QHash>
#include <QMap>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace orvik {

class PermissionChoiceBar;
class PermissionMatrixCell;
class PermissionStateChip;
class SettingsChip;

// What the two renderings of the matrix send back to the page.
struct RoleMatrixIntents {
    std::function<void(UserRole role, Capability capability, std::optional<bool> value)> change;
    std::function<void(UserRole role)> reset;
    std::function<void(UserRole role)> select;
};

// Who looks at the matrix: the owner alone may change it; the session's role marks "Includes you".
struct RoleMatrixViewer {
    bool isOwner = false;
    UserRole role = UserRole::receptionist;
};

// The wide matrix: a header of the role columns, then per group its capabilities, one cell per role. Built
// once; render() only sets values.
class RoleGrid : public QWidget {
public:
    RoleGrid(RoleMatrixIntents intents, QWidget *parent = nullptr);
    void render(const AdminRolesState &state, const RoleMatrixViewer &viewer);
    void retranslate();
    // The width the grid needs: its columns, the capability names and the card's insets.
    int contentWidth() const;
    PermissionMatrixCell *cell(UserRole role, Capability capability) const;
    QPushButton *resetButton(UserRole role) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Header {
        QLabel *role = nullptr;
        QLabel *you = nullptr;
        QLabel *changed = nullptr; // for everyone but the owner
        QPushButton *reset = nullptr; // for the owner
    };
    RoleMatrixIntents intents_;
    int columnWidth_ = 0;
    QList<QWidget *> columns_; // every fixed-width column box, widened together
    QMap<UserRole, Header> headers_;
    QList<std::pair<PermissionGroup, QLabel *>> groupLabels_;
    QList<std::pair<Capability, QLabel *>> capabilityLabels_;
    QHash<QString, PermissionMatrixCell *> cells_; // by AdminRolesState::keyFor
};

// The narrow rendering: the selected role's capabilities as cards with a Default / Allow / Block bar.
class RoleColumn : public QWidget {
public:
    RoleColumn(RoleMatrixIntents intents, QWidget *parent = nullptr);
    void render(const AdminRolesState &state, const RoleMatrixViewer &viewer);
    void retranslate();
    PermissionChoiceBar *bar(Capability capability) const;
    SettingsChip *chip(UserRole role) const;
    QPushButton *resetButton() const { return reset_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Tile {
        QLabel *label = nullptr;
        QLabel *description = nullptr;
        QWidget *open = nullptr; // the bar and the default line
        PermissionChoiceBar *bar = nullptr;
        QLabel *defaultLine = nullptr;
        QWidget *locked = nullptr; // the chip and the lock reason
        PermissionStateChip *chip = nullptr;
        QLabel *lockReason = nullptr;
    };
    RoleMatrixIntents intents_;
    QLabel *heading_ = nullptr;
    QMap<UserRole, SettingsChip *> chips_;
    QLabel *count_ = nullptr;
    QPushButton *reset_ = nullptr;
    UserRole shown_ = UserRole::dentist;
    QList<std::pair<PermissionGroup, QLabel *>> groupLabels_;
    QMap<Capability, Tile> tiles_;
    std::optional<AdminRolesState> state_;
    RoleMatrixViewer viewer_;
};

} // namespace orvik
