#pragma once

#include "platform/crash/scoped_crash_client.h"

#include "core/errors/app_exception.h"

#include <QList>

namespace orvik {

// A crash-reporting client for tests: keeps every finished event and counts the calls.
class RecordingCrashClient final : public ScopedCrashClient {
public:
    QList<CrashEvent> events;
    QList<CrashClientOptions> inits;
    int closes = 0;
    bool failInit = false;
    bool failClose = false;

    QCoro::Task<> init(CrashClientOptions options) override
    {
        if (failInit)
            throw StateError(QStringLiteral("client refused to start"));
        inits.append(options);
        auto starting = ScopedCrashClient::init(std::move(options));
        co_await std::move(starting);
    }

    QCoro::Task<> close() override
    {
        ++closes;
        co_await ScopedCrashClient::close();
        if (failClose)
            throw StateError(QStringLiteral("close failed"));
    }

protected:
    void deliver(CrashEvent event) override { events.append(std::move(event)); }
};

} // namespace orvik
