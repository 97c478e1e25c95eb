#include "core/errors/timeout_exception.h"
#include "data/datasources/remote/backend_errors.h"
#include "domain/use_cases/front_desk/reactivation_outreach.h"

#include <QJsonValue>

#include <gtest/gtest.h>

using namespace orvik;

// The backend client's own failures decide whether a send failed for want of a connection.
TEST(ReactivationOutreach, ANetworkFailureOfTheBackendClientCountsAsOffline)
{
    const SocketException refused(QStringLiteral("Connection refused, host: api.example.com"));
    const RequestTimeoutException slow(QStringLiteral("no answer within 30 s"));
    ASSERT_TRUE(refused.toString().startsWith(QStringLiteral("SocketException:")));
    ASSERT_TRUE(slow.toString().startsWith(QStringLiteral("TimeoutException:")));
    EXPECT_TRUE(outreachFailedOffline(false, std::make_exception_ptr(refused)));
    EXPECT_TRUE(outreachFailedOffline(false, std::make_exception_ptr(slow)));
    EXPECT_FALSE(outreachFailedOffline(false, std::make_exception_ptr(FunctionException(500, QJsonValue()))));
    EXPECT_TRUE(outreachFailedOffline(true, std::make_exception_ptr(FunctionException(500, QJsonValue()))));
}
