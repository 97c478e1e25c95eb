// What each billing write queues, exactly and in key order, and the writes that are refused or do nothing.
#include "core/errors/refusals.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/tables/claim_submissions_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/payment_requests_table.h"
#include "billing_store_fixture.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include "billing_samples.h"

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

LedgerEntry charge(std::optional<QString> provider = QStringLiteral("pr1"))
{
    LedgerEntry e;
    e.id = QStringLiteral("le-1");
    e.patientId = QStringLiteral("p1");
    e.type = QStringLiteral("Charge");
    e.amount = 150.0;
    e.date = test::utc(2026, 3, 1, 9, 30, 0, 250);
    e.description = QStringLiteral("Filling");
    e.providerId = std::move(provider);
    return e;
}

InsuranceClaim claim(const QString &status = QStringLiteral("draft"))
{
    InsuranceClaim c;
    c.id = QStringLiteral("cl1");
    c.patientId = QStringLiteral("p1");
    c.claimDate = test::utc(2026, 3, 1, 9, 0, 0, 250);
    c.status = status;
    c.totalAmount = 300.0;
    c.proceduresList = QStringLiteral(R"([{"code":"D2391","description":"Filling","fee":300.0}])");
    c.payerName = QStringLiteral("Tamin");
    c.memberId = QStringLiteral("M-1");
    c.dateOfService = test::utc(2026, 2, 28, 9, 0);
    c.payerId = QStringLiteral("tamin");
    c.insurerShare = 210.0;
    c.patientShare = 90.0;
    return c;
}

PayerContract contract()
{
    PayerContract k;
    k.id = QStringLiteral("k1");
    k.payerId = QStringLiteral("dana");
    k.payerNameEn = QStringLiteral("Dana");
    k.payerNameFa = QStringLiteral("دانا");
    k.kind = QStringLiteral("supplementary");
    k.patientSharePercent = 30.0;
    k.defaultAnnualCeiling = 5000000.0;
    k.requiresReferral = true;
    k.coverageRules = QStringLiteral(R"([{"code":"D1110","percent":80.0}])");
    k.active = true;
    k.updatedAt = test::utc(2020, 1, 1, 0, 0); // the contract's own time is never sent
    return k;
}

PatientCoverage coverage()
{
    PatientCoverage c;
    c.id = QStringLiteral("cv1");
    c.patientId = QStringLiteral("p1");
    c.payerId = QStringLiteral("tamin");
    c.payerNameEn = QStringLiteral("Tamin");
    c.payerNameFa = QStringLiteral("تأمین اجتماعی");
    c.kind = QStringLiteral("basic");
    c.memberId = QStringLiteral("M-1");
    c.expiryDate = test::utc(2026, 12, 31, 20, 30, 0, 250);
    c.notes = QStringLiteral("card seen");
    c.coversFamily = true;
    return c;
}

// Lists compared as one text, so a failure shows them.
std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

const QString kLedgerAdd = QStringLiteral(
    R"({"id":"le-1","patient_id":"p1","type":"Charge","amount":150.0,"date":"2026-03-01T09:30:00.250Z",)"
    R"("description":"Filling","provider_id":"pr1","clinic_id":"c1","updated_at":"2026-03-02T10:00:00.500Z","deleted":false})");
const QString kRequestSave = QStringLiteral(
    R"({"id":"a1b2c3d4-0000-4000-8000-000000000001","patient_id":"p1","amount":80.5,"reference":"PR-A1B2C3",)"
    R"("note":"Crown deposit","status":"pending","ledger_entry_id":null,"created_at":"2026-03-01T08:00:00.250Z",)"
    R"("emailed_at":null,"paid_at":null,"clinic_id":"c1","updated_at":"2026-03-02T10:00:00.500Z","deleted":false})");
// The claim's 17 columns as stored (whole seconds), status, clinic, stamp and flag left to the case.
QString claimRow(const QString &status, const QString &tail)
{
    return QStringLiteral(R"({"id":"cl1","patient_id":"p1","claim_date":"2026-03-01T09:00:00.000Z",)") + status
        + QStringLiteral(
               R"("total_amount":300.0,"procedures_list":"[{\"code\":\"D2391\",\"description\":\"Filling\",\"fee\":300.0}]",)"
               R"("payer_name":"Tamin","member_id":"M-1","date_of_service":"2026-02-28T09:00:00.000Z",)"
               R"("payer_id":"tamin","insurer_share":210.0,"patient_share":90.0,"referral_number":null,)"
               R"("referral_ceiling":null,"clinic_id":"c1",)")
        + tail;
}
QString contractPayload(const QString &clinic, const QString &stamp, bool deleted)
{
    return QStringLiteral(R"({"id":"k1","payer_id":"dana","payer_name_en":"Dana","payer_name_fa":"دانا",)"
                          R"("kind":"supplementary","patient_share_percent":30.0,"default_annual_ceiling":5000000.0,)"
                          R"("requires_referral":true,"coverage_rules":"[{\"code\":\"D1110\",\"percent\":80.0}]",)"
                          R"("notes":null,"active":true,"clinic_id":")")
        + clinic + QStringLiteral(R"(","updated_at":")") + stamp + QStringLiteral(R"(","deleted":)")
        + (deleted ? QStringLiteral("true}") : QStringLiteral("false}"));
}
QString coveragePayload(const QString &clinic, const QString &expiry, const QString &stamp, bool deleted)
{
    return QStringLiteral(R"({"id":"cv1","patient_id":"p1","payer_id":"tamin","payer_name_en":"Tamin",)"
                          R"("payer_name_fa":"تأمین اجتماعی","kind":"basic","member_id":"M-1","policy_number":null,)"
                          R"("expiry_date":")")
        + expiry
        + QStringLiteral(R"(","annual_ceiling":null,"notes":"card seen","active":true,"covers_family":true,)"
                         R"("clinic_id":")")
        + clinic + QStringLiteral(R"(","updated_at":")") + stamp + QStringLiteral(R"(","deleted":)")
        + (deleted ? QStringLiteral("true}") : QStringLiteral("false}"));
}

} // namespace

TEST(BillingStores, EachWriteQueuesExactlyItsPayload)
{
    struct Case {
        const char *name;
        QString table;
        std::function<void(test::BillingStoreWorld &)> act;
        QStringList payloads;
    };
    const std::vector<Case> cases{
        {"a ledger add sends the values written, its date to the millisecond",
         QStringLiteral("ledger_entries"),
         [](auto &w) { test::run(w.ledger->addLedgerEntry(charge())); },
         {kLedgerAdd}},
        {"a ledger add without a provider sends provider_id null",
         QStringLiteral("ledger_entries"),
         [](auto &w) { test::run(w.ledger->addLedgerEntry(charge(std::nullopt))); },
         {QString(kLedgerAdd).replace(QStringLiteral(R"("pr1")"), QStringLiteral("null"))}},
        {"a void sends the stored row with its own clinic and a new stamp",
         QStringLiteral("ledger_entries"),
         [](auto &w) {
             test::run(w.ledger->addLedgerEntry(charge()));
             w.session.clinicId = QStringLiteral("c2"); // the row keeps the clinic it was written under
             w.clock.advance(2s);
             test::run(w.ledger->deleteLedgerEntry(QStringLiteral("le-1")));
             test::run(w.ledger->deleteLedgerEntry(QStringLiteral("le-1"))); // already voided: nothing
             test::run(w.ledger->deleteLedgerEntry(QStringLiteral("nobody"))); // unknown: nothing
         },
         {kLedgerAdd,
          QStringLiteral(
              R"({"id":"le-1","patient_id":"p1","type":"Charge","amount":150.0,"date":"2026-03-01T09:30:00.000Z",)"
              R"("description":"Filling","provider_id":"pr1","clinic_id":"c1","updated_at":"2026-03-02T10:00:02.500Z",)"
              R"("deleted":true})")}},
        {"a request save sends 13 keys; saved back to pending it clears the payment",
         QStringLiteral("payment_requests"),
         [](auto &w) {
             test::run(w.requests->save(test::samplePaymentRequest()));
             PaymentRequest paid = test::samplePaymentRequest().copyWith(
                 QStringLiteral("paid"), QStringLiteral("pr-a1b2c3d4"), test::utc(2026, 3, 2, 9, 0, 0, 100));
             paid.emailedAt = test::utc(2026, 3, 1, 12, 0);
             test::run(w.requests->save(paid));
             PaymentRequest undone = paid;
             undone.status = QStringLiteral("pending");
             undone.ledgerEntryId.reset();
             undone.paidAt.reset();
             test::run(w.requests->save(undone));
             const auto row = w.row(db::paymentRequestsTable(), test::samplePaymentRequest().id);
             EXPECT_TRUE(row->isNull(QStringLiteral("ledger_entry_id")));
             EXPECT_TRUE(row->isNull(QStringLiteral("paid_at")));
         },
         {kRequestSave,
          QString(kRequestSave)
              .replace(QStringLiteral(R"("status":"pending","ledger_entry_id":null)"),
                       QStringLiteral(R"("status":"paid","ledger_entry_id":"pr-a1b2c3d4")"))
              .replace(QStringLiteral(R"("emailed_at":null,"paid_at":null)"),
                       QStringLiteral(R"("emailed_at":"2026-03-01T12:00:00.000Z","paid_at":"2026-03-02T09:00:00.100Z")")),
          QString(kRequestSave)
              .replace(QStringLiteral(R"("emailed_at":null)"),
                       QStringLiteral(R"("emailed_at":"2026-03-01T12:00:00.000Z")"))}},
        {"markEmailed and delete send five keys of the stored row",
         QStringLiteral("payment_requests"),
         [](auto &w) {
             test::run(w.requests->save(test::samplePaymentRequest()));
             w.clock.advance(1s);
             test::run(w.requests->markEmailed(test::samplePaymentRequest().id, test::utc(2026, 3, 2, 10, 5, 0, 750)));
             w.clock.advance(1s);
             test::run(w.requests->deleteRequest(test::samplePaymentRequest().id));
             w.clock.advance(1s);
             test::run(w.requests->deleteRequest(test::samplePaymentRequest().id)); // deleted again: stamped and queued again
             test::run(w.requests->markEmailed(test::samplePaymentRequest().id,
                                               test::utc(2026, 3, 2, 11, 0))); // deleted: nothing
             test::run(w.requests->deleteRequest(QStringLiteral("nobody")));
             test::run(w.requests->markEmailed(QStringLiteral("nobody"), test::utc(2026, 3, 2, 11, 0)));
         },
         {kRequestSave,
          QStringLiteral(R"({"id":"a1b2c3d4-0000-4000-8000-000000000001","patient_id":"p1","clinic_id":"c1",)"
                         R"("emailed_at":"2026-03-02T10:05:00.000Z","updated_at":"2026-03-02T10:00:01.500Z"})"),
          QStringLiteral(R"({"id":"a1b2c3d4-0000-4000-8000-000000000001","patient_id":"p1","clinic_id":"c1",)"
                         R"("updated_at":"2026-03-02T10:00:02.500Z","deleted":true})"),
          QStringLiteral(R"({"id":"a1b2c3d4-0000-4000-8000-000000000001","patient_id":"p1","clinic_id":"c1",)"
                         R"("updated_at":"2026-03-02T10:00:03.500Z","deleted":true})")}},
        {"a new claim sends its status; later saves keep the stored one and leave it out",
         QStringLiteral("insurance_claims"),
         [](auto &w) {
             test::run(w.claims->saveClaim(claim()));
             w.clock.advance(1s);
             test::run(w.claims->saveClaim(claim(QStringLiteral("paid"))));
             w.clock.advance(1s);
             test::run(w.claims->updateClaimStatus(QStringLiteral("cl1"), QStringLiteral("submitted")));
             w.clock.advance(1s);
             test::run(w.claims->deleteClaim(QStringLiteral("cl1")));
             test::run(w.claims->updateClaimStatus(QStringLiteral("cl1"), QStringLiteral("paid"))); // deleted: nothing
             test::run(w.claims->updateClaimStatus(QStringLiteral("nobody"), QStringLiteral("paid")));
             test::run(w.claims->deleteClaim(QStringLiteral("nobody")));
             w.clock.advance(1s);
             test::run(w.claims->deleteClaim(QStringLiteral("cl1"))); // deleted again: stamped and queued again
             w.clock.advance(1s);
             test::run(w.claims->saveClaim(claim(QStringLiteral("denied")))); // revived with the stored status
             EXPECT_EQ(
                 w.row(db::insuranceClaimsTable(), QStringLiteral("cl1"))->text(QStringLiteral("status")).toStdString(),
                 "submitted");
         },
         {claimRow(QStringLiteral(R"("status":"draft",)"),
                   QStringLiteral(R"("updated_at":"2026-03-02T10:00:00.000Z","deleted":false})")),
          claimRow(QString(), QStringLiteral(R"("updated_at":"2026-03-02T10:00:01.000Z","deleted":false})")),
          claimRow(QStringLiteral(R"("status":"submitted",)"),
                   QStringLiteral(R"("updated_at":"2026-03-02T10:00:02.000Z","deleted":false})")),
          claimRow(QStringLiteral(R"("status":"submitted",)"),
                   QStringLiteral(R"("updated_at":"2026-03-02T10:00:03.500Z","deleted":true})")),
          claimRow(QStringLiteral(R"("status":"submitted",)"),
                   QStringLiteral(R"("updated_at":"2026-03-02T10:00:04.500Z","deleted":true})")),
          claimRow(QString(), QStringLiteral(R"("updated_at":"2026-03-02T10:00:05.000Z","deleted":false})"))}},
        {"createPending sends seven keys and pending, whatever status it was given",
         QStringLiteral("claim_submissions"),
         [](auto &w) {
             test::run(w.submissions->createPending(
                 ClaimSubmission{QStringLiteral("sub1"), QStringLiteral("cl1"), QStringLiteral("tamin"),
                                 QStringLiteral("TMN-SHOULD-NOT-GO"), QStringLiteral("accepted")}));
         },
         {QStringLiteral(R"({"id":"sub1","claim_id":"cl1","payer":"tamin","response_status":"pending","clinic_id":"c1",)"
                         R"("updated_at":"2026-03-02T10:00:00.500Z","deleted":false})")}},
        {"a contract's upsert and soft delete send 14 keys under the session's clinic",
         QStringLiteral("payer_contracts"),
         [](auto &w) {
             test::run(w.contracts->upsert(contract()));
             w.session.clinicId = QStringLiteral("c2"); // the entity has no clinic: the session's goes out
             w.clock.advance(1s);
             test::run(w.contracts->softDelete(QStringLiteral("k1")));
             w.clock.advance(1s);
             test::run(w.contracts->softDelete(QStringLiteral("k1")));
             test::run(w.contracts->softDelete(QStringLiteral("nobody")));
             w.clock.advance(1s);
             test::run(w.contracts->upsert(contract()));
         },
         {contractPayload(QStringLiteral("c1"), QStringLiteral("2026-03-02T10:00:00.500Z"), false),
          contractPayload(QStringLiteral("c2"), QStringLiteral("2026-03-02T10:00:01.500Z"), true),
          contractPayload(QStringLiteral("c2"), QStringLiteral("2026-03-02T10:00:02.500Z"), true),
          contractPayload(QStringLiteral("c2"), QStringLiteral("2026-03-02T10:00:03.500Z"), false)}},
        {"a coverage's upsert and soft delete send 16 keys",
         QStringLiteral("patient_coverages"),
         [](auto &w) {
             test::run(w.coverages->upsert(coverage()));
             w.clock.advance(1s);
             test::run(w.coverages->softDelete(QStringLiteral("cv1")));
             w.clock.advance(1s);
             test::run(w.coverages->softDelete(QStringLiteral("cv1")));
             test::run(w.coverages->softDelete(QStringLiteral("nobody")));
         },
         {coveragePayload(QStringLiteral("c1"), QStringLiteral("2026-12-31T20:30:00.250Z"),
                          QStringLiteral("2026-03-02T10:00:00.500Z"), false),
          coveragePayload(QStringLiteral("c1"), QStringLiteral("2026-12-31T20:30:00.000Z"),
                          QStringLiteral("2026-03-02T10:00:01.500Z"), true),
          coveragePayload(QStringLiteral("c1"), QStringLiteral("2026-12-31T20:30:00.000Z"),
                          QStringLiteral("2026-03-02T10:00:02.500Z"), true)}},
    };
    for (const auto &c : cases) {
        test::BillingStoreWorld w;
        c.act(w);
        EXPECT_EQ(lines(w.queued(c.table)), lines(c.payloads)) << c.name;
    }
}

TEST(BillingStores, AnAnswerStoredUnderASubmissionIdSurvivesCreatePending)
{
    test::BillingStoreWorld w;
    test::run(w.submissions->applyRemote(QJsonObject{{"id", "sub1"},
                                                     {"claim_id", "cl1"},
                                                     {"submission_ref", "TMN-1"},
                                                     {"submitted_at", "2026-03-02T09:00:00.000Z"},
                                                     {"response_status", "accepted"},
                                                     {"response_message", "ok"},
                                                     {"updated_at", "2026-03-02T09:00:00.000Z"},
                                                     {"deleted", true}}));
    test::run(w.submissions->createPending(ClaimSubmission{QStringLiteral("sub1"), QStringLiteral("cl2"),
                                                           QStringLiteral("tamin"), std::nullopt, QString()}));
    const auto row = w.row(db::claimSubmissionsTable(), QStringLiteral("sub1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->toJsonText().toStdString(),
              R"({"id":"sub1","claimId":"cl2","payer":"tamin","submissionRef":"TMN-1",)"
              R"("submittedAt":1772442000000,"responseStatus":"pending","responseMessage":"ok",)"
              R"("clinicId":"c1","updatedAt":1772445600000,"deleted":false})");
}

TEST(BillingStores, ReferencesInUseIncludeDeletedRequests)
{
    test::BillingStoreWorld w;
    EXPECT_EQ(test::run(w.requests->referencesInUse()), QSet<QString>());
    PaymentRequest second = test::samplePaymentRequest();
    second.id = QStringLiteral("ffee0000-0000-4000-8000-000000000002");
    second.reference = QStringLiteral("PR-FFEE00");
    test::run(w.requests->save(test::samplePaymentRequest()));
    test::run(w.requests->save(second));
    test::run(w.requests->deleteRequest(second.id));
    EXPECT_FALSE(test::run(w.requests->getById(second.id)));
    EXPECT_EQ(test::run(w.requests->referencesInUse()),
              (QSet<QString>{QStringLiteral("PR-A1B2C3"), QStringLiteral("PR-FFEE00")}));
    // a later save brings the request back
    test::run(w.requests->save(second));
    EXPECT_TRUE(test::run(w.requests->getById(second.id)));
}

TEST(BillingStores, ARefusedWriteCheckLeavesEveryTableAsItWas)
{
    struct Write {
        const char *name;
        std::function<QCoro::Task<>(test::BillingStoreWorld &)> call;
    };
    const std::vector<Write> writes{
        {"addLedgerEntry", [](auto &w) { return w.ledger->addLedgerEntry(charge()); }},
        {"deleteLedgerEntry", [](auto &w) { return w.ledger->deleteLedgerEntry(QStringLiteral("le-1")); }},
        {"deleteLedgerEntry of an unknown id",
         [](auto &w) { return w.ledger->deleteLedgerEntry(QStringLiteral("nobody")); }},
        {"save", [](auto &w) { return w.requests->save(test::samplePaymentRequest()); }},
        {"markEmailed",
         [](auto &w) { return w.requests->markEmailed(test::samplePaymentRequest().id, test::utc(2026, 3, 2, 11, 0)); }},
        {"deleteRequest", [](auto &w) { return w.requests->deleteRequest(test::samplePaymentRequest().id); }},
        {"saveClaim", [](auto &w) { return w.claims->saveClaim(claim()); }},
        {"updateClaimStatus",
         [](auto &w) { return w.claims->updateClaimStatus(QStringLiteral("cl1"), QStringLiteral("paid")); }},
        {"deleteClaim", [](auto &w) { return w.claims->deleteClaim(QStringLiteral("cl1")); }},
        {"createPending",
         [](auto &w) {
             return w.submissions->createPending(ClaimSubmission{QStringLiteral("sub1"), QStringLiteral("cl1"),
                                                                 QStringLiteral("tamin"), std::nullopt, QString()});
         }},
        {"contract upsert", [](auto &w) { return w.contracts->upsert(contract()); }},
        {"contract softDelete", [](auto &w) { return w.contracts->softDelete(QStringLiteral("k1")); }},
        {"coverage upsert", [](auto &w) { return w.coverages->upsert(coverage()); }},
        {"coverage softDelete", [](auto &w) { return w.coverages->softDelete(QStringLiteral("cv1")); }},
    };
    const auto everything = [](test::BillingStoreWorld &w) {
        QStringList out;
        for (const char *table : {"ledger_entries", "payment_requests", "insurance_claims", "claim_submissions",
                                  "payer_contracts", "patient_coverages", "outbox_entries", "audit_log"})
            for (const auto &row :
                 test::run(w.db->query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))).rows) {
                QStringList cells;
                for (const auto &v : row)
                    cells << v.toString();
                out << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        return out;
    };
    for (const auto &write : writes) {
        for (const bool stale : {false, true}) {
            test::BillingStoreWorld w;
            test::run(w.ledger->addLedgerEntry(charge()));
            test::run(w.requests->save(test::samplePaymentRequest()));
            test::run(w.claims->saveClaim(claim()));
            test::run(w.contracts->upsert(contract()));
            test::run(w.coverages->upsert(coverage()));
            const QStringList before = everything(w);
            if (stale) {
                const GenerationTag old = LocalDataGeneration::capture();
                const HandOverToken token = LocalDataGeneration::bump();
                auto writing = LocalDataGeneration::startIn(old, [&] { return write.call(w); });
                EXPECT_THROW(test::run(std::move(writing)), LocalDataChangedException) << write.name;
                LocalDataGeneration::settle(token);
            } else {
                SyncEngine::deviceGateDeniesWrites = [] { return true; };
                EXPECT_THROW(test::run(write.call(w)), WriteBlockedException) << write.name;
                SyncEngine::deviceGateDeniesWrites = nullptr;
            }
            EXPECT_EQ(lines(everything(w)), lines(before)) << write.name << (stale ? " (stale job)" : " (device gate)");
        }
    }
}
