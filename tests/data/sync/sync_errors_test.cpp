#include "core/logging/app_logger.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/sync/pull_paging.h"
#include "data/sync/sync_clock.h"
#include "data/sync/sync_errors.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {
template <class E>
std::exception_ptr err(E e)
{
    return std::make_exception_ptr(std::move(e));
}
RestException rest(const QString &code, const QString &message, int status = 400)
{
    return RestException(code, message, std::nullopt, std::nullopt, status);
}
} // namespace

TEST(SyncErrors, KindsFollowTheRulesInOrder)
{
    struct Case {
        const char *name;
        std::exception_ptr error;
        SyncErrorKind kind;
    };
    const Case cases[] = {
        {"socket", err(SocketException(QStringLiteral("Connection refused"))), SyncErrorKind::network},
        {"time-out", err(RequestTimeoutException(QStringLiteral("limit"))), SyncErrorKind::network},
        {"auth unreachable", err(AuthRetryableFetchException(err(SocketException(QStringLiteral("x"))))),
         SyncErrorKind::network},
        {"auth refusal", err(AuthApiException(QStringLiteral("bad"), 400, QStringLiteral("invalid"))),
         SyncErrorKind::auth},
        {"token error", err(rest(QStringLiteral("PGRST301"), QStringLiteral("JWT expired"), 401)), SyncErrorKind::auth},
        {"403", err(rest(QStringLiteral(""), QStringLiteral("forbidden"), 403)), SyncErrorKind::auth},
        {"503", err(rest(QStringLiteral("503"), QStringLiteral("busy"), 503)), SyncErrorKind::server},
        {"status only 502", err(rest(QStringLiteral(""), QStringLiteral("bad gateway"), 502)), SyncErrorKind::server},
        {"constraint", err(rest(QStringLiteral("23505"), QStringLiteral("duplicate"))), SyncErrorKind::unknown},
        {"empty code, refused connection", err(rest(QStringLiteral(""), QStringLiteral("Connection refused"), 0)),
         SyncErrorKind::network},
        {"host lookup text", err(StateError(QStringLiteral("Failed host lookup: 'api'"))), SyncErrorKind::network},
        {"plain failure", err(StateError(QStringLiteral("something odd"))), SyncErrorKind::unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(classifySyncError(c.error), c.kind) << c.name;
    EXPECT_TRUE(isTransientSyncError(cases[6].error));
    EXPECT_FALSE(isTransientSyncError(cases[8].error));
    EXPECT_EQ(syncErrorKindText(SyncErrorKind::network), QStringLiteral("SyncErrorKind.network"));
}

TEST(SyncErrors, PushRefusalsAndRowValidation)
{
    struct Case {
        QString code;
        bool refused;
        bool validation;
    };
    const Case cases[] = {{QStringLiteral("401"), true, false},       {QStringLiteral("P0001"), true, false},
                          {QStringLiteral("PGRST204"), true, false},  {QStringLiteral("42501"), true, false},
                          {QStringLiteral("23505"), true, true},      {QStringLiteral("22P02"), true, true},
                          {QStringLiteral("PGRST102"), false, false}, {QStringLiteral("XX000"), false, false}};
    for (const Case &c : cases) {
        const PushRefusal r = pushRefusalOf(err(rest(c.code, QStringLiteral("m"))));
        EXPECT_EQ(r.refused, c.refused) << c.code.toStdString();
        EXPECT_EQ(r.rowValidation, c.validation) << c.code.toStdString();
    }
    EXPECT_TRUE(pushRefusalOf(err(AuthApiException(QStringLiteral("x"), 401, QStringLiteral("c")))).refused);
    EXPECT_FALSE(pushRefusalOf(err(StateError(QStringLiteral("x")))).refused);
}

TEST(SyncErrors, DescriptionsAreOneBoundedLine)
{
    EXPECT_EQ(describeSyncError(err(rest(QStringLiteral("42P01"), QStringLiteral("relation missing")))),
              QStringLiteral("42P01 \u00B7 relation missing"));
    EXPECT_EQ(describeSyncError(err(rest(QString(), QStringLiteral("just text")))), QStringLiteral("just text"));
    EXPECT_EQ(describeSyncError(err(StateError(QStringLiteral("a\n\n  b")))), QStringLiteral("Bad state: a b"));
    const QString exact(240, QLatin1Char('x'));
    EXPECT_EQ(describeSyncError(err(AuthApiException(exact, 400, {}))), exact);
    const QString longer(241, QLatin1Char('y'));
    const QString cut = describeSyncError(err(AuthApiException(longer, 400, {})));
    EXPECT_EQ(cut.size(), 240);
    EXPECT_EQ(cut, QString(239, QLatin1Char('y')) + QStringLiteral("\u2026"));
}

TEST(ServerClock, DatesSkewAndStamping)
{
    EXPECT_EQ(parseHttpDate(QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")),
              QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));
    EXPECT_EQ(parseHttpDate(QStringLiteral("2024-03-01T12:00:00+03:30")),
              QDateTime(QDate(2024, 3, 1), QTime(8, 30), Qt::UTC));
    EXPECT_FALSE(parseHttpDate(QStringLiteral("yesterday")));
    EXPECT_FALSE(parseHttpDate(QStringLiteral("  ")));
    EXPECT_FALSE(parseHttpDate(std::nullopt));

    EXPECT_FALSE(clockSkewIsSignificant(-90s));
    EXPECT_TRUE(clockSkewIsSignificant(-120s));
    EXPECT_FALSE(clockSkewIsSignificant(std::nullopt));
    EXPECT_EQ(clockSkewMinutes(-120s), 2);
    EXPECT_EQ(clockSkewMinutes(20s), 1);
    EXPECT_EQ(clockSkewMinutes(150s), 3); // 2.5 rounds away from zero
    const QDateTime base(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(estimateClockSkew(base, base.addSecs(-300)), 300s);

    const json::Object plain{{QStringLiteral("id"), QStringLiteral("a")}};
    EXPECT_EQ(stampedForPush(plain, base), plain);
    const json::Object stamped{{QStringLiteral("id"), QStringLiteral("a")},
                               {QStringLiteral("updated_at"), QStringLiteral("old")}};
    const json::Object out = stampedForPush(stamped, base);
    EXPECT_EQ(out.value(QStringLiteral("updated_at")).toString(), QStringLiteral("2026-01-01T10:00:00.000Z"));
    EXPECT_EQ(stamped.value(QStringLiteral("updated_at")).toString(), QStringLiteral("old"));

    FakeClock clock(base);
    SyncClock::setBaseClock(&clock);
    EXPECT_EQ(SyncClock::now().toUTC(), base);
    SyncClock::setSkew(300s);
    EXPECT_EQ(SyncClock::now().toUTC(), base.addSecs(-300));
    SyncClock::resetForTests();
}

TEST(PullPaging, FilterValuesAreQuotedAndEscaped)
{
    EXPECT_EQ(quoteFilterValue(QStringLiteral("2024-01-01T00:00:00.123Z")),
              QStringLiteral("\"2024-01-01T00:00:00.123Z\""));
    EXPECT_EQ(quoteFilterValue(QStringLiteral("a\"b\\c")), QStringLiteral("\"a\\\"b\\\\c\""));
    EXPECT_EQ(keysetOrBody(QStringLiteral("U"), QStringLiteral("I")),
              QStringLiteral("updated_at.gt.\"U\",and(updated_at.eq.\"U\",id.gt.\"I\")"));
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1709280930123, Qt::UTC);
    EXPECT_EQ(pullStartFilter(at), QStringLiteral("gte.2024-03-01T08:15:30.123Z"));
}
