// The pulled-row rule, run against the six billing stores with one table of cases.
#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/claim_submissions_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/payer_contracts_table.h"
#include "data/local/tables/payment_requests_table.h"
#include "billing_store_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "billing_samples.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One store as the rule sees it.
struct PulledStore {
    const db::TableDef &table;
    std::function<SyncTableHandler &(test::BillingStoreWorld &)> handler;
    // A local change of row "x" that stays queued.
    std::function<void(test::BillingStoreWorld &)> writeLocal;
    QString marker; // a text column that tells two versions of the row apart
    QString realColumn; // a REAL column, empty when the table has none
    // The stored row of a pull of {"id": "x"} alone, its device-time columns shown as "now".
    QString onlyIdStored;
    std::vector<QJsonObject> wrongKinds;
};

std::vector<PulledStore> stores()
{
    return {
        {db::ledgerEntriesTable(),
         [](auto &w) -> SyncTableHandler & { return *w.ledger; },
         [](auto &w) {
             LedgerEntry e;
             e.id = QStringLiteral("x");
             e.patientId = QStringLiteral("p1");
             e.type = QStringLiteral("Payment");
             e.amount = 10;
             e.date = test::utc(2026, 3, 1, 9, 0);
             e.description = QStringLiteral("local");
             test::run(w.ledger->addLedgerEntry(e));
         },
         QStringLiteral("description"),
         QStringLiteral("amount"),
         QStringLiteral(R"({"id":"x","patientId":"","type":"Charge","amount":0,"date":"now","description":"",)"
                        R"("providerId":null,"clinicId":"c1","updatedAt":"now","deleted":false})"),
         {QJsonObject{{"id", "x"}, {"amount", "10"}}, QJsonObject{{"id", "x"}, {"provider_id", 7}}}},
        {db::paymentRequestsTable(),
         [](auto &w) -> SyncTableHandler & { return *w.requests; },
         [](auto &w) {
             PaymentRequest r;
             r.id = QStringLiteral("x");
             r.patientId = QStringLiteral("p1");
             r.amount = 10;
             r.reference = QStringLiteral("PR-000000");
             r.note = QStringLiteral("local");
             r.status = QStringLiteral("pending");
             r.createdAt = test::utc(2026, 3, 1, 9, 0);
             test::run(w.requests->save(r));
         },
         QStringLiteral("note"),
         QStringLiteral("amount"),
         QStringLiteral(R"({"id":"x","patientId":"","amount":0,"reference":"","note":"","status":"pending",)"
                        R"("ledgerEntryId":null,"createdAt":"now","emailedAt":null,"paidAt":null,"clinicId":"c1",)"
                        R"("updatedAt":"now","deleted":false})"),
         {QJsonObject{{"id", "x"}, {"status", 1}}, QJsonObject{{"id", "x"}, {"deleted", 0}}}},
        {db::insuranceClaimsTable(),
         [](auto &w) -> SyncTableHandler & { return *w.claims; },
         [](auto &w) {
             InsuranceClaim c;
             c.id = QStringLiteral("x");
             c.patientId = QStringLiteral("p1");
             c.claimDate = test::utc(2026, 3, 1, 9, 0);
             c.status = QStringLiteral("draft");
             c.payerName = QStringLiteral("local");
             test::run(w.claims->saveClaim(c));
         },
         QStringLiteral("payer_name"),
         QStringLiteral("total_amount"),
         QStringLiteral(R"({"id":"x","patientId":"","claimDate":"now","status":"Draft","totalAmount":0,)"
                        R"("proceduresList":"","payerName":null,"memberId":null,"dateOfService":null,"payerId":null,)"
                        R"("insurerShare":null,"patientShare":null,"referralNumber":null,"referralCeiling":null,)"
                        R"("clinicId":"c1","updatedAt":"now","deleted":false})"),
         {QJsonObject{{"id", "x"}, {"procedures_list", QJsonArray{}}}, QJsonObject{{"id", "x"}, {"insurer_share", "1"}}}},
        {db::claimSubmissionsTable(),
         [](auto &w) -> SyncTableHandler & { return *w.submissions; },
         [](auto &w) {
             test::run(w.submissions->createPending(ClaimSubmission{QStringLiteral("x"), QStringLiteral("cl1"),
                                                                    QStringLiteral("local"), std::nullopt, QString()}));
         },
         QStringLiteral("payer"),
         QString(),
         QStringLiteral(R"({"id":"x","claimId":"","payer":"tamin","submissionRef":null,"submittedAt":null,)"
                        R"("responseStatus":"pending","responseMessage":null,"clinicId":"c1","updatedAt":"now",)"
                        R"("deleted":false})"),
         {QJsonObject{{"id", "x"}, {"submission_ref", 12345}}, QJsonObject{{"id", "x"}, {"deleted", 1}}}},
        {db::payerContractsTable(),
         [](auto &w) -> SyncTableHandler & { return *w.contracts; },
         [](auto &w) {
             PayerContract k;
             k.id = QStringLiteral("x");
             k.payerId = QStringLiteral("dana");
             k.notes = QStringLiteral("local");
             test::run(w.contracts->upsert(k));
         },
         QStringLiteral("notes"),
         QStringLiteral("patient_share_percent"),
         QStringLiteral(R"({"id":"x","payerId":"","payerNameEn":"","payerNameFa":"","kind":"supplementary",)"
                        R"("patientSharePercent":0,"defaultAnnualCeiling":null,"requiresReferral":false,)"
                        R"("coverageRules":"[]","notes":null,"active":true,"clinicId":"c1","updatedAt":"now",)"
                        R"("deleted":false})"),
         {QJsonObject{{"id", "x"}, {"coverage_rules", QJsonArray{QJsonObject{{"code", "D1110"}}}}},
          QJsonObject{{"id", "x"}, {"active", 1}}, QJsonObject{{"id", "x"}, {"payer_id", 3}}}},
        {db::patientCoveragesTable(),
         [](auto &w) -> SyncTableHandler & { return *w.coverages; },
         [](auto &w) {
             PatientCoverage c;
             c.id = QStringLiteral("x");
             c.patientId = QStringLiteral("p1");
             c.payerId = QStringLiteral("tamin");
             c.notes = QStringLiteral("local");
             test::run(w.coverages->upsert(c));
         },
         QStringLiteral("notes"),
         QStringLiteral("annual_ceiling"),
         QStringLiteral(R"({"id":"x","patientId":"","payerId":"","payerNameEn":"","payerNameFa":"","kind":"basic",)"
                        R"("memberId":null,"policyNumber":null,"expiryDate":null,"annualCeiling":null,"notes":null,)"
                        R"("active":true,"coversFamily":false,"clinicId":"c1","updatedAt":"now","deleted":false})"),
         {QJsonObject{{"id", "x"}, {"annual_ceiling", "ten"}}, QJsonObject{{"id", "x"}, {"covers_family", 0}}}},
    };
}

// The stored row's export form, each NOT NULL date-time checked to be the device's own time and shown as "now".
QString shown(const db::TableRow &row, const QDateTime &from, const QDateTime &to)
{
    auto parsed = json::parse(row.toJsonText())->toObject();
    for (const auto &column : row.table().columns) {
        if (column.type != db::SqlType::DateTime || column.nullable)
            continue;
        const QDateTime at = row.dateTime(column.sqlName);
        // whole seconds: the stored value may be up to a second before `from`
        if (at < from.addSecs(-1) || at > to)
            return column.sqlName + QStringLiteral(" is not the device's time: ")
                + at.toUTC().toString(Qt::ISODateWithMs);
        parsed.insert(column.fieldName, QStringLiteral("now"));
    }
    return json::Value(parsed).toJson();
}

} // namespace

TEST(BillingStores, PulledRowRule)
{
    for (const PulledStore &s : stores()) {
        const std::string table = s.table.sqlName.toStdString();
        const auto pull = [&](test::BillingStoreWorld &w, QJsonObject row) { test::run(s.handler(w).applyRemote(row)); };
        const auto markerOf = [&](test::BillingStoreWorld &w) {
            const auto r = w.row(s.table, QStringLiteral("x"));
            return r ? r->textOrNull(s.marker).value_or(QStringLiteral("<null>")) : QStringLiteral("<gone>");
        };
        const auto version = [&](const char *marker, const char *at) {
            QJsonObject row{{"id", "x"}, {s.marker, QString::fromLatin1(marker)}};
            if (at)
                row.insert(QStringLiteral("updated_at"), QString::fromLatin1(at));
            return row;
        };

        { // an unsent local change wins, a deletion included, until its entry is parked
            test::BillingStoreWorld w;
            s.writeLocal(w);
            pull(w, version("remote", "2030-01-01T00:00:00.000Z"));
            pull(w, QJsonObject{{"id", "x"}, {"__deleted", true}});
            EXPECT_EQ(markerOf(w), QStringLiteral("local")) << table;
            w.park(s.table.sqlName, QStringLiteral("x"));
            pull(w, version("remote", "2030-01-01T00:00:00.000Z"));
            EXPECT_EQ(markerOf(w), QStringLiteral("remote")) << table;
            pull(w, QJsonObject{{"id", "x"}, {"__deleted", true}});
            EXPECT_EQ(markerOf(w), QStringLiteral("<gone>")) << table << ": a deletion mark removes the row";
            pull(w, QJsonObject{{"id", "never-here"}, {"__deleted", true}}); // nothing to remove: no error
            EXPECT_EQ(w.outboxCount(), 2) << table << ": nothing is queued for pulled rows";
        }
        { // times: within the same second the pulled row wins, a second older it does not
            test::BillingStoreWorld w;
            pull(w, version("first", "2026-03-02T10:00:00.700Z"));
            pull(w, version("same second", "2026-03-02T10:00:00.200Z"));
            EXPECT_EQ(markerOf(w), QStringLiteral("same second")) << table;
            pull(w, version("older", "2026-03-02T09:59:59.900Z"));
            EXPECT_EQ(markerOf(w), QStringLiteral("same second")) << table;
            pull(w, version("unstamped", nullptr));
            EXPECT_EQ(markerOf(w), QStringLiteral("unstamped")) << table << ": no time always wins";
            // only the JSON boolean true is a deletion
            for (const QJsonValue &notTrue : {QJsonValue(1), QJsonValue(QStringLiteral("true"))}) {
                QJsonObject row = version("kept", nullptr);
                row.insert(QStringLiteral("__deleted"), notTrue);
                pull(w, row);
                EXPECT_EQ(markerOf(w), QStringLiteral("kept")) << table;
            }
        }
        { // a row with only its id takes the table's defaults, the device's own time and the session's clinic
            test::BillingStoreWorld w;
            const QDateTime from = QDateTime::currentDateTime();
            pull(w, QJsonObject{{"id", "x"}});
            const QDateTime to = QDateTime::currentDateTime();
            EXPECT_EQ(shown(*w.row(s.table, QStringLiteral("x")), from, to).toStdString(), s.onlyIdStored.toStdString())
                << table;
            if (!s.realColumn.isEmpty()) {
                pull(w, QJsonObject{{"id", "x"}, {s.realColumn, 20}});
                const auto stored = w.row(s.table, QStringLiteral("x"));
                EXPECT_EQ(stored->value(s.realColumn).typeId(), QMetaType::Double) << table;
                EXPECT_EQ(stored->real(s.realColumn), 20.0) << table;
            }
        }
        { // a value of the wrong JSON kind fails the row before anything is written
            test::BillingStoreWorld w;
            for (const QJsonObject &bad : s.wrongKinds) {
                EXPECT_THROW(pull(w, bad), db::InvalidDataException)
                    << table << " " << QJsonDocument(bad).toJson(QJsonDocument::Compact).toStdString();
                EXPECT_FALSE(w.row(s.table, QStringLiteral("x"))) << table;
            }
            EXPECT_THROW(pull(w, QJsonObject{{"id", 7}}), db::InvalidDataException) << table;
        }
    }
}

TEST(BillingStores, PulledDatesThatDoNotParseCountAsMissing)
{
    test::BillingStoreWorld w;
    const QDateTime from = QDateTime::currentDateTime().addSecs(-1);
    test::run(w.requests->applyRemote(QJsonObject{{"id", "x"},
                                                  {"created_at", "yesterday"},
                                                  {"emailed_at", "soon"},
                                                  {"paid_at", "2026-03-02T10:00:00+03:30"},
                                                  {"updated_at", "later"}}));
    const auto row = w.row(db::paymentRequestsTable(), QStringLiteral("x"));
    ASSERT_TRUE(row);
    EXPECT_GE(row->dateTime(QStringLiteral("created_at")), from);
    EXPECT_GE(row->dateTime(QStringLiteral("updated_at")), from);
    EXPECT_TRUE(row->isNull(QStringLiteral("emailed_at")));
    EXPECT_EQ(row->dateTime(QStringLiteral("paid_at")).toUTC(), test::utc(2026, 3, 2, 6, 30));
}
