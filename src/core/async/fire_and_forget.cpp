#include "core/async/fire_and_forget.h"

#include "core/logging/app_logger.h"

namespace orvik {

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, QString tag, QString what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        AppLogger::error(tag, what + QStringLiteral(" failed"), std::current_exception());
    }
}
} // namespace

void fireAndForget(QCoro::Task<> task, const QString &tag, const QString &what)
{
    // QCoro tasks start eagerly and their frame outlives a discarded handle.
    auto detached = guarded(std::move(task), tag, what);
    Q_UNUSED(detached);
}

} // namespace orvik
