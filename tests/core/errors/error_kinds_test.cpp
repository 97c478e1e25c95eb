#include "core/errors/ai_error.h"
#include "core/errors/app_error_kind.h"
#include "core/errors/refusals.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;

namespace {
std::exception_ptr failure(const char *text)
{
    return std::make_exception_ptr(std::runtime_error(text));
}
} // namespace

TEST(ClassifyError, MapsRefusalsAndTextsToKinds)
{
    struct Case {
        const char *name;
        std::exception_ptr error;
        AppErrorKind kind;
    };
    const Case cases[] = {
        {"none", nullptr, AppErrorKind::unknown},
        {"write blocked", std::make_exception_ptr(WriteBlockedException()), AppErrorKind::writeBlocked},
        {"settings not ready", std::make_exception_ptr(SettingsNotReadyException()), AppErrorKind::settingsNotReady},
        {"privilege code", failure("PostgrestException(message: new row violates policy, code: 42501)"),
         AppErrorKind::writeBlocked},
        {"rls", failure("new row violates Row-Level Security policy for table appointments"), AppErrorKind::writeBlocked},
        {"device", failure("P0001: DEVICE_REVOKED"), AppErrorKind::deviceBlocked},
        {"socket", failure("SocketException: Connection reset by peer"), AppErrorKind::offline},
        {"host lookup", failure("Failed host lookup: 'api.example'"), AppErrorKind::offline},
        {"timeout", failure("request TIMED OUT after 8 s"), AppErrorKind::offline},
        {"rls before offline", failure("row level security check timed out"), AppErrorKind::writeBlocked},
        {"other", failure("duplicate key value"), AppErrorKind::unknown},
        {"non-std", std::make_exception_ptr(42), AppErrorKind::unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classifyError(c.error), c.kind) << c.name;
}

TEST(ClassifyError, TypedRefusalWinsOverItsText)
{
    // only the two write refusals have kinds of their own; other refusals fall to their text
    EXPECT_EQ(classifyError(SettingsNotReadyException()), AppErrorKind::settingsNotReady);
    EXPECT_EQ(classifyError(SchedulingWriteRefused()), AppErrorKind::unknown);
}

TEST(ClassifyAiError, FollowsTheTableInOrderOnLowerCasedText)
{
    struct Case {
        const char *text;
        AiErrorKind kind;
    };
    const Case cases[] = {
        {"The model is OVERLOADED", AiErrorKind::overloaded},
        {"RESOURCE_EXHAUSTED: out of tokens", AiErrorKind::quotaExceeded},
        {"API key not valid. Please pass a valid API key.", AiErrorKind::invalidKey},
        {"connection timed out", AiErrorKind::offline},
        {"ai_upstream_timeout", AiErrorKind::timedOut},
        {"Session expired: unauthenticated", AiErrorKind::sessionExpired},
        {"Request had invalid authentication credentials; UNAUTHENTICATED", AiErrorKind::invalidKey},
        {"This API method requires billing to be enabled (api key)", AiErrorKind::billingNotActive},
        {"503 Service Unavailable: network", AiErrorKind::overloaded},
        {"User location is not supported for the API use.", AiErrorKind::regionBlocked},
        {"Too Many Requests", AiErrorKind::rateLimited},
        {"no access to this clinic", AiErrorKind::notAvailable},
        {"gemini_not_configured", AiErrorKind::notConfigured},
        {"Failed host lookup", AiErrorKind::offline},
        {"something odd", AiErrorKind::unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classifyAiError(std::runtime_error(c.text)), c.kind) << c.text;
    EXPECT_EQ(classifyAiError(TimeoutException()), AiErrorKind::timedOut);
    EXPECT_EQ(classifyAiError(std::make_exception_ptr(TimeoutException(QStringLiteral("after 75 s")))),
              AiErrorKind::timedOut);
}

TEST(ClassifyAiError, RetriableKinds)
{
    for (auto k : {AiErrorKind::overloaded, AiErrorKind::rateLimited, AiErrorKind::offline, AiErrorKind::timedOut,
                   AiErrorKind::unknown})
        EXPECT_TRUE(aiErrorIsRetriable(k)) << aiErrorKindName(k).toStdString();
    for (auto k : {AiErrorKind::invalidKey, AiErrorKind::billingNotActive, AiErrorKind::quotaExceeded,
                   AiErrorKind::notConfigured, AiErrorKind::regionBlocked, AiErrorKind::sessionExpired,
                   AiErrorKind::notAvailable})
        EXPECT_FALSE(aiErrorIsRetriable(k)) << aiErrorKindName(k).toStdString();
}

TEST(AiAnalysisException, FromClassifiesAndCarriesTheKindsMessage)
{
    const auto e = AiAnalysisException::from(std::runtime_error("Missing bearer token"));
    EXPECT_EQ(e.kind(), AiErrorKind::sessionExpired);
    EXPECT_EQ(e.message(), QStringLiteral("Your session expired — sign in again to use AI."));
    const auto timedOut = AiAnalysisException::from(std::make_exception_ptr(TimeoutException()));
    EXPECT_EQ(timedOut.message(), QStringLiteral("The AI took too long to answer. Try again."));
}

TEST(Refusals, TextFormsAndChartRefusalEquality)
{
    EXPECT_EQ(errorText(SettingsNotReadyException()),
              QStringLiteral("SettingsNotReadyException: the clinic settings have not reached this device yet."));
    EXPECT_EQ(errorText(SchedulingWriteRefused()),
              QStringLiteral("SchedulingWriteRefused: schedulingWrite is blocked for this member"));
    EXPECT_EQ(errorText(ChartWriteRefused(ChartWriteRefusal::toothGone)), QStringLiteral("ChartWriteRefused: toothGone"));

    const DoctorScopeRefused scope;
    EXPECT_EQ(errorText(scope), QStringLiteral("DoctorScopeRefused: outside the doctor scope"));
    EXPECT_EQ(scope.reason(), ChartWriteRefusal::noPermission);
    // a doctor-scope refusal equals the plain no-permission refusal; callers tell them apart by type
    EXPECT_TRUE(scope == ChartWriteRefused(ChartWriteRefusal::noPermission));
    EXPECT_FALSE(scope == ChartWriteRefused(ChartWriteRefusal::history));
    try {
        throw DoctorScopeRefused();
    } catch (const ChartWriteRefused &refused) {
        EXPECT_NE(dynamic_cast<const DoctorScopeRefused *>(&refused), nullptr);
    }
}
