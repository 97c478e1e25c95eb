// Two devices of one clinic on the stand-in: what one writes to the billing tables reaches the other by pull
// and by the realtime feed, a claim's status set elsewhere survives an edit, and the insurer's answer to a
// submission comes back by pull.
#include "core/async/clock.h"
#include "data/datasources/remote/tamin_claim_service.h"
#include "data/local/tables/claim_submissions_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/payer_contracts_table.h"
#include "data/local/tables/payment_requests_table.h"
#include "data/repositories/offline_claim_repository.h"
#include "data/repositories/offline_claim_submission_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_patient_coverage_repository.h"
#include "data/repositories/offline_payer_contract_repository.h"
#include "data/repositories/offline_payment_request_repository.h"
#include "data/sync/realtime/realtime_feed.h"
#include "data/sync/realtime/realtime_sync_plugin.h"
#include "data/sync/sync_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "billing_samples.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const std::vector<const db::TableDef *> &billingTables()
{
    static const std::vector<const db::TableDef *> tables{&db::ledgerEntriesTable(),   &db::paymentRequestsTable(),
                                                          &db::insuranceClaimsTable(), &db::claimSubmissionsTable(),
                                                          &db::payerContractsTable(),  &db::patientCoveragesTable()};
    return tables;
}

// One device: its own database, engine and billing stores over a client of its own.
struct Device {
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<db::AppDatabase> db;
    std::unique_ptr<SyncEngine> engine;
    std::shared_ptr<OfflineLedgerRepository> ledger;
    std::shared_ptr<OfflinePaymentRequestRepository> requests;
    std::shared_ptr<OfflineClaimRepository> claims;
    std::shared_ptr<OfflineClaimSubmissionRepository> submissions;
    std::shared_ptr<OfflinePayerContractRepository> contracts;
    std::shared_ptr<OfflinePatientCoverageRepository> coverages;

    Device(std::shared_ptr<SupabaseClient> c, const QString &file) : client(std::move(c))
    {
        db = test::SyncWorld::openDatabase(file);
        SyncEngine::Options options;
        auto reach = client;
        options.client = [reach]() -> SupabaseClient & { return *reach; };
        engine = std::make_unique<SyncEngine>(db, options);
        ledger = OfflineLedgerRepository::create(db, *engine);
        requests = OfflinePaymentRequestRepository::create(db, *engine);
        claims = OfflineClaimRepository::create(db, *engine);
        submissions = OfflineClaimSubmissionRepository::create(db, *engine);
        contracts = OfflinePayerContractRepository::create(db, *engine);
        coverages = OfflinePatientCoverageRepository::create(db, *engine);
    }
    ~Device() { test::stopEngine(*engine); }
    // Two whole cycles after the last write: its push and pull, and the pull of what the first one queued.
    void sync()
    {
        for (int i = 0; i < 2; ++i) {
            test::waitUntil([&] { return !engine->isCycleRunning(); }, 10000);
            test::run(engine->syncNow());
        }
        test::waitUntil([&] { return !engine->isCycleRunning(); }, 10000);
    }
    std::optional<db::TableRow> row(const db::TableDef &table, const QString &id)
    {
        return test::run(db->selectOne(table, QStringLiteral("id = ?"), {id}));
    }
    // Every row of the table in its export form, by id.
    QStringList rows(const db::TableDef &table)
    {
        QStringList out;
        for (const auto &r : test::run(db->select(table, {}, {}, QStringLiteral("id"))))
            out << r.toJsonText();
        return out;
    }
};

// A second signed-in client of the owner through a relay of its own, so its requests can be told apart.
struct OwnRoute {
    test::RecordingProxy proxy;
    std::shared_ptr<SupabaseClient> client;
    explicit OwnRoute(test::SyncWorld &w) : proxy(w.standin.url())
    {
        SupabaseConfig config;
        config.url = proxy.url();
        config.anonKey = w.standin.anonKey();
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_shared<SupabaseClient>(config);
        test::run(client->auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                                    w.standin.demoPassword(QStringLiteral("owner"))));
    }
};

LedgerEntry ledgerLine(const QString &id, const QString &type, double amount)
{
    LedgerEntry e;
    e.id = id;
    e.patientId = QStringLiteral("p1");
    e.type = type;
    e.amount = amount;
    e.date = test::utc(2026, 3, 1, 9, 30, 0, 250);
    e.description = type;
    return e;
}

InsuranceClaim insuranceClaim(const QString &id)
{
    InsuranceClaim c;
    c.id = id;
    c.patientId = QStringLiteral("p1");
    c.claimDate = test::utc(2026, 3, 1, 9, 0);
    c.status = QStringLiteral("draft");
    c.totalAmount = 300;
    c.proceduresList = QStringLiteral(R"([{"code":"D2391","description":"Filling","fee":300.0}])");
    c.payerId = QStringLiteral("tamin");
    c.insurerShare = 210;
    return c;
}

PayerContract payerContract(const QString &id)
{
    PayerContract k;
    k.id = id;
    k.payerId = QStringLiteral("dana");
    k.payerNameEn = QStringLiteral("Dana");
    k.payerNameFa = QStringLiteral("دانا");
    k.patientSharePercent = 30;
    k.coverageRules = QStringLiteral(R"([{"code":"D1110","percent":80.0}])");
    return k;
}

PatientCoverage patientCoverage()
{
    PatientCoverage c;
    c.id = QStringLiteral("cv1");
    c.patientId = QStringLiteral("p1");
    c.payerId = QStringLiteral("tamin");
    c.payerNameEn = QStringLiteral("Tamin");
    c.kind = QStringLiteral("basic");
    c.expiryDate = test::utc(2026, 12, 31, 20, 30);
    c.coversFamily = true;
    return c;
}

// One write of every store, a void and a soft delete among them.
void writeEverything(Device &d)
{
    test::run(d.ledger->addLedgerEntry(ledgerLine(QStringLiteral("le-charge"), QStringLiteral("Charge"), 150)));
    test::run(d.ledger->addLedgerEntry(ledgerLine(QStringLiteral("le-pay"), QStringLiteral("Payment"), 100)));
    test::run(d.ledger->deleteLedgerEntry(QStringLiteral("le-pay")));
    test::run(d.requests->save(test::samplePaymentRequest()));
    test::run(d.claims->saveClaim(insuranceClaim(QStringLiteral("cl1"))));
    test::run(d.submissions->createPending(ClaimSubmission{QStringLiteral("sub0"), QStringLiteral("cl1"),
                                                           QStringLiteral("tamin"), std::nullopt, QString()}));
    test::run(d.contracts->upsert(payerContract(QStringLiteral("k1"))));
    test::run(d.contracts->upsert(payerContract(QStringLiteral("k2"))));
    test::run(d.contracts->softDelete(QStringLiteral("k2")));
    test::run(d.coverages->upsert(patientCoverage()));
}

std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(BillingStoresStandin, WhatOneDeviceWritesReachesTheOtherByPull)
{
    test::SyncWorld w;
    Device a(w.client, QStringLiteral("a.db"));
    Device b(w.client, QStringLiteral("b.db"));
    writeEverything(a);
    a.sync();
    b.sync();
    for (const db::TableDef *table : billingTables()) {
        EXPECT_FALSE(a.rows(*table).isEmpty()) << table->sqlName.toStdString();
        EXPECT_EQ(lines(b.rows(*table)), lines(a.rows(*table))) << table->sqlName.toStdString();
    }
    EXPECT_EQ(test::run(b.ledger->getPatientBalance(QStringLiteral("p1"))), 150.0);
    EXPECT_EQ(test::run(b.contracts->getAll()).size(), 1);
    EXPECT_EQ(test::run(b.coverages->getForPatient(QStringLiteral("p1"))).first().expiryDate,
              test::utc(2026, 12, 31, 20, 30));

    // A short payload merges into the backend's row: the other device keeps the request's other columns.
    test::run(a.requests->markEmailed(test::samplePaymentRequest().id, test::utc(2026, 3, 2, 10, 0)));
    a.sync();
    b.sync();
    const auto request = test::run(b.requests->getById(test::samplePaymentRequest().id));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->emailedAt, test::utc(2026, 3, 2, 10, 0));
    EXPECT_EQ(request->amount, 80.5);
    EXPECT_EQ(request->reference.toStdString(), "PR-A1B2C3");
    EXPECT_EQ(request->status.toStdString(), "pending");
    test::run(a.requests->deleteRequest(test::samplePaymentRequest().id));
    a.sync();
    b.sync();
    EXPECT_FALSE(test::run(b.requests->getById(test::samplePaymentRequest().id)));
    EXPECT_EQ(test::run(b.requests->referencesInUse()), QSet<QString>{QStringLiteral("PR-A1B2C3")});
    EXPECT_FALSE(a.engine->status().value().lastError);
    EXPECT_EQ(test::run(a.engine->unsyncedChangeCount()), 0);
}

TEST(BillingStoresStandin, AClaimStatusSetOnOneDeviceSurvivesAnEditSavedOnTheOther)
{
    test::SyncWorld w;
    Device a(w.client, QStringLiteral("a.db"));
    Device b(w.client, QStringLiteral("b.db"));
    test::run(a.claims->saveClaim(insuranceClaim(QStringLiteral("cl1"))));
    a.sync();
    b.sync();
    test::run(b.claims->updateClaimStatus(QStringLiteral("cl1"), QStringLiteral("submitted")));
    b.sync();
    // A has not heard of it and saves an edit of its draft
    InsuranceClaim edited = insuranceClaim(QStringLiteral("cl1"));
    edited.totalAmount = 320;
    edited.memberId = QStringLiteral("M-7");
    test::run(a.claims->saveClaim(edited));
    a.sync();
    b.sync();
    for (Device *d : {&a, &b}) {
        const auto claims = test::run(d->claims->getClaimsForPatient(QStringLiteral("p1")));
        ASSERT_EQ(claims.size(), 1);
        EXPECT_EQ(claims[0].status.toStdString(), "submitted");
        EXPECT_EQ(claims[0].totalAmount, 320.0);
        EXPECT_EQ(claims[0].memberId, QStringLiteral("M-7"));
    }
}

TEST(BillingStoresStandin, TheInsurersAnswerArrivesByPullWhicheverRanFirst)
{
    test::SyncWorld w;
    Device a(w.client, QStringLiteral("a.db"));
    test::run(a.claims->saveClaim(insuranceClaim(QStringLiteral("cl1"))));
    test::run(a.claims->saveClaim(insuranceClaim(QStringLiteral("cl2"))));
    a.sync();
    auto client = w.client;
    TaminClaimService tamin([client](QByteArray body) -> QCoro::Task<FunctionResponse> {
        auto call = client->invoke(QStringLiteral("tamin-submit-claim"), std::move(body));
        co_return co_await std::move(call);
    });
    const auto serverRef = [&](const QString &id) {
        for (const QJsonValue &v : w.serverRows(QStringLiteral("claim_submissions")))
            if (v.toObject().value(QStringLiteral("id")).toString() == id)
                return v.toObject().value(QStringLiteral("submission_ref")).toString();
        return QString();
    };

    // The function before the pending row's push: the push must not take the answer back.
    const auto deniesSync = SyncEngine::deviceGateDeniesSync;
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    test::run(a.submissions->createPending(ClaimSubmission{QStringLiteral("sub1"), QStringLiteral("cl1"),
                                                           QStringLiteral("tamin"), std::nullopt, QString()}));
    EXPECT_TRUE(test::run(tamin.submit(QStringLiteral("cl1"), QStringLiteral("sub1"))).ok);
    SyncEngine::deviceGateDeniesSync = deniesSync;
    EXPECT_EQ(
        test::run(a.submissions->latestByClaim({QStringLiteral("cl1")})).value(QStringLiteral("cl1")).statusKey().toStdString(),
        "pending");
    a.sync();

    // The function after the push.
    test::run(a.submissions->createPending(ClaimSubmission{QStringLiteral("sub2"), QStringLiteral("cl2"),
                                                           QStringLiteral("tamin"), std::nullopt, QString()}));
    a.sync();
    EXPECT_TRUE(test::run(tamin.submit(QStringLiteral("cl2"), QStringLiteral("sub2"))).ok);
    a.sync();

    const auto latest = test::run(a.submissions->latestByClaim({QStringLiteral("cl1"), QStringLiteral("cl2")}));
    for (const auto &[claim, submission] : {std::pair{QStringLiteral("cl1"), QStringLiteral("sub1")},
                                            std::pair{QStringLiteral("cl2"), QStringLiteral("sub2")}}) {
        ASSERT_TRUE(latest.contains(claim)) << claim.toStdString();
        EXPECT_EQ(latest.value(claim).id, submission);
        EXPECT_EQ(latest.value(claim).statusKey().toStdString(), "accepted") << claim.toStdString();
        EXPECT_TRUE(serverRef(submission).startsWith(QStringLiteral("TMN-"))) << claim.toStdString();
        EXPECT_EQ(latest.value(claim).submissionRef, serverRef(submission)) << claim.toStdString();
        const auto row = a.row(db::claimSubmissionsTable(), submission);
        EXPECT_FALSE(row->isNull(QStringLiteral("submitted_at"))) << claim.toStdString();
        EXPECT_FALSE(row->isNull(QStringLiteral("response_message"))) << claim.toStdString();
    }
}

TEST(BillingStoresStandin, WritesReachTheOtherDeviceByTheRealtimeFeedAsWholeRows)
{
    test::SyncWorld w;
    RealtimeFeed::resetProcessStateForTests();
    OwnRoute routeB(w);
    Device a(w.client, QStringLiteral("a.db"));
    Device b(routeB.client, QStringLiteral("b.db"));
    FakeClock clock;
    RealtimeSyncPluginOptions options;
    options.clock = &clock;
    options.useSystemSignals = false;
    SyncEngine::pluginFactory = [&](SyncEngine &engine) {
        RealtimeSyncPluginOptions own = options;
        auto client = &engine == b.engine.get() ? routeB.client : w.client;
        own.client = [client]() -> SupabaseClient & { return *client; };
        return realtimeSyncPluginFactory(own)(engine);
    };
    test::run(a.engine->start());
    test::run(b.engine->start());
    ASSERT_TRUE(
        test::waitUntil([&] { return a.engine->status().value().live && b.engine->status().value().live; }, 10000));
    test::waitUntil([&] { return !b.engine->isCycleRunning(); }, 10000);
    routeB.proxy.clear();

    writeEverything(a); // each write starts A's cycle, which pushes it
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const db::TableDef *table : billingTables())
                if (b.rows(*table) != a.rows(*table) || b.rows(*table).isEmpty())
                    return false;
            return true;
        },
        15000))
        << "B has not caught up by the feed";

    test::run(a.requests->markEmailed(test::samplePaymentRequest().id, test::utc(2026, 3, 2, 10, 0)));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto r = test::run(b.requests->getById(test::samplePaymentRequest().id));
            return r && r->emailedAt == test::utc(2026, 3, 2, 10, 0);
        },
        10000));
    const auto request = test::run(b.requests->getById(test::samplePaymentRequest().id));
    EXPECT_EQ(request->amount, 80.5);
    EXPECT_EQ(request->reference.toStdString(), "PR-A1B2C3");
    EXPECT_EQ(request->status.toStdString(), "pending");
    EXPECT_EQ(request->note.toStdString(), "Crown deposit");
    // all of it came by the feed: B asked the REST tables for nothing meanwhile
    EXPECT_EQ(lines(routeB.proxy.requestsTo(QStringLiteral("GET /rest/v1/"))), std::string());
}

TEST(BillingStoresStandin, APulledRowOfTheWrongKindIsLoggedAndSkipped)
{
    test::SyncWorld w;
    Device b(w.client, QStringLiteral("b.db"));
    const auto put = [&](const QString &table, QJsonObject row) {
        row.insert(QStringLiteral("clinic_id"), w.clinicId);
        test::run(w.client->from(table).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    };
    put(QStringLiteral("ledger_entries"),
        {{"id", "bad-le"},
         {"patient_id", "p1"},
         {"type", "Charge"},
         {"amount", "ten"},
         {"date", "2026-03-01T09:00:00.000Z"},
         {"description", ""}});
    put(QStringLiteral("payment_requests"),
        {{"id", "bad-pr"},
         {"patient_id", "p1"},
         {"amount", 5},
         {"reference", "PR-1"},
         {"created_at", "2026-03-01T09:00:00.000Z"},
         {"deleted", 0}});
    put(QStringLiteral("insurance_claims"),
        {{"id", "bad-cl"},
         {"patient_id", "p1"},
         {"claim_date", "2026-03-01T09:00:00.000Z"},
         {"procedures_list", QJsonArray{}}});
    put(QStringLiteral("claim_submissions"), {{"id", "bad-sub"}, {"claim_id", 12}});
    put(QStringLiteral("payer_contracts"), {{"id", "bad-k"}, {"payer_id", "dana"}, {"coverage_rules", QJsonArray{}}});
    put(QStringLiteral("patient_coverages"),
        {{"id", "bad-cv"}, {"patient_id", "p1"}, {"payer_id", "tamin"}, {"active", 1}});
    put(QStringLiteral("patient_coverages"), {{"id", "good-cv"}, {"patient_id", "p1"}, {"payer_id", "tamin"}});
    b.sync();
    for (const auto &[table, id] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("ledger_entries"), QStringLiteral("bad-le")},
                                                  {QStringLiteral("payment_requests"), QStringLiteral("bad-pr")},
                                                  {QStringLiteral("insurance_claims"), QStringLiteral("bad-cl")},
                                                  {QStringLiteral("claim_submissions"), QStringLiteral("bad-sub")},
                                                  {QStringLiteral("payer_contracts"), QStringLiteral("bad-k")},
                                                  {QStringLiteral("patient_coverages"), QStringLiteral("bad-cv")}}) {
        EXPECT_FALSE(test::logLinesWith(QStringLiteral("applyRemote failed for %1 id=%2 (skipped)").arg(table, id)).isEmpty())
            << table.toStdString();
        EXPECT_TRUE(test::run(b.db->query(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(table), {id})).isEmpty())
            << table.toStdString();
    }
    EXPECT_TRUE(b.row(db::patientCoveragesTable(), QStringLiteral("good-cv")));

    // A new billing row the backend does not have must carry its required columns.
    try {
        put(QStringLiteral("ledger_entries"), {{"id", "short"}, {"patient_id", "p1"}});
        ADD_FAILURE() << "a ledger row without its amount was taken";
    } catch (const RestException &e) {
        EXPECT_EQ(e.code().toStdString(), "23502");
    }
}
