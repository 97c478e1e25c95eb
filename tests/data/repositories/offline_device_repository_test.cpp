#include "data/local/tables/devices_table.h"
#include "data/repositories/offline_device_repository.h"
#include "store_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
const QString kMine = QStringLiteral("install-1");

struct DeviceWorld : test::StoreWorld {
    int hookCalls = 0;
    int idLookups = 0;
    std::shared_ptr<OfflineDeviceRepository> store;

    explicit DeviceWorld(bool idFails = false)
        : test::StoreWorld(idFails ? QStringLiteral("devices-locked.db") : QStringLiteral("devices.db"))
    {
        store = OfflineDeviceRepository::create(
            db, *engine, ClinicSession::instance(),
            [this, idFails]() -> QCoro::Task<QString> {
                ++idLookups;
                if (idFails)
                    throw StateError(QStringLiteral("storage locked"));
                co_return QString(kMine);
            },
            [this] { ++hookCalls; });
    }
    std::optional<db::TableRow> stored(const QString &id)
    {
        return test::run(db->selectOne(db::devicesTable(), QStringLiteral("id = ?"), {id}));
    }
    // Applies the row and answers whether the hook ran for it.
    bool hooked(const QJsonObject &row)
    {
        const int before = hookCalls;
        test::run(store->applyRemote(row));
        return hookCalls > before;
    }
};

QJsonObject deviceRow(const QString &id, const QString &user, const QString &install, bool revoked, bool blocked,
                      const QJsonValue &reason = QJsonValue::Null)
{
    QJsonObject r{{"id", id},
                  {"clinic_id", "c1"},
                  {"user_id", user},
                  {"device_id", install},
                  {"platform", "windows"},
                  {"revoked", revoked},
                  {"blocked", blocked},
                  {"updated_at", "2026-03-01T00:00:00Z"}};
    if (!reason.isNull())
        r["blocked_reason"] = reason;
    return r;
}
} // namespace

TEST(OfflineDeviceRepository, OwnRowChangesCallTheAccessRecheck)
{
    DeviceWorld w;
    struct Step {
        const char *name;
        bool revoked;
        bool blocked;
        QJsonValue reason;
        bool expectHook;
    };
    // One own row through its life; each step is compared with the one before.
    const std::vector<Step> steps{
        {"first pull, waiting for approval", false, true, "awaiting_approval", true},
        {"same again", false, true, "awaiting_approval", false},
        {"approved", false, false, QJsonValue::Null, true},
        {"reason changes while unblocked", false, false, "note", false},
        {"blocked with a reason", false, true, "policy", true},
        {"reason changes while blocked", false, true, "other", true},
        {"reason cleared while blocked", false, true, QJsonValue::Null, true},
        {"removed", true, true, QJsonValue::Null, true},
        {"allowed again", false, false, QJsonValue::Null, true},
        {"unchanged allowed", false, false, QJsonValue::Null, false},
    };
    for (const auto &s : steps)
        EXPECT_EQ(w.hooked(deviceRow(QStringLiteral("d1"), QStringLiteral("u1"), kMine, s.revoked, s.blocked, s.reason)),
                  s.expectHook)
            << s.name;
    EXPECT_EQ(w.idLookups, 1); // the installation id is asked once in the store's life

    // A first pull of an allowed own row changes nothing for the gate.
    EXPECT_FALSE(w.hooked(deviceRow(QStringLiteral("d9"), QStringLiteral("u1"), kMine, false, false)));
}

TEST(OfflineDeviceRepository, OtherRowsAndMissingIdentityNeverCallTheHook)
{
    DeviceWorld w;
    EXPECT_FALSE(w.hooked(deviceRow(QStringLiteral("a"), QStringLiteral("u2"), kMine, true, true))); // other user here
    EXPECT_FALSE(w.hooked(deviceRow(QStringLiteral("b"), QStringLiteral("u1"), QStringLiteral("other"), true, true)));
    EXPECT_FALSE(w.hooked(deviceRow(QStringLiteral("c"), QStringLiteral("u1"), QString(), true, true)));
    ClinicSession::instance().userId.reset();
    EXPECT_FALSE(w.hooked(deviceRow(QStringLiteral("d"), QStringLiteral("u1"), kMine, true, true)));
    ClinicSession::instance().userId = QString();
    EXPECT_FALSE(w.hooked(deviceRow(QStringLiteral("e"), QString(), kMine, true, true)));
}

TEST(OfflineDeviceRepository, FailedInstallationIdMeansNotOwn)
{
    DeviceWorld failing(true);
    EXPECT_FALSE(failing.hooked(deviceRow(QStringLiteral("f"), QStringLiteral("u1"), kMine, true, true)));
    EXPECT_FALSE(test::run(failing.store->isOwnDeviceRow(kMine, QStringLiteral("u1"))));
    EXPECT_TRUE(failing.stored(QStringLiteral("f"))); // the row is stored all the same
}

TEST(OfflineDeviceRepository, DeletionsRemoveRowsWithoutTheHook)
{
    DeviceWorld w;
    const std::vector<std::pair<const char *, QJsonObject>> deletions{
        {"pulled deleted",
         QJsonObject{{"id", "d1"}, {"deleted", true}, {"revoked", true}, {"user_id", "u1"}, {"device_id", kMine}}},
        {"realtime mark", QJsonObject{{"id", "d1"}, {"__deleted", true}}},
    };
    for (const auto &[name, deletion] : deletions) {
        test::run(w.store->applyRemote(deviceRow(QStringLiteral("d1"), QStringLiteral("u1"), kMine, false, false)));
        ASSERT_TRUE(w.stored(QStringLiteral("d1"))) << name;
        EXPECT_FALSE(w.hooked(deletion)) << name;
        EXPECT_FALSE(w.stored(QStringLiteral("d1"))) << name;
    }
    test::run(w.store->applyRemote(QJsonObject{{"id", "gone"}, {"__deleted", true}})); // nothing to remove
    test::run(w.store->applyRemote(QJsonObject{{"platform", "windows"}})); // no id: ignored
    test::run(w.store->applyRemote(QJsonObject{{"id", QJsonValue::Null}}));
    EXPECT_EQ(test::run(w.db->select(db::devicesTable())).size(), 0u);
}

TEST(OfflineDeviceRepository, PulledRowAlwaysReplacesTheLocalOneWhole)
{
    DeviceWorld w;
    QJsonObject named = deviceRow(QStringLiteral("d1"), QStringLiteral("u2"), QStringLiteral("x"), false, false);
    named["display_name"] = "Front desk";
    named["updated_at"] = "2030-01-01T00:00:00Z";
    named["first_seen"] = "2026-01-01T00:00:00Z";
    test::run(w.store->applyRemote(named));
    // An older copy without a name, platform or time still wins; the outbox is never asked.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    test::run(w.store->applyRemote(
        QJsonObject{{"id", "d1"}, {"user_id", "u2"}, {"device_id", "x"}, {"first_seen", "not a date"}}));
    const auto row = w.stored(QStringLiteral("d1"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->textOrNull(QStringLiteral("display_name")));
    EXPECT_EQ(row->text(QStringLiteral("platform")), QString());
    EXPECT_FALSE(row->dateTimeOrNull(QStringLiteral("first_seen")));
    EXPECT_GE(row->dateTime(QStringLiteral("updated_at")), before);
    EXPECT_EQ(row->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_TRUE(w.payloads(QStringLiteral("devices")).isEmpty());

    for (const auto &bad : {QJsonObject{{"id", 4}}, QJsonObject{{"id", "d1"}, {"platform", 3}},
                            QJsonObject{{"id", "d1"}, {"revoked", "yes"}}})
        EXPECT_THROW(test::run(w.store->applyRemote(bad)), std::exception);
    EXPECT_EQ(w.stored(QStringLiteral("d1"))->text(QStringLiteral("user_id")), QStringLiteral("u2"));
}

TEST(OfflineDeviceRepository, WatchListsLiveRowsAndFollowsChanges)
{
    DeviceWorld w;
    test::run(w.store->applyRemote(
        deviceRow(QStringLiteral("d1"), QStringLiteral("u1"), kMine, false, true, "awaiting_approval")));
    // A soft-deleted row slipped in by other means is never listed.
    test::run(w.db->insertOrUpdate(db::Companion::of(db::devicesTable(),
                                                     {{"id", QStringLiteral("old")},
                                                      {"clinic_id", QStringLiteral("c1")},
                                                      {"user_id", QStringLiteral("u3")},
                                                      {"device_id", QStringLiteral("z")},
                                                      {"updated_at", QDateTime::currentDateTime()},
                                                      {"deleted", true}})));
    QList<QList<DeviceRecord>> seen;
    auto sub = w.store->watchClinicDevices().listen([&](const QList<DeviceRecord> &list) { seen << list; });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    ASSERT_EQ(seen[0].size(), 1);
    EXPECT_EQ(seen[0][0].id, QStringLiteral("d1"));
    EXPECT_TRUE(seen[0][0].blocked);
    EXPECT_EQ(seen[0][0].blockedReason, std::optional<QString>(QStringLiteral("awaiting_approval")));
    EXPECT_EQ(seen[0][0].waitReason(), DeviceWaitReason::approval);

    test::run(
        w.store->applyRemote(deviceRow(QStringLiteral("d2"), QStringLiteral("u2"), QStringLiteral("y"), false, false)));
    ASSERT_TRUE(test::waitUntil([&] { return !seen.isEmpty() && seen.last().size() == 2; }));
}
