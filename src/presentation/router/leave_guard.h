#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include <qcorotask.h>

namespace orvik {

// A page (or a view inside one) that may hold up leaving: the router asks every guard of the pages a
// navigation would replace before it goes, and stays when one answers false.
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;
    virtual QCoro::Task<bool> confirmLeave() = 0;

    // The guards of a page: the page itself and the views inside it.
    static QList<LeaveGuard *> of(QWidget *page);
    // Asks the guards of each page still there in turn; false at the first that refuses.
    static QCoro::Task<bool> mayLeave(std::vector<QPointer<QWidget>> pages);
};

} // namespace orvik
