// Treatment, lab, inventory, prescription and billing table declarations, checked line by line
// against fixtures written in PRAGMA table_info form.

#include "data/local/tables/claim_submissions_table.h"
#include "data/local/tables/etiology_cases_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/local/tables/lab_cases_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/pathology_cases_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/payer_contracts_table.h"
#include "data/local/tables/payment_requests_table.h"
#include "data/local/tables/prescriptions_table.h"
#include "data/local/tables/rx_templates_table.h"
#include "data/local/tables/treatment_materials_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"

#include "declaration_fixture.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace orvik::db;

namespace {

struct DeclCase {
    const char *table;
    const TableDef &(*def)();
    const char *rowName; // the row value's name, which starts its text form
    // Columns the owning table description types as boolean and as date-time (both INTEGER in
    // SQLite, so the fixture alone cannot tell them from plain integers).
    const char *booleans;
    const char *dateTimes;
    const std::vector<IndexDef> &(*indexes)() = nullptr;
};

[[maybe_unused]] void PrintTo(const DeclCase &c, std::ostream *os)
{
    *os << c.table;
}

const DeclCase kCases[] = {
    {"treatment_plans", treatmentPlansTable, "TreatmentPlanRow", "deleted", "plan_date created_at updated_at"},
    {"treatment_plan_items", treatmentPlanItemsTable, "TreatmentPlanItemRow", "deleted", "updated_at"},
    {"treatment_materials", treatmentMaterialsTable, "TreatmentMaterialRow", "deleted", "consumed_at updated_at"},
    {"lab_cases", labCasesTable, "LabCaseRow", "deleted", "sent_date expected_return_date created_at updated_at"},
    {"pathology_cases", pathologyCasesTable, "PathologyCaseRow", "deleted", "created_at updated_at"},
    {"etiology_cases", etiologyCasesTable, "EtiologyCaseRow", "deleted", "created_at updated_at"},
    {"inventory_transactions", inventoryTransactionsTable, "InventoryTransactionRow", "deleted", "at updated_at"},
    {"inventory_items", inventoryItemsTable, "InventoryItemRow", "deleted", "updated_at"},
    {"prescriptions", prescriptionsTable, "PrescriptionRow", "deleted", "date signed_at updated_at"},
    {"rx_templates", rxTemplatesTable, "RxTemplateRow", "deleted", "created_at updated_at"},
    {"ledger_entries", ledgerEntriesTable, "LedgerEntryRow", "deleted", "date updated_at", ledgerEntriesIndexes},
    {"payment_requests", paymentRequestsTable, "PaymentRequestRow", "deleted", "created_at emailed_at paid_at updated_at"},
    {"insurance_claims", insuranceClaimsTable, "InsuranceClaimRow", "deleted", "claim_date date_of_service updated_at"},
    {"claim_submissions", claimSubmissionsTable, "ClaimSubmissionRow", "deleted", "submitted_at updated_at"},
    {"payer_contracts", payerContractsTable, "PayerContractRow", "requires_referral active deleted", "updated_at"},
    {"patient_coverages", patientCoveragesTable, "PatientCoverageRow", "active covers_family deleted",
     "expiry_date updated_at"},
};

std::string str(const QString &s)
{
    return s.toStdString();
}

class TreatmentBillingTableDeclaration : public ::testing::TestWithParam<DeclCase> { };

TEST_P(TreatmentBillingTableDeclaration, ColumnsMatchTheirFixture)
{
    const DeclCase &c = GetParam();
    const TableDef &def = c.def();
    const QString table = QString::fromLatin1(c.table);
    EXPECT_EQ(str(def.sqlName), str(table));
    EXPECT_EQ(str(def.primaryKey.join(u',')), "id");
    EXPECT_EQ(str(def.rowTypeName()), c.rowName);

    const auto rows = orvik::test::readSchemaFixture(table + QStringLiteral(".tsv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(def.columns.size(), rows.size()) << "column count, declared " << def.columnNames().join(u' ').toStdString();

    const size_t n = std::min(def.columns.size(), rows.size());
    for (size_t i = 0; i < n; ++i) {
        const ColumnDef &col = def.columns[i];
        const QStringList &want = rows[i];
        if (want.size() != 5)
            continue;
        SCOPED_TRACE((table + QLatin1Char('.') + want[0] + QStringLiteral(" (column %1)").arg(i + 1)).toStdString());
        EXPECT_EQ(str(col.sqlName), str(want[0]));
        EXPECT_EQ(str(col.fieldName), str(camelFromSnake(want[0])));
        EXPECT_EQ(str(orvik::db::sqlTypeName(col.type)), str(want[1])) << "type";
        EXPECT_EQ(col.nullable ? "0" : "1", str(want[2])) << "notnull";
        EXPECT_EQ(str(col.defaultSql.value_or(QString())), str(want[3])) << "default";
        const qsizetype pk = def.primaryKey.indexOf(col.sqlName);
        EXPECT_EQ(str(QString::number(pk + 1)), str(want[4])) << "pk";
        EXPECT_FALSE(col.autoIncrement);
    }
}

TEST_P(TreatmentBillingTableDeclaration, BooleansAndDateTimesAreTypedAsSuchWithNoExtraChecks)
{
    const DeclCase &c = GetParam();
    const TableDef &def = c.def();
    const QStringList booleans = QString::fromLatin1(c.booleans).split(u' ', Qt::SkipEmptyParts);
    const QStringList dateTimes = QString::fromLatin1(c.dateTimes).split(u' ', Qt::SkipEmptyParts);
    for (const ColumnDef &col : def.columns) {
        SCOPED_TRACE((def.sqlName + QLatin1Char('.') + col.sqlName).toStdString());
        // Booleans get their CHECK from the table layer; none of these tables has another.
        EXPECT_FALSE(col.check.has_value());
        if (col.type == SqlType::Boolean) {
            EXPECT_TRUE(booleans.contains(col.sqlName)) << "declared boolean";
        }
        if (col.type == SqlType::DateTime) {
            EXPECT_TRUE(dateTimes.contains(col.sqlName)) << "declared date-time";
        }
    }
    for (const QString &name : booleans) {
        const ColumnDef *col = def.column(name);
        ASSERT_NE(col, nullptr) << name.toStdString();
        EXPECT_TRUE(col->type == SqlType::Boolean) << name.toStdString() << " is not declared boolean";
    }
    for (const QString &name : dateTimes) {
        const ColumnDef *col = def.column(name);
        ASSERT_NE(col, nullptr) << name.toStdString();
        EXPECT_TRUE(col->type == SqlType::DateTime) << name.toStdString() << " is not declared date-time";
    }
}

TEST_P(TreatmentBillingTableDeclaration, IndexesMatchTheirFixture)
{
    const DeclCase &c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const QString file = table + QStringLiteral(".indexes.tsv");
    const bool hasFixture = QFile::exists(orvik::test::sourcePath(QStringLiteral("data/local/fixtures/schema/") + file));
    ASSERT_EQ(hasFixture, c.indexes != nullptr) << "index fixture and index declaration go together";
    if (!c.indexes)
        return;

    const auto rows = orvik::test::readSchemaFixture(file, QStringLiteral("name\tcolumns\tunique\twhere"));
    const std::vector<IndexDef> &indexes = c.indexes();
    ASSERT_EQ(indexes.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const IndexDef &ix = indexes[i];
        const QStringList &want = rows[i];
        if (want.size() != 4)
            continue;
        SCOPED_TRACE(want[0].toStdString());
        EXPECT_EQ(str(ix.name), str(want[0]));
        EXPECT_EQ(str(ix.table), str(table));
        EXPECT_EQ(str(ix.columns.join(u',')), str(want[1]));
        EXPECT_EQ(ix.unique ? "1" : "0", str(want[2])) << "unique";
        EXPECT_EQ(str(ix.where), str(want[3])) << "where";
        for (const QString &column : ix.columns)
            EXPECT_NE(c.def().column(column), nullptr) << "index column " << column.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TreatmentBillingTableDeclaration, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DeclCase> &row) { return std::string(row.param.table); });

} // namespace
