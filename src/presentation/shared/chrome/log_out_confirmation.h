#pragma once

#include <qcorotask.h>

class QWidget;

namespace orvik {

// The question the account menu asks before a log-out: true only when the user confirms.
QCoro::Task<bool> confirmAccountLogOut(QWidget *context);

} // namespace orvik
