#pragma once

#include "core/async/stream.h"
#include "domain/access/role_matrix.h"
#include "presentation/features/admin/bloc/admin_roles_cubit.h"
#include "presentation/features/admin/widgets/permission_page_frame.h"

#include <QWidget>

#include <functional>
#include <memory>

#include <qcorotask.h>

class QLabel;
class QStackedLayout;

namespace orvik {

class ErrorView;
class IconView;
class PermissionStateChip;
class RoleColumn;
class RoleGrid;
class RudodazaDetailScaffold;
struct RoleMatrixViewer;

// What the roles page reads and calls besides its holder; the application fills it, tests give fakes.
struct AdminRolesActions {
    std::function<std::shared_ptr<AdminRolesCubit>()> makeHolder; // a new holder for every page
    // The signed-in member as a change of the matrix could touch them: role, owner flag, provider flag and
    // their own overrides. The owner flag alone decides who may edit.
    std::function<PermissionHolder()> viewer;
    std::function<Stream<int>()> sessionRevision; // fires when the signed-in member's rights may have changed
    std::function<void()> back; // to the previous screen, else the team page
};

// "/admin/roles": what each role may do, one column per role (a grid on a wide window, the selected role's
// cards on a narrow one); the owner changes cells one at a time and resets whole roles.
class AdminRolesPage : public QWidget {
public:
    explicit AdminRolesPage(AdminRolesActions actions, QWidget *parent = nullptr);
    ~AdminRolesPage() override;

    AdminRolesCubit &cubit() const { return *cubit_; }
    RoleGrid *grid() const { return grid_; }
    RoleColumn *column() const { return column_; }
    bool wide() const;
    // 0 loading, 1 failed, 2 the matrix.
    int page() const;

    // The two write flows, as the cells, the bars and the reset buttons run them.
    QCoro::Task<> changeCell(UserRole role, Capability capability, std::optional<bool> value);
    QCoro::Task<> confirmReset(UserRole role);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void render();
    PermissionHolder viewer() const;
    void notice(const QString &text, bool failure);

    AdminRolesActions actions_;
    std::shared_ptr<AdminRolesCubit> cubit_;
    Subscription revision_;
    PermissionPageFrame frame_;
    QStackedLayout *stack_ = nullptr;
    QWidget *content_ = nullptr;
    QLabel *intro_ = nullptr;
    QWidget *note_ = nullptr;
    QLabel *noteText_ = nullptr;
    PermissionStateChip *legendAllowed_ = nullptr;
    PermissionStateChip *legendBlocked_ = nullptr;
    PermissionStateChip *legendChanged_ = nullptr;
    QWidget *gridCard_ = nullptr;
    RoleGrid *grid_ = nullptr;
    RoleColumn *column_ = nullptr;
    QLabel *closing_ = nullptr;
};

} // namespace orvik
