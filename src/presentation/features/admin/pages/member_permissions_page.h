#pragma once

#include "core/async/stream.h"
#include "presentation/features/admin/bloc/member_permissions_cubit.h"
#include "presentation/features/admin/rules/permission_labels.h"
#include "presentation/features/admin/widgets/permission_page_frame.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace orvik {

class DirectedText;
class ErrorView;
class MemberPermissionTile;
class RudodazaDetailScaffold;
class StatusChip;

// What the member permissions page reads and calls besides its holder; the application fills it.
struct MemberPermissionsActions {
    std::function<std::shared_ptr<MemberPermissionsCubit>(const QString &memberId)> makeHolder;
    std::function<bool()> viewerIsOwner; // the clinic session's owner flag, now
    std::function<Stream<int>()> sessionRevision;
    std::function<void()> back; // to the previous screen, else the team page
    std::function<void(const QString &location)> push;
};

// "/admin/team/:memberId/permissions": one member's capabilities with where each comes from; the owner
// allows, blocks or resets one at a time for that member alone, or clears every exception.
class MemberPermissionsPage : public QWidget {
public:
    MemberPermissionsPage(QString memberId, MemberPermissionsActions actions, QWidget *parent = nullptr);
    ~MemberPermissionsPage() override;

    MemberPermissionsCubit &cubit() const { return *cubit_; }
    // 0 loading, 1 failed, 2 member gone, 3 the permissions.
    int page() const;
    MemberPermissionTile *tile(Capability capability) const { return tiles_.value(capability); }
    QPushButton *clearAllButton() const { return clearAll_; }
    QPushButton *roleLink() const { return roleLink_; }

    QCoro::Task<> changeOverride(Capability capability, PermissionChoice choice);
    QCoro::Task<> confirmClearAll();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();
    bool viewerIsOwner() const;
    QString label() const;
    void notice(const QString &text, bool failure);

    MemberPermissionsActions actions_;
    std::shared_ptr<MemberPermissionsCubit> cubit_;
    Subscription revision_;
    PermissionPageFrame frame_;
    QStackedLayout *stack_ = nullptr;
    QLabel *gone_ = nullptr;
    DirectedText *heading_ = nullptr;
    QLabel *roleLine_ = nullptr;
    StatusChip *count_ = nullptr;
    QPushButton *clearAll_ = nullptr;
    QPushButton *roleLink_ = nullptr;
    QWidget *box_ = nullptr;
    QLabel *boxText_ = nullptr;
    QList<std::pair<PermissionGroup, QLabel *>> groupLabels_;
    QMap<Capability, MemberPermissionTile *> tiles_;
};

} // namespace orvik
