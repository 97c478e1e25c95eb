#include "presentation/features/devices/bloc/device_board.h"

#include "data/datasources/remote/team_admin_call.h"
#include "l10n/app_localizations.h"
#include "presentation/features/devices/rules/device_labels.h"
#include "support/test_env.h"

#include <QLocale>
#include <QTimeZone>

#include <qcorotimer.h>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

DeviceRecord row(const QString &id, const QString &user, const QString &hw)
{
    DeviceRecord r;
    r.id = id;
    r.userId = user;
    r.deviceId = QStringLiteral("inst-") + id;
    r.hwId = hw;
    r.platform = QStringLiteral("windows");
    return r;
}

// The board's streams and calls; each call waits until released, so that one can run while another is asked.
struct FakeDevices {
    Broadcaster<QList<DeviceRecord>> devices;
    Broadcaster<QList<ClinicMember>> members;
    QStringList calls;
    std::optional<DeviceApprovalOutcome> approval = DeviceApprovalOutcome::approved;
    std::exception_ptr failure;
    bool hold = false;
    std::shared_ptr<bool> released = std::make_shared<bool>(false);

    QCoro::Task<> wait()
    {
        auto gate = released;
        while (hold && !*gate)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (failure)
            std::rethrow_exception(failure);
    }

    DeviceBoardActions actions()
    {
        DeviceBoardActions a;
        a.watchDevices = [this] { return devices.stream(); };
        a.watchMembers = [this] { return members.stream(); };
        a.deviceId = []() -> QCoro::Task<QString> { co_return QStringLiteral("inst-mine"); };
        a.approve = [this](QString id) -> QCoro::Task<DeviceApprovalOutcome> {
            calls << QStringLiteral("approve|") + id;
            co_await wait();
            co_return *approval;
        };
        a.rename = [this](QString id, QString name) -> QCoro::Task<> {
            calls << QStringLiteral("rename|%1|%2").arg(id, name);
            co_await wait();
        };
        a.revoke = [this](QString id) -> QCoro::Task<> {
            calls << QStringLiteral("revoke|") + id;
            co_await wait();
        };
        a.allow = [this](QString id) -> QCoro::Task<> {
            calls << QStringLiteral("allow|") + id;
            co_await wait();
        };
        return a;
    }
};

} // namespace

TEST(DeviceBoard, TwoUsersOnOneMachineAreOneCardAndAnActionSendsTheHolderRow)
{
    FakeDevices fake;
    DeviceBoard board(fake.actions());
    board.start();
    EXPECT_FALSE(board.state().rows.has_value());
    DeviceRecord older = row(QStringLiteral("r1"), QStringLiteral("u1"), QStringLiteral(" hw-1 "));
    older.lastSeen = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    DeviceRecord newer = row(QStringLiteral("r2"), QStringLiteral("u2"), QStringLiteral("hw-1"));
    newer.lastSeen = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC);
    newer.approvedAt = newer.lastSeen;
    fake.devices.add({older, newer});
    test::drainEvents();
    ASSERT_EQ(board.state().live.size(), 1);
    EXPECT_TRUE(board.state().anyApproved);
    EXPECT_EQ(board.state().holders().size(), 1);
    const DeviceGroup machine = board.state().live.first();
    EXPECT_TRUE(test::run(board.remove(machine)));
    EXPECT_EQ(fake.calls, (QStringList{QStringLiteral("revoke|") + machine.holder.id}));
    EXPECT_TRUE(machine.holder.id == QLatin1String("r1") || machine.holder.id == QLatin1String("r2"));
    EXPECT_TRUE(test::waitUntil([&] { return board.state().thisDeviceId.has_value(); }));
    EXPECT_FALSE(board.state().isThisDevice(machine));
}

TEST(DeviceBoard, ActionsSendWhatTheyShouldAndReportTheirOutcome)
{
    DeviceRecord named = row(QStringLiteral("n1"), QStringLiteral("u1"), QStringLiteral("hw-n"));
    named.displayName = QStringLiteral("Reception PC");
    named.approvedAt = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    enum class Kind { approve, rename, remove, allow };
    struct Case {
        const char *name;
        Kind kind;
        QString text;
        std::optional<DeviceApprovalOutcome> approval;
        std::exception_ptr failure;
        QStringList calls;
        QString report; // empty: no report
        bool failed = false;
    };
    const std::vector<Case> cases{
        {"a rename to the same name with extra spaces sends nothing", Kind::rename, QStringLiteral("  Reception   PC "), {},
         {}, {}, QString()},
        {"an empty rename sends an empty name", Kind::rename, QStringLiteral("   "), {}, {}, {"rename|n1|"},
         QStringLiteral("Device renamed.")},
        {"a new name is sent normalised", Kind::rename, QStringLiteral(" Front   desk "), {}, {}, {"rename|n1|Front desk"},
         QStringLiteral("Device renamed.")},
        {"an approval", Kind::approve, {}, DeviceApprovalOutcome::approved, {}, {"approve|n1"},
         QStringLiteral("Device approved.")},
        {"an approval answered removed is a success with its own words", Kind::approve, {}, DeviceApprovalOutcome::removed,
         {}, {"approve|n1"},
         QStringLiteral("This device was removed in the meantime, so it stays out. To let it in, allow it again under "
                        "Removed devices.")},
        {"a refused removal", Kind::remove, {}, {}, std::make_exception_ptr(MemberAdminException(QStringLiteral("owner_only"))),
         {"revoke|n1"}, QStringLiteral("Only the clinic owner can do this."), true},
        {"an allowing offline", Kind::allow, {}, {}, std::make_exception_ptr(MemberAdminException(QStringLiteral("offline"))),
         {"allow|n1"}, QStringLiteral("This needs an internet connection. Check your connection and try again."), true},
    };
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevices fake;
        if (c.approval)
            fake.approval = c.approval;
        fake.failure = c.failure;
        DeviceBoard board(fake.actions());
        QStringList reports;
        bool failed = false;
        QObject::connect(&board, &DeviceBoard::actionFinished, [&](const DeviceActionReport &r) {
            reports << deviceActionReportText(*en, r);
            failed = r.failed();
        });
        board.start();
        fake.devices.add({named});
        test::drainEvents();
        const DeviceGroup machine = board.state().live.value(0);
        switch (c.kind) {
        case Kind::approve: test::run(board.approve(machine)); break;
        case Kind::rename: test::run(board.rename(machine, c.text)); break;
        case Kind::remove: test::run(board.remove(machine)); break;
        case Kind::allow: test::run(board.allowAgain(machine)); break;
        }
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(reports, c.report.isEmpty() ? QStringList{} : QStringList{c.report});
        EXPECT_EQ(failed, c.failed);
        EXPECT_TRUE(board.state().idle());
    }
}

TEST(DeviceBoard, ASecondActionWhileOneRunsDoesNothing)
{
    FakeDevices fake;
    fake.hold = true;
    DeviceBoard board(fake.actions());
    board.start();
    fake.devices.add({row(QStringLiteral("a"), QStringLiteral("u1"), QStringLiteral("hw-a")),
                      row(QStringLiteral("b"), QStringLiteral("u2"), QStringLiteral("hw-b"))});
    test::drainEvents();
    ASSERT_EQ(board.state().live.size(), 2);
    const DeviceGroup first = board.state().live.at(0);
    const DeviceGroup second = board.state().live.at(1);
    auto running = board.remove(first);
    EXPECT_EQ(board.state().busyRowId, first.holder.id);
    EXPECT_FALSE(test::run(board.approve(second)));
    EXPECT_FALSE(test::run(board.remove(first)));
    *fake.released = true;
    EXPECT_TRUE(test::run(std::move(running)));
    EXPECT_EQ(fake.calls, (QStringList{QStringLiteral("revoke|") + first.holder.id}));
    EXPECT_TRUE(board.state().idle());
}

TEST(DeviceBoard, ADeviceStreamFailingBeforeAnyListReadsAsNoDevicesAndALaterFailureKeepsTheRows)
{
    FakeDevices fake;
    DeviceBoard board(fake.actions());
    board.start();
    fake.devices.addError(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    ASSERT_TRUE(board.state().rows.has_value());
    EXPECT_TRUE(board.state().rows->isEmpty());

    FakeDevices later;
    DeviceBoard kept(later.actions());
    kept.start();
    later.devices.add({row(QStringLiteral("a"), QStringLiteral("u1"), QStringLiteral("hw-a"))});
    test::drainEvents();
    later.devices.addError(std::make_exception_ptr(std::runtime_error("disk")));
    test::drainEvents();
    EXPECT_EQ(kept.state().rows->size(), 1);
}
