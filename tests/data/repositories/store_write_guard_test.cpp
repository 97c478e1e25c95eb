// What refuses a store write before anything of it stays: a hand-over during its awaits, the device gate,
// and the audit step that fails alone.
#include "core/errors/refusals.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/store_frame.h"
#include "store_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct GuardWorld : test::StoreWorld {
    std::shared_ptr<OfflineProviderRepository> providers;
    SyncFaultPoint handOverAt = SyncFaultPoint::beforeSend; // none of the write's points
    std::optional<HandOverToken> token;

    GuardWorld() : test::StoreWorld(QStringLiteral("guard.db"))
    {
        SyncEngine::Options options;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        options.faultHook = [this](SyncFaultPoint p) {
            if (p == handOverAt && !token)
                token = LocalDataGeneration::bump();
        };
        engine = std::make_unique<SyncEngine>(db, options);
        providers = OfflineProviderRepository::create(db, *engine);
    }
    ~GuardWorld()
    {
        if (token)
            LocalDataGeneration::settle(*token);
    }
    // Every row of the provider table, the outbox and the audit log, as text.
    QStringList tables()
    {
        QStringList out;
        for (const char *sql : {"SELECT id, name, deleted, updated_at FROM providers ORDER BY id",
                                "SELECT id, remote_table, row_id, payload FROM outbox_entries ORDER BY id",
                                "SELECT id, entity_table, row_id FROM audit_log ORDER BY id"})
            for (const auto &row : test::run(db->query(QString::fromLatin1(sql))).rows) {
                QStringList cells;
                for (const auto &v : row)
                    cells << v.toString();
                out << cells.join(QLatin1Char('|'));
            }
        return out;
    }
};

const Provider kSara{QStringLiteral("pr-1"), QStringLiteral("Dr. Sara Rahimi"), QString(), std::nullopt, true};

} // namespace

TEST(StoreWriteGuard, AHandOverDuringAStoreWriteRefusesItAndLeavesNothing)
{
    struct Case {
        const char *name;
        std::optional<SyncFaultPoint> at; // none: right after the write started, before its first step
    };
    const Case cases[] = {
        {"right after the start", std::nullopt},
        {"after the local statement", SyncFaultPoint::afterLocalWrite},
        {"after the outbox row", SyncFaultPoint::afterOutboxRow},
        {"after the audit row", SyncFaultPoint::afterAuditRow},
    };
    for (const Case &c : cases) {
        GuardWorld w;
        const GenerationTag tag = LocalDataGeneration::capture();
        if (c.at)
            w.handOverAt = *c.at;
        auto saving = LocalDataGeneration::startIn(tag, [&] { return w.providers->saveProvider(kSara); });
        if (!c.at)
            w.token = LocalDataGeneration::bump();
        EXPECT_THROW(test::run(std::move(saving)), LocalDataChangedException) << c.name;
        ASSERT_TRUE(w.token) << c.name;
        EXPECT_EQ(w.tables(), QStringList()) << c.name << ": no row, no outbox entry, no audit row";
    }
}

TEST(StoreWriteGuard, AJobStaleBeforeItsWriteIsRefusedByTheGate)
{
    GuardWorld w;
    const GenerationTag old = LocalDataGeneration::capture();
    w.token = LocalDataGeneration::bump();
    auto saving = LocalDataGeneration::startIn(old, [&] { return w.providers->saveProvider(kSara); });
    EXPECT_THROW(test::run(std::move(saving)), LocalDataChangedException);
    auto deleting =
        LocalDataGeneration::startIn(old, [&] { return w.providers->deleteProvider(QStringLiteral("pr-1")); });
    EXPECT_THROW(test::run(std::move(deleting)), LocalDataChangedException);
    EXPECT_EQ(w.tables(), QStringList());
}

TEST(StoreWriteGuard, AWriteRefusedByTheDeviceGateLeavesTheTablesAsTheyWere)
{
    GuardWorld w;
    test::run(w.providers->saveProvider(kSara));
    const QStringList before = w.tables();
    ASSERT_EQ(before.size(), 4); // the row, its outbox entry, the audit row and its outbox entry

    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    Provider renamed = kSara;
    renamed.name = QStringLiteral("Dr. Sara Rahimi-Tehrani");
    EXPECT_THROW(test::run(w.providers->saveProvider(renamed)), WriteBlockedException);
    EXPECT_THROW(test::run(w.providers->deleteProvider(QStringLiteral("pr-1"))), WriteBlockedException);
    EXPECT_THROW(test::run(store::softDelete(*w.db, *w.engine, db::patientDocumentsTable(), QStringLiteral("d1"))),
                 WriteBlockedException);
    EXPECT_EQ(w.tables(), before);
}

TEST(StoreWriteGuard, AFailingAuditStepIsOnlyLoggedAndTheWriteStays)
{
    GuardWorld w;
    test::run(w.db->execute(QStringLiteral("INSERT INTO patient_documents (id, patient_id, clinic_id, created_at, "
                                           "updated_at) VALUES ('d1', 'p1', 'c1', 1, 1)"),
                            {}, {QStringLiteral("patient_documents")}));
    ClinicSession::instance().clinicId.clear(); // the audit row's clinic_id cannot be filled

    EXPECT_TRUE(test::run(store::softDelete(*w.db, *w.engine, db::patientDocumentsTable(), QStringLiteral("d1"))));

    EXPECT_EQ(test::run(w.db->query(QStringLiteral("SELECT deleted FROM patient_documents WHERE id = 'd1'"))).rows[0][0],
              QVariant(qint64(1)));
    EXPECT_EQ(w.payloads(QStringLiteral("patient_documents")),
              QStringList{QStringLiteral("{\"id\":\"d1\",\"clinic_id\":\"c1\",\"deleted\":true}")});
    EXPECT_EQ(w.payloads(QStringLiteral("audit_log")), QStringList());
    EXPECT_EQ(test::run(w.db->query(QStringLiteral("SELECT COUNT(*) FROM audit_log"))).rows[0][0], QVariant(qint64(0)));
    EXPECT_EQ(test::logLinesWith(QStringLiteral("audit log skipped: ")).size(), 1);
}
