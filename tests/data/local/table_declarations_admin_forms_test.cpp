// Each declaration of the clinic administration, forms, intake, consent and alert tables against its
// column fixture, written in the form PRAGMA table_info reports.

#include "declaration_fixture.h"
#include "support/test_env.h"

#include "data/local/table/table_def.h"
#include "data/local/tables/account_deletion_requests_table.h"
#include "data/local/tables/alert_receipts_table.h"
#include "data/local/tables/alerts_table.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/clinic_members_table.h"
#include "data/local/tables/clinic_roles_table.h"
#include "data/local/tables/clinic_settings_table.h"
#include "data/local/tables/consents_table.h"
#include "data/local/tables/devices_table.h"
#include "data/local/tables/form_submissions_table.h"
#include "data/local/tables/form_templates_table.h"
#include "data/local/tables/intake_forms_table.h"
#include "data/local/tables/member_doctor_links_table.h"
#include "data/local/tables/pending_intakes_table.h"
#include "data/local/tables/providers_table.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

using orvik::db::ColumnDef;
using orvik::db::SqlType;
using orvik::db::TableDef;

// The fixture cannot tell a boolean or a date-time from a plain INTEGER, so each case also names
// them: a boolean declared as an integer would lose its CHECK and its JSON form.
struct Case {
    const char *name;
    const TableDef &(*table)();
    QStringList booleans;
    QStringList dateTimes;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class AdminAndFormsTableDeclaration : public ::testing::TestWithParam<Case> { };

TEST_P(AdminAndFormsTableDeclaration, MatchesItsFixtureColumnByColumn)
{
    const TableDef &table = GetParam().table();
    const QString name = QString::fromLatin1(GetParam().name);
    EXPECT_EQ(table.sqlName.toStdString(), name.toStdString());

    const auto rows = orvik::test::readSchemaFixture(name + QStringLiteral(".tsv"));
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(table.columns.size(), rows.size()) << "column count";

    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef &c = table.columns[i];
        const QStringList &want = rows[i];
        SCOPED_TRACE("column " + std::to_string(i + 1) + " " + c.sqlName.toStdString());
        ASSERT_EQ(want.size(), 5) << "malformed fixture line";
        const auto str = [](const QString &v) { return v.toStdString(); };
        EXPECT_EQ(str(c.sqlName), str(want[0]));
        // The row's JSON keys of all these tables are the plain camel case of the SQL names.
        EXPECT_EQ(str(c.fieldName), str(orvik::db::camelFromSnake(c.sqlName)));
        EXPECT_EQ(str(orvik::db::sqlTypeName(c.type)), str(want[1])) << "type";
        EXPECT_EQ(c.nullable ? "0" : "1", str(want[2])) << "notnull";
        EXPECT_EQ(str(c.defaultSql.value_or(QString())), str(want[3])) << "default";
        EXPECT_EQ(str(orvik::test::pkPosition(table, c)), str(want[4])) << "pk";
        // None of these tables has a constraint beyond the boolean ones the table layer adds.
        EXPECT_FALSE(c.check.has_value());
        EXPECT_FALSE(c.autoIncrement);
    }
    // Every key column must be a declared column.
    for (const QString &key : table.primaryKey)
        EXPECT_GE(table.indexOf(key), 0) << key.toStdString();
    EXPECT_TRUE(table.uniqueKeys.empty());

    QStringList booleans, dateTimes;
    for (const ColumnDef &c : table.columns) {
        if (c.type == SqlType::Boolean)
            booleans << c.sqlName;
        if (c.type == SqlType::DateTime)
            dateTimes << c.sqlName;
    }
    EXPECT_EQ(booleans.join(u',').toStdString(), GetParam().booleans.join(u',').toStdString());
    EXPECT_EQ(dateTimes.join(u',').toStdString(), GetParam().dateTimes.join(u',').toStdString());
}

QStringList cols(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AdminAndFormsTableDeclaration,
    ::testing::Values(
        Case{"clinic_settings", &orvik::db::clinicSettingsTable, cols({"public_booking_enabled", "deleted"}),
             cols({"updated_at"})},
        Case{"clinic_members", &orvik::db::clinicMembersTable, cols({"is_owner", "is_provider", "deleted"}),
             cols({"updated_at"})},
        Case{"member_doctor_links", &orvik::db::memberDoctorLinksTable, cols({"deleted"}), cols({"updated_at"})},
        Case{"clinic_roles", &orvik::db::clinicRolesTable, cols({"is_builtin", "deleted"}), cols({"updated_at"})},
        Case{"providers", &orvik::db::providersTable, cols({"active", "deleted"}), cols({"updated_at"})},
        Case{"audit_log", &orvik::db::auditLogTable, cols({"deleted"}), cols({"at", "updated_at"})},
        Case{"devices", &orvik::db::devicesTable, cols({"revoked", "blocked", "deleted"}),
             cols({"first_seen", "last_seen", "approved_at", "updated_at"})},
        Case{"account_deletion_requests", &orvik::db::accountDeletionRequestsTable, cols({"deleted"}),
             cols({"reviewed_at", "created_at", "updated_at"})},
        Case{"form_templates", &orvik::db::formTemplatesTable,
             cols({"recommended", "requires_signature", "built_in", "active", "deleted"}),
             cols({"created_at", "updated_at"})},
        Case{"form_submissions", &orvik::db::formSubmissionsTable, cols({"requires_signature", "deleted"}),
             cols({"signed_at", "created_at", "updated_at"})},
        Case{"intake_forms", &orvik::db::intakeFormsTable, cols({"is_smoker", "is_pregnant", "deleted"}),
             cols({"signed_at", "created_at", "updated_at"})},
        Case{"pending_intakes", &orvik::db::pendingIntakesTable,
             cols({"is_smoker", "is_pregnant", "attached", "deleted"}), cols({"submitted_at", "updated_at"})},
        Case{"consents", &orvik::db::consentsTable, cols({"deleted"}), cols({"signed_at", "created_at", "updated_at"})},
        Case{"alerts", &orvik::db::alertsTable, cols({"deleted"}), cols({"raised_at", "resolved_at", "updated_at"})},
        Case{"alert_receipts", &orvik::db::alertReceiptsTable, cols({"deleted"}),
             cols({"read_at", "dismissed_at", "updated_at"})}),
    [](const ::testing::TestParamInfo<Case> &row) { return std::string(row.param.name); });

} // namespace
