#pragma once

#include <QString>

#include <qcorotask.h>

namespace orvik {

// Runs a task without awaiting it; a failure is logged as "<what> failed" under the tag and goes no further.
void fireAndForget(QCoro::Task<> task, const QString &tag, const QString &what);

} // namespace orvik
