#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "presentation/features/onboarding/bloc/create_clinic_cubit.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <variant>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

// The server calls and the sync restart the holder makes, recorded; each can fail or be held on the clock.
struct FakeShell {
    FakeClock clock;
    QStringList calls;
    std::exception_ptr createFailure, joinFailure, restartFailure;
    bool hold = false;

    QCoro::Task<> maybeHold()
    {
        if (hold) {
            auto held = clock.sleep(1s);
            co_await std::move(held);
        }
    }

    CreateClinicActions actions()
    {
        CreateClinicActions a;
        a.create = [this](QString name) -> QCoro::Task<QString> {
            calls << QStringLiteral("create|") + name;
            auto held = maybeHold();
            co_await std::move(held);
            if (createFailure)
                std::rethrow_exception(createFailure);
            co_return QStringLiteral("clinic-2");
        };
        a.join = [this](QString code) -> QCoro::Task<QString> {
            calls << QStringLiteral("join|") + code;
            auto held = maybeHold();
            co_await std::move(held);
            if (joinFailure)
                std::rethrow_exception(joinFailure);
            co_return QStringLiteral("clinic-3");
        };
        a.restartSync = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("restartSync");
            if (restartFailure)
                std::rethrow_exception(restartFailure);
            co_return;
        };
        a.signOut = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("signOut");
            co_return;
        };
        return a;
    }
};

struct Create {
    QString typed;
};
struct Join {
    QString typed;
};
struct LogOut { };
using Intent = std::variant<Create, Join, LogOut>;

void send(CreateClinicCubit &cubit, const Intent &intent)
{
    if (const auto *c = std::get_if<Create>(&intent))
        cubit.submitCreate(c->typed);
    else if (const auto *j = std::get_if<Join>(&intent))
        cubit.submitJoin(j->typed);
    else
        cubit.logOut();
}

template <class E>
std::exception_ptr failure(const char *code)
{
    return std::make_exception_ptr(E(QString::fromLatin1(code)));
}

} // namespace

TEST(CreateClinicCubit, IntentsLeadToTheirStateCallsAndNextPage)
{
    struct Row {
        const char *name;
        std::vector<Intent> intents;
        std::exception_ptr createFailure, joinFailure, restartFailure;
        CreateClinicState expected;
        QStringList calls;
        QStringList navigations;
    };
    const auto offline = std::make_exception_ptr(SocketException(QStringLiteral("offline")));
    const std::vector<Row> rows{
        {"an empty name sends nothing", {Create{QStringLiteral("   ")}}, {}, {}, {}, {.nameMissing = true}, {}, {}},
        {"a creation restarts the sync and opens the setup wizard",
         {Create{QStringLiteral(" Smile ")}},
         {},
         {},
         {},
         {.creating = true},
         {QStringLiteral("create|Smile"), QStringLiteral("restartSync")},
         {QStringLiteral("/onboarding/setup")}},
        {"the rate limit has its own text",
         {Create{QStringLiteral("Smile")}},
         failure<CreateClinicException>("rate_limited"),
         {},
         {},
         {.createError = CreateClinicFailure::rateLimited},
         {QStringLiteral("create|Smile")},
         {}},
        {"a failed restart fails the creation",
         {Create{QStringLiteral("Smile")}},
         {},
         {},
         offline,
         {.createError = CreateClinicFailure::other, .createdClinicId = QStringLiteral("clinic-2")},
         {QStringLiteral("create|Smile"), QStringLiteral("restartSync")},
         {}},
        {"an empty code is required",
         {Join{QStringLiteral("  ")}},
         {},
         {},
         {},
         {.joinError = QStringLiteral("required")},
         {},
         {}},
        {"a join folds the code, restarts the sync and goes home",
         {Join{QStringLiteral(" orvik-۱۲ab ")}},
         {},
         {},
         {},
         {.joining = true},
         {QStringLiteral("join|ORVIK-12AB"), QStringLiteral("restartSync")},
         {QStringLiteral("/home")}},
        {"a join refusal keeps the server's code",
         {Join{QStringLiteral("X")}},
         {},
         failure<JoinClinicException>("invalid_or_expired"),
         {},
         {.joinError = QStringLiteral("invalid_or_expired")},
         {QStringLiteral("join|X")},
         {}},
        {"a failed restart fails the join as an error",
         {Join{QStringLiteral("X")}},
         {},
         {},
         offline,
         {.joinError = QStringLiteral("error"), .joinedClinicId = QStringLiteral("clinic-3")},
         {QStringLiteral("join|X"), QStringLiteral("restartSync")},
         {}},
        {"each card keeps its own failure",
         {Create{QStringLiteral("Smile")}, Join{QStringLiteral("X")}},
         failure<CreateClinicException>("rate_limited"),
         failure<JoinClinicException>("already_member"),
         {},
         {.createError = CreateClinicFailure::rateLimited, .joinError = QStringLiteral("already_member")},
         {QStringLiteral("create|Smile"), QStringLiteral("join|X")},
         {}},
        {"a new try clears the old failure",
         {Join{QStringLiteral(" ")}, Join{QStringLiteral("Y")}},
         {},
         {},
         {},
         {.joining = true},
         {QStringLiteral("join|Y"), QStringLiteral("restartSync")},
         {QStringLiteral("/home")}},
        {"log out signs out and goes to sign-in",
         {LogOut{}},
         {},
         {},
         {},
         {},
         {QStringLiteral("signOut")},
         {QStringLiteral("/login")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeShell shell;
        shell.createFailure = row.createFailure;
        shell.joinFailure = row.joinFailure;
        shell.restartFailure = row.restartFailure;
        CreateClinicCubit cubit(shell.actions());
        QStringList navigations;
        QObject::connect(&cubit, &CreateClinicCubit::navigate, [&](const QString &to) { navigations << to; });
        for (const Intent &intent : row.intents)
            send(cubit, intent);
        EXPECT_EQ(cubit.state(), row.expected);
        EXPECT_EQ(shell.calls, row.calls);
        EXPECT_EQ(navigations, row.navigations);
    }
}

TEST(CreateClinicCubit, WhileCreatingASecondCreateAndLogOutAreIgnoredButAJoinRuns)
{
    FakeShell shell;
    shell.hold = true;
    CreateClinicCubit cubit(shell.actions());
    cubit.submitCreate(QStringLiteral("Smile"));
    cubit.submitCreate(QStringLiteral("Smile"));
    cubit.logOut();
    cubit.submitJoin(QStringLiteral("X"));
    CreateClinicState busy;
    busy.creating = true;
    busy.joining = true;
    EXPECT_EQ(cubit.state(), busy);
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("create|Smile"), QStringLiteral("join|X")}));

    shell.clock.advance(1s);
    EXPECT_EQ(shell.calls,
              (QStringList{QStringLiteral("create|Smile"), QStringLiteral("join|X"), QStringLiteral("restartSync"),
                           QStringLiteral("restartSync")}));
}

TEST(CreateClinicCubit, AResultArrivingAfterTheHolderIsGoneIsDropped)
{
    FakeShell shell;
    shell.hold = true;
    auto cubit = std::make_unique<CreateClinicCubit>(shell.actions());
    cubit->submitJoin(QStringLiteral("X"));
    cubit.reset();
    shell.clock.advance(1s);
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("join|X"), QStringLiteral("restartSync")}));
}

// Once the backend made the clinic (or took the code), a failed restart of the sync keeps that answer: the next
// press runs only the restart, so no second clinic is made and the join is not refused as already a member.
TEST(CreateClinicCubit, AfterTheBackendAnsweredTheNextPressOnlyRestartsTheSync)
{
    struct Row {
        const char *name;
        Intent intent;
        QString call;
        QString next;
    };
    const std::vector<Row> rows{
        {"create", Create{QStringLiteral("Smile")}, QStringLiteral("create|Smile"), QStringLiteral("/onboarding/setup")},
        {"join", Join{QStringLiteral("orvik-ab12")}, QStringLiteral("join|ORVIK-AB12"), QStringLiteral("/home")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeShell shell;
        shell.restartFailure = std::make_exception_ptr(SocketException(QStringLiteral("offline")));
        CreateClinicCubit cubit(shell.actions());
        QStringList navigations;
        QObject::connect(&cubit, &CreateClinicCubit::navigate, [&](const QString &to) { navigations << to; });

        send(cubit, row.intent);
        EXPECT_FALSE(cubit.state().creating || cubit.state().joining);
        EXPECT_TRUE(cubit.state().createError || !cubit.state().joinError.isEmpty()) << "the failure is shown";
        // still failing: the answer stays and the backend is not asked again
        send(cubit, row.intent);
        EXPECT_EQ(shell.calls, (QStringList{row.call, QStringLiteral("restartSync"), QStringLiteral("restartSync")}));
        EXPECT_TRUE(navigations.isEmpty());

        shell.restartFailure = nullptr;
        send(cubit, row.intent);
        EXPECT_EQ(shell.calls, (QStringList{row.call, QStringLiteral("restartSync"), QStringLiteral("restartSync"),
                                            QStringLiteral("restartSync")}));
        EXPECT_EQ(navigations, QStringList{row.next});
    }
}
