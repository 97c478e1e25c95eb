#include "core/errors/app_exception.h"
#include "core/errors/timeout_exception.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/r2_storage_datasource.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace orvik;

// The one time-out test of the upload retrier (longer deadlines for a file that timed out) and the AI proxy
// client ("timed out" rather than "offline").
TEST(IsTimeout, DeadlinesAndTransferLimitsCountAlsoUnderAServerFunctionsFetchFailure)
{
    auto fetch = [](std::exception_ptr cause) {
        return std::make_exception_ptr(FunctionException(0, QJsonValue(), cause));
    };
    const struct {
        const char *name;
        std::exception_ptr error;
        bool timeout;
    } cases[] = {
        {"our deadline", std::make_exception_ptr(TimeoutException(QStringLiteral("12 s"))), true},
        {"an upload past its limit",
         std::make_exception_ptr(UploadTimeoutException(QStringLiteral("R2 upload signing took longer than 15 s"),
                                                        std::chrono::seconds(15))),
         true},
        {"a request's transfer limit", std::make_exception_ptr(RequestTimeoutException(QStringLiteral("30 s"))), true},
        {"a signing call that timed out",
         fetch(std::make_exception_ptr(RequestTimeoutException(QStringLiteral("30 s")))), true},
        {"a signing call that could not connect",
         fetch(std::make_exception_ptr(SocketException(QStringLiteral("refused")))), false},
        {"an aborted request", std::make_exception_ptr(RequestAbortedException()), false},
        {"a refusal", std::make_exception_ptr(FunctionException(504, QJsonValue(QStringLiteral("gateway timeout")))),
         false},
        {"a plain failure", std::make_exception_ptr(StateError(QStringLiteral("timeout"))), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isTimeout(c.error), c.timeout) << c.name;
}
