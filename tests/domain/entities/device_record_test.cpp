#include "domain/entities/device_record.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QDateTime at(int day)
{
    return QDateTime(QDate(2024, 5, day), QTime(9, 0), Qt::UTC);
}

DeviceRecord row(const char *id, const char *user, const char *install, std::optional<QString> hw,
                 std::optional<QDateTime> lastSeen, bool blocked = false, bool revoked = false)
{
    DeviceRecord r;
    r.id = QLatin1String(id);
    r.userId = QLatin1String(user);
    r.deviceId = QLatin1String(install);
    r.platform = QStringLiteral("windows");
    r.hwId = std::move(hw);
    r.lastSeen = lastSeen;
    r.blocked = blocked;
    r.revoked = revoked;
    if (blocked)
        r.blockedReason = DeviceRecord::awaitingApprovalReason;
    return r;
}

QStringList ids(const QList<DeviceGroup> &groups)
{
    QStringList out;
    for (const DeviceGroup &g : groups)
        out.append(g.holder.id);
    return out;
}

} // namespace

TEST(DeviceRecord, WaitsForApprovalOnlyWhileBlockedForThatReason)
{
    struct Case {
        bool blocked, revoked;
        std::optional<QString> reason;
        DeviceWaitReason want;
    };
    const Case cases[] = {
        {true, false, QStringLiteral("awaiting_approval"), DeviceWaitReason::approval},
        {true, false, QStringLiteral(" awaiting_approval "), DeviceWaitReason::approval},
        {true, false, QStringLiteral("Awaiting_Approval"), DeviceWaitReason::none},
        {true, false, QStringLiteral("policy"), DeviceWaitReason::none},
        {true, false, std::nullopt, DeviceWaitReason::none},
        {false, false, QStringLiteral("awaiting_approval"), DeviceWaitReason::none},
        {true, true, QStringLiteral("awaiting_approval"), DeviceWaitReason::none},
    };
    for (const auto &c : cases) {
        DeviceRecord r;
        r.blocked = c.blocked;
        r.revoked = c.revoked;
        r.blockedReason = c.reason;
        EXPECT_EQ(r.waitReason(), c.want) << c.reason.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(DeviceRules, RowsOfOneMachineFoldIntoOneGroupHeldByTheApprovedRow)
{
    const QList<DeviceRecord> rows = {
        row("old-approved", "u1", "inst-1", QStringLiteral("HW-A"), at(1)),
        row("new-blocked", "u2", "inst-2", QStringLiteral(" HW-A "), at(9), true),
        row("no-hw", "u3", "inst-3", std::nullopt, at(5)),
        row("blank-hw", "u3", "inst-3", QStringLiteral("   "), at(6)),
    };
    const auto live = DeviceRules::liveDevices(rows);
    ASSERT_EQ(live.size(), 2);
    // newest first: inst-3 (seen on the 6th) before HW-A (held by the row seen on the 1st)
    EXPECT_EQ(live[0].installKey, QStringLiteral("inst-3"));
    EXPECT_EQ(live[0].devices.size(), 2);
    EXPECT_EQ(live[0].holder.id, QStringLiteral("blank-hw"));
    EXPECT_EQ(live[1].installKey, QStringLiteral("HW-A"));
    EXPECT_EQ(live[1].holder.id, QStringLiteral("old-approved"));
    EXPECT_EQ(live[1].devices.size(), 2);
    EXPECT_TRUE(live[1].includesInstall(QStringLiteral("inst-2")));
    EXPECT_FALSE(live[1].includesInstall(QStringLiteral("inst-3")));
    EXPECT_FALSE(live[1].includesInstall(std::nullopt));
    // the machine has an approved row, so it does not wait for the owner
    EXPECT_TRUE(DeviceRules::awaitingApproval(rows).isEmpty());
}

TEST(DeviceRules, HolderOfSameStandingIsTheMostRecentlySeenEarlierRowOnTies)
{
    const QList<DeviceRecord> rows = {
        row("a", "u1", "i1", QStringLiteral("HW"), std::nullopt), row("b", "u1", "i2", QStringLiteral("HW"), at(3)),
        row("c", "u1", "i3", QStringLiteral("HW"), at(3)),        row("d", "u1", "i4", QStringLiteral("HW"), at(2)),
        row("e", "u1", "i5", QStringLiteral("HW"), std::nullopt),
    };
    EXPECT_EQ(DeviceRules::liveDevices(rows).first().holder.id, QStringLiteral("b"));

    const QList<DeviceRecord> blockedFirst = {
        row("x", "u1", "i1", QStringLiteral("HW"), at(9), true),
        row("y", "u1", "i2", QStringLiteral("HW"), std::nullopt),
        row("z", "u1", "i3", QStringLiteral("HW"), at(20), true),
    };
    EXPECT_EQ(DeviceRules::liveDevices(blockedFirst).first().holder.id, QStringLiteral("y"));
}

TEST(DeviceRules, ListsSortApprovedFirstAndKeepRevokedApart)
{
    const QList<DeviceRecord> rows = {
        row("blocked-new", "u1", "i1", std::nullopt, at(20), true),
        row("ok-old", "u2", "i2", std::nullopt, at(2)),
        row("ok-unseen", "u3", "i3", std::nullopt, std::nullopt),
        row("ok-new", "u4", "i4", std::nullopt, at(10)),
        row("blocked-old", "u5", "i5", std::nullopt, at(1), true),
        row("revoked-blocked", "u6", "i6", std::nullopt, at(30), true, true),
        row("revoked-old", "u7", "i7", std::nullopt, at(3), false, true),
    };
    EXPECT_EQ(ids(DeviceRules::liveDevices(rows)),
              (QStringList{"ok-new", "ok-old", "ok-unseen", "blocked-new", "blocked-old"}));
    EXPECT_EQ(ids(DeviceRules::removedDevices(rows)), (QStringList{"revoked-blocked", "revoked-old"}));
    // a revoked blocked row waits for nothing
    EXPECT_EQ(ids(DeviceRules::awaitingApproval(rows)), (QStringList{"blocked-new", "blocked-old"}));
    EXPECT_EQ(ids(DeviceRules::waiting(rows)), ids(DeviceRules::awaitingApproval(rows)));
}

TEST(DeviceGroup, UsersNameAndFirstSeenAcrossItsRows)
{
    QList<DeviceRecord> rows = {
        row("r1", "sara", "i1", QStringLiteral("HW"), at(2)),
        row("r2", "ali", "i2", QStringLiteral("HW"), at(8)),
        row("r3", "sara", "i3", QStringLiteral("HW"), at(9)),
        row("r4", "bahar", "i4", QStringLiteral("HW"), at(8)),
        row("r5", "zed", "i5", QStringLiteral("HW"), std::nullopt),
    };
    rows[0].firstSeen = at(4);
    rows[2].firstSeen = at(1);
    rows[1].displayName = QStringLiteral("  ");
    rows[3].displayName = QStringLiteral(" Front desk ");
    const DeviceGroup group = DeviceRules::liveDevices(rows).first();
    EXPECT_EQ(group.holder.id, QStringLiteral("r3"));
    EXPECT_EQ(group.userIds(), (QStringList{"sara", "ali", "bahar", "zed"}));
    EXPECT_EQ(group.firstSeen(), at(1));
    EXPECT_EQ(group.displayName(), QStringLiteral("Front desk"));

    rows[2].displayName = QStringLiteral("Chair 2");
    EXPECT_EQ(DeviceRules::liveDevices(rows).first().displayName(), QStringLiteral("Chair 2")); // the holder's own

    DeviceGroup unnamed{QStringLiteral("k"), {row("q", "u", "i", std::nullopt, std::nullopt)}, {}};
    unnamed.holder = unnamed.devices.first();
    EXPECT_FALSE(unnamed.displayName().has_value());
    EXPECT_FALSE(unnamed.firstSeen().has_value());
}

TEST(DeviceRules, NormalizeName)
{
    const QString fortyFive = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS");
    ASSERT_EQ(fortyFive.size(), 45);
    EXPECT_EQ(DeviceRules::normalizeName(fortyFive), fortyFive.left(40));
    EXPECT_EQ(DeviceRules::normalizeName(QStringLiteral("  Front   desk  ")), QStringLiteral("Front desk"));
    EXPECT_EQ(DeviceRules::normalizeName(QStringLiteral("Front\t\n desk")), QStringLiteral("Front desk"));
    EXPECT_FALSE(DeviceRules::normalizeName(QStringLiteral("    ")).has_value());
    EXPECT_FALSE(DeviceRules::normalizeName(QString()).has_value());
    // cut at 40 characters, then trimmed again
    EXPECT_EQ(DeviceRules::normalizeName(QString(39, QLatin1Char('a')) + QStringLiteral(" bcd")),
              QString(39, QLatin1Char('a')));
    // characters, not UTF-16 units: 41 emoji keep 40 whole ones
    QString emoji;
    for (int i = 0; i < 41; ++i)
        emoji += QString::fromUtf8("\U0001F9B7");
    const auto cut = DeviceRules::normalizeName(emoji);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->size(), 80);
    EXPECT_EQ(cut->toUcs4().size(), 40);
}
