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

} // namespace orvik
