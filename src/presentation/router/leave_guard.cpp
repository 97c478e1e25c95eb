#include "presentation/router/leave_guard.h"

namespace orvik {

QList<LeaveGuard *> LeaveGuard::of(QWidget *page)
{
    QList<LeaveGuard *> guards;
    if (!page)
        return guards;
    if (auto *guard = dynamic_cast<LeaveGuard *>(page))
        guards << guard;
    for (QWidget *child : page->findChildren<QWidget *>())
        if (auto *guard = dynamic_cast<LeaveGuard *>(child))
            guards << guard;
    return guards;
}

QCoro::Task<bool> LeaveGuard::mayLeave(std::vector<QPointer<QWidget>> pages)
{
    for (const QPointer<QWidget> &page : pages) {
        for (LeaveGuard *guard : of(page)) {
            auto asking = guard->confirmLeave();
            if (!co_await std::move(asking))
                co_return false;
        }
    }
    co_return true;
}

} // namespace orvik
