#include "chart_store_fixture.h"

#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/lab_cases_table.h"
#include "data/local/tables/prescriptions_table.h"
#include "data/local/tables/rx_templates_table.h"
#include "data/local/tables/treatment_materials_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/repositories/offline_lab_case_repository.h"
#include "data/repositories/offline_prescription_repository.h"
#include "data/repositories/offline_rx_template_repository.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "data/repositories/offline_treatment_plan_repository.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct PullWorld : test::ChartStoreWorld {
    std::shared_ptr<OfflineTreatmentPlanRepository> plans = OfflineTreatmentPlanRepository::create(db, *engine);
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials =
        OfflineTreatmentMaterialRepository::create(db, *engine);
    std::shared_ptr<OfflineLabCaseRepository> labs = OfflineLabCaseRepository::create(db, *engine);
    std::shared_ptr<OfflinePrescriptionRepository> rx = OfflinePrescriptionRepository::create(db, *engine);
    std::shared_ptr<OfflineRxTemplateRepository> templates = OfflineRxTemplateRepository::create(db, *engine);

    explicit PullWorld(const QString &file) : test::ChartStoreWorld(file) { }

    void queueEntry(const QString &table, const QString &id, int attempts)
    {
        test::run(db->execute(QStringLiteral("INSERT INTO outbox_entries (remote_table, row_id, operation, payload, "
                                             "created_at, attempts) VALUES (?, ?, 'upsert', '{}', 0, ?)"),
                              {table, id, attempts}, {QStringLiteral("outbox_entries")}));
    }
};

struct TableCase {
    const char *table;
    const db::TableDef &(*def)();
    // the pulled row goes through the engine's handler of the table
    const char *marker; // a text column that shows which copy won
    QJsonObject badRow; // a value of the wrong JSON type
    std::vector<std::pair<const char *, QVariant>> defaults; // of a bare row; a null QVariant is NULL
    QStringList nowColumns; // the device's time when missing
    std::vector<std::tuple<const char *, QJsonValue, QVariant>> cut; // a number cut to its whole part
};

const std::vector<TableCase> &tables()
{
    static const std::vector<TableCase> all{
        {"treatment_plans",
         &db::treatmentPlansTable,
         "notes",
         QJsonObject{{"id", "r1"}, {"total_estimate", "100"}},
         {{"patient_id", QString()},
          {"status", "Proposed"},
          {"total_estimate", 0.0},
          {"notes", QVariant()},
          {"created_by", QVariant()},
          {"clinic_id", "c1"},
          {"deleted", false}},
         {"plan_date", "created_at"},
         {}},
        {"treatment_plan_items",
         &db::treatmentPlanItemsTable,
         "description",
         QJsonObject{{"id", "r1"}, {"fee", "12.5"}},
         {{"plan_id", QString()},
          {"tooth_number", QVariant()},
          {"procedure_code", QString()},
          {"description", QString()},
          {"fee", 0.0},
          {"status", "Planned"},
          {"sequence_order", 0},
          {"acceptance", "Undecided"},
          {"visit_number", 1},
          {"clinic_id", "c1"},
          {"deleted", false}},
         {},
         {{"tooth_number", 36.9, 36}, {"sequence_order", 2.5, 2}}},
        {"treatment_materials",
         &db::treatmentMaterialsTable,
         "item_name",
         QJsonObject{{"id", "r1"}, {"qty", "2"}},
         {{"plan_item_id", QString()},
          {"item_id", QString()},
          {"item_name", QString()},
          {"qty", 1},
          {"unit", QString()},
          {"consumed_qty", 0},
          {"consumed_at", QVariant()},
          {"clinic_id", "c1"},
          {"deleted", false}},
         {},
         {{"qty", 2.9, 2}, {"consumed_qty", -1.5, -1}}},
        {"lab_cases",
         &db::labCasesTable,
         "lab_name",
         QJsonObject{{"id", "r1"}, {"lab_name", 7}},
         {{"patient_id", QString()},
          {"lab_name", QString()},
          {"status", "Sent"},
          {"notes", QVariant()},
          {"clinic_id", "c1"},
          {"deleted", false}},
         {"sent_date", "expected_return_date", "created_at"},
         {}},
        {"prescriptions",
         &db::prescriptionsTable,
         "doctor_name",
         QJsonObject{{"id", "r1"}, {"deleted", "yes"}},
         {{"patient_id", QString()},
          {"medications_json", "[]"},
          {"notes", QVariant()},
          {"doctor_name", QString()},
          {"created_by", QVariant()},
          {"images_json", "[]"},
          {"status", "signed"},
          {"signed_at", QVariant()},
          {"clinic_id", "c1"},
          {"deleted", false}},
         {"date"},
         {}},
        {"rx_templates",
         &db::rxTemplatesTable,
         "name",
         QJsonObject{{"id", "r1"}, {"name", 3}},
         {{"name", QString()}, {"medications_json", "[]"}, {"notes", QString()}, {"clinic_id", "c1"}, {"deleted", false}},
         {"created_at"},
         {}},
    };
    return all;
}

const QString kLocalTime = QStringLiteral("2026-01-01T10:00:00Z");

} // namespace

TEST(TreatmentStoresPull, OneRuleOverTheSixTables)
{
    int n = 0;
    for (const TableCase &t : tables()) {
        SCOPED_TRACE(t.table);
        PullWorld w(QStringLiteral("pull%1.db").arg(++n));
        const QString table = QString::fromLatin1(t.table);
        const auto handler = w.engine->handler(table);
        ASSERT_TRUE(handler);
        const QString marker = QString::fromLatin1(t.marker);
        const auto apply = [&](QJsonObject row) { test::run(handler->applyRemote(std::move(row))); };
        const auto stored = [&](const QString &id) {
            return test::run(w.db->selectOne(t.def(), QStringLiteral("id = ?"), {id}));
        };
        const auto markerOf = [&](const QString &id) {
            const auto row = stored(id);
            return row ? row->text(marker) : QStringLiteral("<none>");
        };
        const auto pulled = [&](const char *value, const QJsonValue &updatedAt) {
            QJsonObject row{{"id", "r1"}, {marker, value}};
            if (!updatedAt.isUndefined())
                row.insert(QStringLiteral("updated_at"), updatedAt);
            return row;
        };

        // A bare row takes the table's defaults.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        apply(QJsonObject{{"id", "bare"}, {"updated_at", kLocalTime}});
        const auto bare = stored(QStringLiteral("bare"));
        ASSERT_TRUE(bare);
        for (const auto &[column, expected] : t.defaults) {
            const QString c = QString::fromLatin1(column);
            if (expected.isNull())
                EXPECT_TRUE(bare->isNull(c)) << column;
            else
                EXPECT_EQ(bare->value(c).toString(), expected.toString()) << column;
        }
        for (const auto &column : t.nowColumns)
            EXPECT_GE(bare->dateTime(column), before) << column.toStdString();
        for (const auto &[column, value, expected] : t.cut) {
            apply(QJsonObject{{"id", "cut"}, {QString::fromLatin1(column), value}});
            EXPECT_EQ(stored(QStringLiteral("cut"))->value(QString::fromLatin1(column)).toLongLong(), expected.toLongLong())
                << column;
        }

        // Times: the stored second keeps whole seconds; a pulled fraction is cut to milliseconds.
        apply(pulled("local", kLocalTime));
        apply(pulled("older by a microsecond", QStringLiteral("2026-01-01T09:59:59.999999Z")));
        EXPECT_EQ(markerOf(QStringLiteral("r1")), QStringLiteral("local"));
        apply(pulled("same time", kLocalTime));
        EXPECT_EQ(markerOf(QStringLiteral("r1")), QStringLiteral("same time"));
        apply(pulled("same second, a fraction on", QStringLiteral("2026-01-01T10:00:00.000001Z")));
        EXPECT_EQ(markerOf(QStringLiteral("r1")), QStringLiteral("same second, a fraction on"));
        apply(pulled("untimed", QJsonValue()));
        EXPECT_EQ(markerOf(QStringLiteral("r1")), QStringLiteral("untimed"));
        EXPECT_GE(stored(QStringLiteral("r1"))->dateTime(QStringLiteral("updated_at")), before);

        // A pending change wins, over a deletion too; a parked one does not.
        w.queueEntry(table, QStringLiteral("r1"), 0);
        apply(pulled("over pending", QStringLiteral("2030-01-01T00:00:00Z")));
        apply(QJsonObject{{"id", "r1"}, {"__deleted", true}});
        EXPECT_EQ(markerOf(QStringLiteral("r1")), QStringLiteral("untimed"));
        test::run(w.db->execute(QStringLiteral("UPDATE outbox_entries SET attempts = -25 WHERE remote_table = ?"),
                                {table}, {QStringLiteral("outbox_entries")}));
        apply(pulled("over parked", QStringLiteral("2030-01-01T00:00:00Z")));
        EXPECT_EQ(markerOf(QStringLiteral("r1")), QStringLiteral("over parked"));

        // A deletion removes the row, a later local one too.
        apply(QJsonObject{{"id", "r1"}, {"__deleted", true}, {"updated_at", "2000-01-01T00:00:00Z"}});
        EXPECT_EQ(markerOf(QStringLiteral("r1")), QStringLiteral("<none>"));

        // A value of the wrong type fails the row and writes nothing.
        EXPECT_THROW(apply(t.badRow), db::InvalidDataException);
        EXPECT_FALSE(stored(QStringLiteral("r1")));
    }
}
