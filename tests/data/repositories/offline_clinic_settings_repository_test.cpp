#include "core/errors/refusals.h"
#include "data/local/tables/clinic_settings_table.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_clinic_settings_repository.h"
#include "data/repositories/store_frame.h"
#include "data/sync/sync_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {
// A real encrypted database and engine with no reachable backend; the outbox stays as written.
struct SettingsWorld {
    std::shared_ptr<db::AppDatabase> db = test::SyncWorld::openDatabase(QStringLiteral("settings.db"));
    std::shared_ptr<SupabaseClient> client;
    std::unique_ptr<SyncEngine> engine;
    bool absent = false;
    std::shared_ptr<OfflineClinicSettingsRepository> store;

    SettingsWorld()
    {
        SyncEngine::resetProvidersForTests();
        SyncEngine::deviceGateDeniesSync = [] { return true; };
        SupabaseConfig config;
        config.url = QStringLiteral("http://127.0.0.1:9");
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_shared<SupabaseClient>(config);
        SyncEngine::Options options;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        engine = std::make_unique<SyncEngine>(db, options);
        ClinicSession::instance().clinicId = QStringLiteral("c1");
        ClinicSession::instance().userId = QStringLiteral("u1");
        store = OfflineClinicSettingsRepository::create(db, *engine, [this](const QString &) { return absent; });
    }
    ~SettingsWorld()
    {
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().userId.reset();
        SyncEngine::resetProvidersForTests();
    }
    // The queued settings payloads, oldest first.
    QStringList payloads()
    {
        QStringList out;
        for (const auto &row : test::run(db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"),
                                                    {QStringLiteral("clinic_settings")}, QStringLiteral("id")))) {
            auto p = json::parse(db::OutboxEntry::fromRow(row).payload.value_or(QString()))->toObject();
            p.remove(QStringLiteral("updated_at"));
            out << json::Value(p).toJson();
        }
        return out;
    }
};
} // namespace

TEST(OfflineClinicSettingsRepository, FirstSaveWritesDefaultsMergedAndQueuesOnlyTheChange)
{
    SettingsWorld w;
    ClinicSettings edit(QStringLiteral("c1"));
    edit.clinicName = QStringLiteral("Daro");
    EXPECT_THROW(test::run(w.store->save(edit, std::nullopt)), SettingsNotReadyException);
    EXPECT_THROW(test::run(w.store->baseForWrite(QStringLiteral("c1"))), SettingsNotReadyException);

    w.absent = true;
    const auto saved = test::run(w.store->save(edit, std::nullopt));
    EXPECT_EQ(saved.clinicName, QStringLiteral("Daro"));
    EXPECT_EQ(saved.recallIntervalMonths, 6);
    EXPECT_EQ(w.payloads(), QStringList{QStringLiteral(R"({"id":"c1","clinic_id":"c1","clinic_name":"Daro"})")});

    // A row exists now: a save without its starting value is refused even when nothing changes.
    EXPECT_THROW(test::run(w.store->save(saved, std::nullopt)), SettingsNotReadyException);
}

TEST(OfflineClinicSettingsRepository, SlugTravelsInItsOwnEntryAfterTheRest)
{
    SettingsWorld w;
    w.absent = true;
    const ClinicSettings start = test::run(w.store->baseForWrite(QStringLiteral("c1")));
    ClinicSettings edit = start;
    edit.clinicName = QStringLiteral("Daro");
    edit.publicBookingSlug = QStringLiteral("daro");
    edit.dayEndHour = 18;
    test::run(w.store->save(edit, start));
    EXPECT_EQ(
        w.payloads().join(u'|').toStdString(),
        (QStringList{
             QStringLiteral(
                 R"({"id":"c1","clinic_id":"c1","clinic_name":"Daro","day_start_hour":8,"day_end_hour":18,"break_start_hour":0,"break_end_hour":0})"),
             QStringLiteral(R"({"id":"c1","clinic_id":"c1","public_booking_slug":"daro"})")})
            .join(u'|')
            .toStdString());
    const auto stored = test::run(w.store->get(QStringLiteral("c1")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->publicBookingSlug, std::optional<QString>(QStringLiteral("daro")));
    EXPECT_EQ(stored->dayEndHour, 18);
}

TEST(OfflineClinicSettingsRepository, ChainedSavesFromOneStartKeepBothChangesAndPulledColours)
{
    SettingsWorld w;
    // The row as pulled, carrying a colour another device added.
    QJsonObject pulled{{"id", "c1"},
                       {"clinic_name", "Old"},
                       {"tooth_status_colors", R"({"caries":"#f00","other":"#111"})"},
                       {"updated_at", "2026-01-01T10:00:00.000Z"}};
    test::run(w.store->applyRemote(pulled));
    ClinicSettings start = *test::run(w.store->get(QStringLiteral("c1")));
    start.toothStatusColors.remove(QStringLiteral("other")); // this edit began before "other" arrived
    ClinicSettings a = start;
    a.clinicName = QStringLiteral("A");
    ClinicSettings b = start;
    b.toothStatusColors.remove(QStringLiteral("caries"));
    auto first = w.store->save(a, start);
    auto second = w.store->save(b, start);
    test::run(std::move(first));
    const auto out = test::run(std::move(second));
    EXPECT_EQ(out.clinicName, QStringLiteral("A"));
    EXPECT_EQ(out.toothStatusColors, (QMap<QString, QString>{{QStringLiteral("other"), QStringLiteral("#111")}}));
    EXPECT_EQ(w.payloads().last(),
              QStringLiteral(R"({"id":"c1","clinic_id":"c1","merge_patch":{"tooth_status_colors":{"caries":null}}})"));
}

TEST(OfflineClinicSettingsRepository, RefusedWriteChangesNothing)
{
    SettingsWorld w;
    w.absent = true;
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    ClinicSettings edit(QStringLiteral("c1"));
    EXPECT_THROW(test::run(w.store->save(edit, std::nullopt)), WriteBlockedException);
    EXPECT_FALSE(test::run(w.store->get(QStringLiteral("c1"))));
}

TEST(OfflineClinicSettingsRepository, PullRuleAndStoredTextReaders)
{
    SettingsWorld w;
    auto name = [&] {
        auto s = test::run(w.store->get(QStringLiteral("c1")));
        return s ? s->clinicName : QStringLiteral("<none>");
    };
    test::run(
        w.store->applyRemote(QJsonObject{{"id", "c1"}, {"clinic_name", "B"}, {"updated_at", "2026-01-02T00:00:00Z"}}));
    test::run(w.store->applyRemote(
        QJsonObject{{"id", "c1"}, {"clinic_name", "older"}, {"updated_at", "2026-01-01T00:00:00Z"}}));
    EXPECT_EQ(name(), QStringLiteral("B"));
    test::run(w.store->applyRemote(QJsonObject{{"id", "c1"},
                                               {"clinic_name", "C"},
                                               {"working_days_csv", "1, 2,,x,5"},
                                               {"operatories_csv", " A ,B,"},
                                               {"visit_status_colors", "[1]"},
                                               {"tooth_status_colors", R"({"a":null})"}}));
    const auto s = *test::run(w.store->get(QStringLiteral("c1")));
    EXPECT_EQ(s.clinicName, QStringLiteral("C")); // no updated_at: written with the device's time
    EXPECT_EQ(s.workingDays, (QList<int>{1, 2, 5}));
    EXPECT_EQ(s.operatories, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(s.visitStatusColors.isEmpty());
    EXPECT_EQ(s.toothStatusColors.value(QStringLiteral("a")), QStringLiteral("null"));

    EXPECT_THROW(test::run(w.store->applyRemote(QJsonObject{{"id", 5}})), std::exception);
    EXPECT_THROW(test::run(w.store->applyRemote(QJsonObject{{"id", "c1"}, {"procedure_catalog", QJsonObject{}}})),
                 std::exception);
    EXPECT_EQ(name(), QStringLiteral("C"));

    // An unsent local change wins, even over a deletion.
    ClinicSettings edit = s;
    edit.clinicName = QStringLiteral("Mine");
    test::run(w.store->save(edit, s));
    test::run(w.store->applyRemote(QJsonObject{{"id", "c1"}, {"__deleted", true}}));
    EXPECT_EQ(name(), QStringLiteral("Mine"));
}

TEST(StoreFramePullRule, DecidesByClinicPendingMarkAndTimes)
{
    using store::PullDecision;
    const QDateTime t1(QDate(2026, 1, 1), QTime(10, 0));
    const QDateTime t2 = t1.addSecs(1);
    struct Case {
        const char *name;
        store::PullFacts facts;
        PullDecision expected;
    };
    const std::vector<Case> cases{
        {"another clinic's row beats everything", {true, true, t1, t2, true}, PullDecision::otherClinic},
        {"another clinic's row is never written", {false, false, t2, t1, true}, PullDecision::otherClinic},
        {"pending wins over a deletion", {true, true, t1, t2}, PullDecision::skipPending},
        {"deletion mark", {false, true, t1, t2}, PullDecision::removeLocal},
        {"newer local row", {false, false, t1, t2}, PullDecision::keepLocal},
        {"equal times", {false, false, t1, t1}, PullDecision::write},
        {"newer remote row", {false, false, t2, t1}, PullDecision::write},
        {"unknown remote time", {false, false, std::nullopt, t2}, PullDecision::write},
        {"no local row", {false, false, t1, std::nullopt}, PullDecision::write},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store::decidePull(c.facts), c.expected) << c.name;
}
