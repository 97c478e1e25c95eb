#include "app/clinic_timezone_fill.h"
#include "core/async/one_shot.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <deque>

using namespace orvik;

namespace {

// A clinic settings store held in memory, counting its reads and saves.
class MemorySettings final : public ClinicSettingsRepository {
public:
    std::optional<ClinicSettings> row;
    int reads = 0;
    int saves = 0;

    QCoro::Task<std::optional<ClinicSettings>> get(QString) override
    {
        ++reads;
        co_return std::optional<ClinicSettings>(row);
    }
    Stream<std::optional<ClinicSettings>> watch(const QString &) override { return {}; }
    QCoro::Task<ClinicSettings> baseForWrite(QString clinicId) override
    {
        co_return row ? ClinicSettings(*row) : ClinicSettings(clinicId);
    }
    QCoro::Task<ClinicSettings> save(ClinicSettings settings, std::optional<ClinicSettings>) override
    {
        ++saves;
        row = settings;
        co_return settings;
    }
};

std::optional<ClinicSettings> rowWithZone(const std::optional<QString> &zone)
{
    ClinicSettings s(QStringLiteral("c1"));
    s.defaultTimezone = zone;
    return s;
}

} // namespace

TEST(ClinicTimezoneFill, FillsOnlyAnEmptyZoneAndOnlyWhileItIsStillAllowed)
{
    struct Case {
        const char *name;
        std::optional<ClinicSettings> row;
        QString deviceZone;
        std::deque<bool> allowed; // answers in turn: before the read, before the write
        std::optional<QString> filled;
        int reads;
        int saves;
    };
    const std::vector<Case> cases = {
        {"absent zone", rowWithZone(std::nullopt), "Asia/Tehran", {true, true}, QStringLiteral("Asia/Tehran"), 1, 1},
        {"blank zone", rowWithZone(QStringLiteral("  ")), "Asia/Tehran", {true, true}, QStringLiteral("Asia/Tehran"), 1, 1},
        {"zone already set", rowWithZone(QStringLiteral("Europe/Berlin")), "Asia/Tehran", {true, true}, std::nullopt, 1, 0},
        {"no settings row", std::nullopt, "Asia/Tehran", {true, true}, std::nullopt, 1, 0},
        {"device zone unknown", rowWithZone(std::nullopt), "", {true, true}, std::nullopt, 1, 0},
        {"not allowed", rowWithZone(std::nullopt), "Asia/Tehran", {false}, std::nullopt, 0, 0},
        {"right lost while the zone was read", rowWithZone(std::nullopt), "Asia/Tehran", {true, false}, std::nullopt, 1, 0},
    };
    for (const auto &c : cases) {
        MemorySettings store;
        store.row = c.row;
        auto answers = std::make_shared<std::deque<bool>>(c.allowed);
        ClinicTimezoneFill fill;
        fill.clinicId = QStringLiteral("c1");
        fill.firstCycle = []() -> QCoro::Task<> { co_return; };
        fill.stillAllowed = [answers] {
            if (answers->empty())
                return false;
            const bool a = answers->front();
            answers->pop_front();
            return a;
        };
        const QString zone = c.deviceZone;
        fill.deviceZone = [zone]() -> QCoro::Task<QString> { co_return QString(zone); };

        const auto patched = test::run(fillClinicTimezone(fill, store));
        EXPECT_EQ(patched.has_value(), c.filled.has_value()) << c.name;
        if (patched && c.filled) {
            EXPECT_EQ(patched->defaultTimezone, c.filled) << c.name;
        }
        EXPECT_EQ(store.reads, c.reads) << c.name;
        EXPECT_EQ(store.saves, c.saves) << c.name;
        if (c.saves > 0) {
            EXPECT_EQ(store.row->defaultTimezone, c.filled) << c.name;
        }
    }
}

TEST(ClinicTimezoneFill, WaitsForTheFirstSyncCycleBeforeReadingTheRow)
{
    MemorySettings store;
    store.row = rowWithZone(std::nullopt);
    OneShotSignal firstCycle;
    ClinicTimezoneFill fill;
    fill.clinicId = QStringLiteral("c1");
    fill.firstCycle = [firstCycle]() -> QCoro::Task<> {
        auto waiting = firstCycle.wait();
        co_await waiting;
    };
    fill.stillAllowed = [] { return true; };
    fill.deviceZone = []() -> QCoro::Task<QString> { co_return QStringLiteral("Asia/Tehran"); };

    auto filling = fillClinicTimezone(fill, store);
    test::drainEvents();
    EXPECT_EQ(store.reads, 0);
    firstCycle.complete();
    const auto patched = test::run(std::move(filling));
    ASSERT_TRUE(patched);
    EXPECT_EQ(store.saves, 1);
}
