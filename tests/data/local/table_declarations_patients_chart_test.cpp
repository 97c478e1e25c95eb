// The patient, scheduling and chart table declarations against fixtures written from their column
// tables, in the form PRAGMA table_info reports (name, type, notnull, dflt_value, pk).

#include "data/local/tables/appointment_requests_table.h"
#include "data/local/tables/appointment_series_table.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/clinical_notes_table.h"
#include "data/local/tables/clinical_records_table.h"
#include "data/local/tables/communication_log_table.h"
#include "data/local/tables/dot_phrase_macros_table.h"
#include "data/local/tables/families_table.h"
#include "data/local/tables/patient_alerts_table.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/local/tables/patient_tags_table.h"
#include "data/local/tables/patients_table.h"
#include "data/local/tables/perio_exams_table.h"
#include "data/local/tables/perio_measurements_table.h"
#include "data/local/tables/radiograph_mounts_table.h"
#include "data/local/tables/radiographs_table.h"
#include "data/local/tables/reminders_table.h"
#include "declaration_fixture.h"
#include "support/test_env.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orvik::db;

struct TableCase {
    const char *name;
    const TableDef &(*def)();
};

void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string s(const QString &q)
{
    return q.toStdString();
}

class PatientChartTableDeclarations : public ::testing::TestWithParam<TableCase> { };

TEST_P(PatientChartTableDeclarations, MatchTheirFixtureColumnByColumn)
{
    const TableCase &c = GetParam();
    const TableDef &def = c.def();
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(s(def.sqlName), c.name);
    // none of these tables has a unique key besides its primary key
    EXPECT_TRUE(def.uniqueKeys.empty());

    const auto rows = orvik::test::readSchemaFixture(name + QStringLiteral(".tsv"));
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(def.columns.size(), rows.size()) << "declared: " << s(def.columnNames().join(QLatin1Char(',')));

    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringList &want = rows[i];
        ASSERT_EQ(want.size(), 5) << c.name << " fixture line " << i + 2;
        const ColumnDef &col = def.columns[i];
        SCOPED_TRACE(std::string(c.name) + "." + s(want[0]) + " (column " + std::to_string(i + 1) + ")");

        EXPECT_EQ(s(col.sqlName), s(want[0]));
        EXPECT_EQ(s(orvik::db::sqlTypeName(col.type)), s(want[1]));
        EXPECT_EQ(col.nullable ? "0" : "1", s(want[2]));
        EXPECT_EQ(s(col.defaultSql.value_or(QString())), s(want[3]));
        const qsizetype pkAt = def.primaryKey.indexOf(col.sqlName);
        EXPECT_EQ(std::to_string(pkAt + 1), s(want[4]));
        EXPECT_FALSE(col.autoIncrement);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PatientChartTableDeclarations,
    ::testing::Values(
        TableCase{"patients", &patientsTable}, TableCase{"families", &familiesTable},
        TableCase{"appointments", &appointmentsTable}, TableCase{"appointment_series", &appointmentSeriesTable},
        TableCase{"reminders", &remindersTable}, TableCase{"appointment_requests", &appointmentRequestsTable},
        TableCase{"patient_documents", &patientDocumentsTable}, TableCase{"communication_log", &communicationLogTable},
        TableCase{"patient_tags", &patientTagsTable}, TableCase{"patient_alerts", &patientAlertsTable},
        TableCase{"clinical_records", &clinicalRecordsTable}, TableCase{"clinical_notes", &clinicalNotesTable},
        TableCase{"dot_phrase_macros", &dotPhraseMacrosTable}, TableCase{"perio_exams", &perioExamsTable},
        TableCase{"perio_measurements", &perioMeasurementsTable}, TableCase{"radiographs", &radiographsTable},
        TableCase{"radiograph_mounts", &radiographMountsTable}),
    [](const ::testing::TestParamInfo<TableCase> &row) { return std::string(row.param.name); });

TEST(PatientChartTableDeclarations, AppointmentIndexesMatchTheirFixture)
{
    const auto &indexes = appointmentsIndexes();
    const auto rows = orvik::test::readSchemaFixture(QStringLiteral("appointments.indexes.tsv"),
                                                     QStringLiteral("name\tcolumns\tunique\twhere"));
    ASSERT_EQ(indexes.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringList &want = rows[i];
        ASSERT_EQ(want.size(), 4);
        const IndexDef &ix = indexes[i];
        SCOPED_TRACE(s(want[0]));
        EXPECT_EQ(s(ix.name), s(want[0]));
        EXPECT_EQ(s(ix.table), "appointments");
        EXPECT_EQ(s(ix.columns.join(QLatin1Char(','))), s(want[1]));
        EXPECT_EQ(ix.unique ? "1" : "0", s(want[2]));
        EXPECT_EQ(s(ix.where), s(want[3]));
        // an index over a column the table does not declare would fail at creation
        for (const QString &column : ix.columns)
            EXPECT_GE(appointmentsTable().indexOf(column), 0) << s(column);
    }
}

} // namespace
