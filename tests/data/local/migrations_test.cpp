// Databases as older versions left them (the current tables minus the columns later steps add, and
// only the tables that existed then) are upgraded and compared with a new database. Plain files:
// the upgrade does not depend on the encryption.
#include "core/errors/database_errors.h"
#include "data/local/database/encrypted_database.h"
#include "data/local/schema/migrations.h"
#include "data/local/schema/schema.h"
#include "data/local/schema_fixture.h"
#include "data/local/table/ddl.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace orvik;
using namespace orvik::db;

namespace {

// The step that created each table (1: present in version 1).
const std::map<QString, int> &createdAt()
{
    static const std::map<QString, int> m{
        {"patients", 1},
        {"appointments", 1},
        {"outbox_entries", 1},
        {"sync_checkpoints", 1},
        {"clinical_records", 2},
        {"perio_exams", 2},
        {"perio_measurements", 2},
        {"treatment_plans", 4},
        {"treatment_plan_items", 4},
        {"prescriptions", 5},
        {"lab_cases", 5},
        {"ledger_entries", 5},
        {"insurance_claims", 5},
        {"radiographs", 6},
        {"reminders", 7},
        {"clinical_notes", 8},
        {"consents", 9},
        {"families", 10},
        {"inventory_items", 11},
        {"clinic_settings", 12},
        {"audit_log", 13},
        {"intake_forms", 14},
        {"appointment_requests", 15},
        {"patient_alerts", 16},
        {"communication_log", 17},
        {"rx_templates", 18},
        {"patient_documents", 19},
        {"providers", 24},
        {"inventory_transactions", 25},
        {"clinic_members", 27},
        {"member_doctor_links", 27},
        {"devices", 29},
        {"claim_submissions", 31},
        {"patient_tags", 41},
        {"appointment_series", 42},
        {"payment_requests", 44},
        {"pending_intakes", 45},
        {"dot_phrase_macros", 46},
        {"pathology_cases", 47},
        {"etiology_cases", 47},
        {"treatment_materials", 53},
        {"account_deletion_requests", 55},
        {"form_templates", 57},
        {"form_submissions", 57},
        {"payer_contracts", 58},
        {"patient_coverages", 58},
        {"radiograph_mounts", 63},
        {"clinic_roles", 65},
        {"alerts", 68},
        {"alert_receipts", 68},
    };
    return m;
}

struct Added {
    int step;
    const char *table;
    QStringList columns;
};

// The columns later steps add to tables that already existed.
const std::vector<Added> &addedColumns()
{
    static const std::vector<Added> a{
        {3, "perio_measurements", {"recession_sites_json"}},
        {20, "clinic_settings", {"recall_interval_months"}},
        {21, "clinic_settings", {"reminder_lead_days"}},
        {22, "clinic_settings", {"currency_symbol"}},
        {23, "clinic_settings", {"day_start_hour", "day_end_hour"}},
        {24, "appointments", {"provider_id"}},
        {26, "insurance_claims", {"payer_name", "member_id", "date_of_service"}},
        {29, "clinical_records", {"created_by"}},
        {29, "perio_exams", {"created_by"}},
        {29, "clinical_notes", {"created_by"}},
        {29, "treatment_plans", {"created_by"}},
        {29, "prescriptions", {"created_by"}},
        {30, "clinic_members", {"display_name", "contact_phone"}},
        {31, "patients", {"telegram_handle"}},
        {32, "appointment_requests", {"source", "contact_name", "contact_info"}},
        {32, "clinic_settings", {"public_booking_enabled", "public_booking_slug"}},
        {34, "patients", {"status", "photo_key", "photo_url", "national_id", "preferred_name", "referral_source"}},
        {34, "clinic_settings", {"inactive_after_months"}},
        {35, "appointments", {"visit_status", "confirmation_status", "arrived_at"}},
        {36, "clinic_settings", {"tooth_status_colors_json", "visit_status_colors_json"}},
        {37, "treatment_plan_items", {"acceptance"}},
        {38, "clinic_settings", {"confirmation_status_colors_json"}},
        {39, "treatment_plan_items", {"visit_number"}},
        {40, "appointments", {"plan_id", "visit_number"}},
        {42, "appointments", {"series_id"}},
        {43, "radiographs", {"ai_findings"}},
        {49, "clinic_settings", {"procedure_catalog_json"}},
        {52, "devices", {"hw_id", "blocked", "blocked_reason"}},
        {54, "clinic_settings", {"brand_color", "logo_url", "document_logo_url", "default_locale", "default_timezone"}},
        {56, "prescriptions", {"images_json"}},
        {59, "insurance_claims", {"payer_id", "insurer_share", "patient_share"}},
        {60, "insurance_claims", {"referral_number", "referral_ceiling"}},
        {61, "patient_coverages", {"covers_family"}},
        {62, "prescriptions", {"status", "signed_at"}},
        {63, "radiographs", {"image_edits", "annotations", "pixel_spacing_mm", "calibration_source"}},
        {64, "clinic_settings", {"working_days_csv", "tooth_numbering", "onboarding_json"}},
        {66, "patients", {"emergency_contact_name", "emergency_contact_relation", "emergency_contact_phone"}},
        {67, "clinic_settings", {"break_start_hour", "break_end_hour"}},
        {69, "clinic_settings", {"muted_alert_kinds_csv"}},
        {70, "clinic_settings", {"daily_production_goal"}},
        {71, "clinic_settings", {"reminder_email_json"}},
        {72, "clinic_settings", {"overdue_balance_days"}},
        {73, "clinical_records", {"removed_at", "established_at"}},
        {74, "radiographs", {"patient_moved_at"}},
        {75, "reminders", {"email_sent_at"}},
        {77, "form_submissions", {"signed_locale"}},
        {78, "devices", {"display_name", "approved_at"}},
    };
    return a;
}

// A table as it stood at `version`: the current declaration minus the columns added after it.
TableDef tableAt(const TableDef &current, int version)
{
    TableDef old = current;
    old.columns.clear();
    for (const auto &c : current.columns) {
        bool later = false;
        for (const auto &a : addedColumns())
            if (a.step > version && current.sqlName == QLatin1String(a.table) && a.columns.contains(c.sqlName))
                later = true;
        if (!later)
            old.columns.push_back(c);
    }
    return old;
}

QString pathFor(const QString &name)
{
    return QDir(test::testHome()).filePath(name);
}

// Builds the database an older version left, with the given rows written by `fill`.
void buildOld(const QString &path, int version, const std::function<void(SqliteConnection &)> &fill = {})
{
    auto c = SqliteConnection::open(path);
    for (const auto *t : allTables())
        if (createdAt().at(t->sqlName) <= version)
            c->execute(createTableSql(tableAt(*t, version)));
    if (version >= 76)
        for (const auto &i : v76Indexes())
            c->execute(createIndexSql(i));
    if (fill)
        fill(*c);
    c->setUserVersion(version);
}

// Inserts a row giving every NOT NULL column without a default a plain value, then the overrides.
void insertRow(SqliteConnection &c, const QString &table, const std::map<QString, QVariant> &values)
{
    std::map<QString, QVariant> row = values;
    const auto info = c.execute(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    for (const auto &col : info.rows.rows) {
        const QString name = col[1].toString();
        if (col[3].toInt() == 1 && !col[4].isValid() && !row.count(name))
            row[name] = col[2].toString() == QLatin1String("TEXT") ? QVariant(name + QStringLiteral("-v"))
                                                                   : QVariant(qint64(0));
    }
    QStringList names, marks;
    QVariantList args;
    for (const auto &[k, v] : row) {
        names << QLatin1Char('"') + k + QLatin1Char('"');
        marks << QStringLiteral("?");
        args << v;
    }
    c.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              args);
}

void openThroughTheApp(const QString &path)
{
    AppDatabase db(DatabaseExecutor::forFile(path, std::nullopt));
    test::run(verifyDatabaseOpens(db));
}

test::SchemaSnapshot freshSchema()
{
    const QString path = pathFor(QStringLiteral("fresh.db"));
    openThroughTheApp(path);
    auto c = SqliteConnection::open(path);
    return test::snapshotOf(*c, false);
}

QStringList column(SqliteConnection &c, const QString &sql)
{
    QStringList out;
    for (const auto &r : c.execute(sql).rows.rows)
        out << (r[0].isValid() ? r[0].toString() : QStringLiteral("NULL"));
    return out;
}

} // namespace

TEST(SchemaUpgrade, EveryOlderVersionEndsWithTheSchemaOfANewDatabase)
{
    const auto fresh = freshSchema();
    ASSERT_EQ(fresh.columns.size(), 51u); // the 50 declared tables and the local search keys
    for (int version : {1, 2, 3, 28, 34, 47, 62, 72, 74, 75, 76, 77, 78}) {
        const QString path = pathFor(QStringLiteral("v%1.db").arg(version));
        buildOld(path, version);
        {
            auto before = SqliteConnection::open(path);
            ASSERT_NE(test::snapshotOf(*before, false).columns, fresh.columns) << "fixture v" << version;
        }
        openThroughTheApp(path);
        auto c = SqliteConnection::open(path);
        const auto upgraded = test::snapshotOf(*c, false);
        for (const auto &[table, lines] : fresh.columns)
            EXPECT_EQ(upgraded.columns.count(table) ? upgraded.columns.at(table) : QStringList(), lines)
                << "v" << version << " " << table.toStdString();
        EXPECT_EQ(upgraded.columns.size(), 51u) << "v" << version;
        EXPECT_EQ(upgraded.indexes, fresh.indexes) << "v" << version;
        EXPECT_EQ(upgraded.version, 79) << "v" << version;
    }
}

TEST(SchemaUpgrade, VisitStatusIsFilledFromTheLegacyStatusFromVersion34)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"Completed", "completed"},   {"Cancelled", "cancelled"},     {"No-Show", "no_show"},
        {"No Show", "no_show"},       {"Arrived", "arrived"},         {"Seated", "in_chair"},
        {"Confirmed", "confirmed"},   {"Checked Out", "checked_out"}, {"Checked-Out", "checked_out"},
        {"completed", "scheduled"},   {"SEATED", "scheduled"},        {"Scheduled", "scheduled"},
        {"Rescheduled", "scheduled"},
    };
    const QString path = pathFor(QStringLiteral("v34.db"));
    buildOld(path, 34, [&](SqliteConnection &c) {
        for (size_t i = 0; i < cases.size(); ++i)
            insertRow(c, QStringLiteral("appointments"),
                      {{"id", QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))}, {"status", cases[i].first}});
    });
    openThroughTheApp(path);
    auto c = SqliteConnection::open(path);
    const auto got = column(*c, QStringLiteral("SELECT visit_status FROM appointments ORDER BY id"));
    ASSERT_EQ(got.size(), static_cast<qsizetype>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(got[static_cast<qsizetype>(i)], cases[i].second) << cases[i].first.toStdString();
    EXPECT_EQ(column(*c, QStringLiteral("SELECT DISTINCT confirmation_status FROM appointments")),
              QStringList{QStringLiteral("unconfirmed")})
        << "added columns take their default on stored rows";
}

TEST(SchemaUpgrade, EstablishedDateIsFilledForCompletedRecordsFromVersion72)
{
    struct Case {
        const char *id;
        const char *status;
        qint64 recorded, updated;
        QVariant established;
        const char *expected;
    };
    const Case cases[] = {
        {"r1", "COMPLETED", 100, 200, QVariant(), "200"},
        {"r2", " completed ", 100, 200, QVariant(), "200"},
        {"r3", "Complete", 100, 200, QVariant(), "200"},
        {"r4", "done", 100, 200, QVariant(), "200"},
        {"r5", "in-progress", 100, 200, QVariant(), "NULL"},
        {"r6", "completed", 200, 200, QVariant(), "NULL"}, // not changed after it was recorded
        {"r7", "completed", 300, 200, QVariant(), "NULL"},
        {"r8", "completed", 100, 200, QVariant(qint64(150)), "150"}, // already has one
        {"r9", "PLANNED", 100, 200, QVariant(), "NULL"},
    };
    const QString path = pathFor(QStringLiteral("v72.db"));
    buildOld(path, 72, [&](SqliteConnection &c) {
        // the old table has no established_at yet; r8's comes from an interrupted earlier upgrade
        for (const auto &k : cases)
            insertRow(c, QStringLiteral("clinical_records"),
                      {{"id", QString::fromLatin1(k.id)},
                       {"status", QString::fromLatin1(k.status)},
                       {"date_recorded", k.recorded},
                       {"updated_at", k.updated}});
        addColumnIfMissing(c, QStringLiteral("clinical_records"), QStringLiteral("established_at"));
        c.execute(QStringLiteral("UPDATE clinical_records SET established_at = 150 WHERE id = 'r8'"));
    });
    openThroughTheApp(path);
    auto c = SqliteConnection::open(path);
    const auto got = column(*c, QStringLiteral("SELECT established_at FROM clinical_records ORDER BY id"));
    ASSERT_EQ(got.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(got[i], QString::fromLatin1(cases[i].expected)) << cases[i].id;
}

TEST(SchemaUpgrade, CheckpointsOfTablesThatGainedColumnsAreReset)
{
    struct Case {
        int version;
        QStringList kept;
    };
    const Case cases[] = {
        {74, {"lab:patients", "patients"}}, // steps 75 and 78 both run
        {75, {"lab:patients", "patients", "reminders"}}, // only step 78 resets
        {77, {"lab:patients", "patients", "reminders"}},
    };
    for (const auto &k : cases) {
        const QString path = pathFor(QStringLiteral("cp%1.db").arg(k.version));
        buildOld(path, k.version, [](SqliteConnection &c) {
            for (const char *key : {"patients", "reminders", "devices", "lab:patients"})
                c.execute(QStringLiteral("INSERT INTO sync_checkpoints VALUES (?, 1767225600)"),
                          {QString::fromLatin1(key)});
        });
        openThroughTheApp(path);
        auto c = SqliteConnection::open(path);
        EXPECT_EQ(column(*c, QStringLiteral("SELECT remote_table FROM sync_checkpoints ORDER BY remote_table")), k.kept)
            << "v" << k.version;
    }
    // a new database runs no step: nothing to reset, nothing filled
    openThroughTheApp(pathFor(QStringLiteral("new.db")));
    auto c = SqliteConnection::open(pathFor(QStringLiteral("new.db")));
    EXPECT_TRUE(column(*c, QStringLiteral("SELECT remote_table FROM sync_checkpoints")).isEmpty());
}

TEST(SchemaUpgrade, RunningTheUpgradeAgainChangesNothing)
{
    const QString path = pathFor(QStringLiteral("again.db"));
    buildOld(path, 34, [](SqliteConnection &c) {
        insertRow(c, QStringLiteral("appointments"),
                  {{"id", QStringLiteral("a1")}, {"status", QStringLiteral("Seated")}});
        insertRow(
            c, QStringLiteral("clinical_records"),
            {{"id", QStringLiteral("r1")}, {"status", QStringLiteral("done")}, {"date_recorded", 1}, {"updated_at", 5}});
        c.execute(QStringLiteral("INSERT INTO sync_checkpoints VALUES ('reminders', 9)"));
        // a column someone added by hand before the step that adds it
        addColumnIfMissing(c, QStringLiteral("appointments"), QStringLiteral("series_id"));
    });
    openThroughTheApp(path);
    test::SchemaSnapshot once;
    {
        auto c = SqliteConnection::open(path);
        once = test::snapshotOf(*c);
        // as if the version write had not happened: every step runs again over the upgraded file
        c->setUserVersion(34);
    }
    openThroughTheApp(path);
    auto c = SqliteConnection::open(path);
    EXPECT_TRUE(test::snapshotOf(*c) == once);
    EXPECT_EQ(column(*c, QStringLiteral("SELECT visit_status FROM appointments")),
              QStringList{QStringLiteral("in_chair")});
    EXPECT_EQ(column(*c, QStringLiteral("SELECT established_at FROM clinical_records")),
              QStringList{QStringLiteral("5")});
    EXPECT_FALSE(addColumnIfMissing(*c, QStringLiteral("devices"), QStringLiteral("display_name")));
}

TEST(SchemaUpgrade, AFailingStepFailsTheOpenAndKeepsTheOldVersion)
{
    const QString path = pathFor(QStringLiteral("broken.db"));
    buildOld(path, 74, [](SqliteConnection &c) { c.execute(QStringLiteral("DROP TABLE reminders")); });
    AppDatabase db(DatabaseExecutor::forFile(path, std::nullopt));
    try {
        test::run(verifyDatabaseOpens(db));
        FAIL() << "adding a column to a missing table must fail";
    } catch (const DatabaseUnavailableException &e) {
        EXPECT_TRUE(errorText(e.cause()).contains(QStringLiteral("reminders"))) << errorText(e.cause()).toStdString();
    }
    // remembered for this run; the stored version stays, so the next start tries again
    EXPECT_THROW(test::run(db.query(QStringLiteral("SELECT 1"))), SqliteException);
    auto c = SqliteConnection::open(path);
    EXPECT_EQ(c->userVersion(), 74);
    EXPECT_EQ(test::tableInfoLines(*c, QStringLiteral("radiographs")).filter(QStringLiteral("patient_moved_at")).size(), 1)
        << "actions before the failing one stay committed";
}

TEST(SchemaUpgrade, PatientsOfAVersion78FileGetTheirSearchKeysAtOpenAndLoseNothing)
{
    const QString path = pathFor(QStringLiteral("v78-patients.db"));
    buildOld(path, 78, [](SqliteConnection &c) {
        insertRow(c, QStringLiteral("patients"),
                  {{"id", QStringLiteral("p1")}, {"first_name", QStringLiteral("علي")}, {"last_name", QStringLiteral("كريمي")},
                   {"phone_number", QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷")}, {"deleted", 0}});
        insertRow(c, QStringLiteral("patients"),
                  {{"id", QStringLiteral("p2")}, {"first_name", QStringLiteral("Sara")}, {"last_name", QStringLiteral("O'Brien")},
                   {"preferred_name", QStringLiteral("Sal")}, {"national_id", QStringLiteral("00-123")}, {"deleted", 1}});
    });
    QStringList before;
    {
        auto c = SqliteConnection::open(path);
        before = test::snapshotOf(*c).rows.at(QStringLiteral("patients"));
    }
    openThroughTheApp(path);
    auto c = SqliteConnection::open(path);
    EXPECT_EQ(test::snapshotOf(*c).rows.at(QStringLiteral("patients")), before);
    const QString sep(QChar(0x1F));
    EXPECT_EQ(column(*c, QStringLiteral("SELECT id || '|' || live || '|' || names || '|' || national_id FROM "
                                        "patient_search ORDER BY id")),
              (QStringList{QStringLiteral("p1|1|علی") + sep + QStringLiteral("کریمی") + sep + QStringLiteral("|"),
                           QStringLiteral("p2|0|sara") + sep + QStringLiteral("o'brien") + sep + QStringLiteral("sal|00123")}));
    EXPECT_EQ(column(*c, QStringLiteral("SELECT instr(phones, '09121234567') > 0 FROM patient_search WHERE id = 'p1'")),
              QStringList{QStringLiteral("1")});
}
