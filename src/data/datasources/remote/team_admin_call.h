#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "data/datasources/remote/abort_signal.h"
#include "core/async/deadline.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The one failure of a clinic administration call: a short snake_case code the screens decide on.
class MemberAdminException : public AppException {
public:
    MemberAdminException(QString code, std::optional<QString> detail = std::nullopt);
    const QString &code() const { return code_; }
    const std::optional<QString> &detail() const { return detail_; }
    bool needsConnection() const { return code_ == QStringLiteral("offline") || code_ == QStringLiteral("timeout"); }
    QString toString() const override;

private:
    QString code_;
    std::optional<QString> detail_;
};

struct MemberAdminCode {
    // A known code as it is; "forbidden_owner_only" → "owner_only", "device_not_found" → "not_found";
    // anything else → "error".
    static QString normalize(const QString &text);
};

MemberAdminException teamAdminErrorOf(std::exception_ptr error);

inline constexpr std::chrono::milliseconds kTeamCallAbortAfter{20000};
inline constexpr std::chrono::milliseconds kTeamCallGiveUpAfter{22000};

// Runs one administration request: its abort signal fires at 20 s, the wait gives up at 22 s, and
// every failure leaves as MemberAdminException.
template <class T>
QCoro::Task<T> runTeamCall(std::function<QCoro::Task<T>(AbortSignalPtr)> request, Clock &clock = Clock::system())
{
    auto signal = AbortSignal::create();
    auto done = std::make_shared<bool>(false);
    auto timer = [](Clock &c, AbortSignalPtr s, std::shared_ptr<bool> finished) -> QCoro::Task<> {
        co_await c.sleep(kTeamCallAbortAfter);
        if (!*finished)
            s->abort();
    }(clock, signal, done);
    Q_UNUSED(timer);
    std::exception_ptr failure;
    std::optional<T> result;
    try {
        auto task = request(signal);
        result.emplace(co_await withDeadline(std::move(task), kTeamCallGiveUpAfter, clock));
    } catch (...) {
        failure = std::current_exception();
    }
    *done = true;
    if (failure)
        throw teamAdminErrorOf(failure);
    co_return std::move(*result);
}

} // namespace orvik
