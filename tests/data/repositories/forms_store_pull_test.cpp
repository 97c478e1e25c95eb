#include "core/utils/sync_date.h"
#include "data/local/table/invalid_data_exception.h"
#include "data/local/tables/outbox_entries_table.h"
#include "forms_store_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::FormsWorld;

namespace {

struct PulledTable {
    const char *table;
    const db::TableDef &(*def)();
    const char *probe; // a text column that shows which copy is stored
};

const PulledTable kTables[] = {
    {"form_templates", &db::formTemplatesTable, "title_en"},
    {"form_submissions", &db::formSubmissionsTable, "title_en"},
    {"intake_forms", &db::intakeFormsTable, "chief_complaint"},
    {"pending_intakes", &db::pendingIntakesTable, "chief_complaint"},
    {"consents", &db::consentsTable, "title"},
    {"alerts", &db::alertsTable, "label"},
    {"alert_receipts", &db::alertReceiptsTable, "user_id"},
};

const QString t0 = QStringLiteral("2026-01-01T09:00:00Z");
const QString t1 = QStringLiteral("2026-01-01T10:00:00Z");
const QString later = QStringLiteral("2030-01-01T00:00:00Z");

QJsonObject pulled(const PulledTable &t, const QString &id, const QString &probe, const QString &updatedAt = {})
{
    QJsonObject row{{"id", id}, {QString::fromLatin1(t.probe), probe}};
    if (!updatedAt.isEmpty())
        row.insert(QStringLiteral("updated_at"), updatedAt);
    return row;
}

} // namespace

TEST(FormsStorePull, EveryHandlerFollowsThePullRule)
{
    FormsWorld w;
    for (const auto &t : kTables) {
        SCOPED_TRACE(t.table);
        const QString table = QString::fromLatin1(t.table);
        const auto &def = t.def();
        const QString probe = QString::fromLatin1(t.probe);
        auto stored = [&](const QString &id) -> QString {
            const auto r = w.row(def, id);
            return r ? r->text(probe) : QStringLiteral("<none>");
        };
        struct Step {
            const char *what;
            QJsonObject row;
            QString expected;
        };
        const Step steps[] = {
            {"a new row is stored", pulled(t, "r1", "first", t1), QStringLiteral("first")},
            {"an older copy is ignored", pulled(t, "r1", "old", t0), QStringLiteral("first")},
            {"an equal time replaces", pulled(t, "r1", "same", t1), QStringLiteral("same")},
            {"a row without a time replaces", pulled(t, "r1", "untimed"), QStringLiteral("untimed")},
        };
        for (const auto &s : steps) {
            test::run(w.pull(table, s.row));
            EXPECT_EQ(stored(QStringLiteral("r1")), s.expected) << s.what;
        }
        // the untimed copy is stamped with the device's own time
        const QDateTime stamped = w.row(def, QStringLiteral("r1"))->dateTime(QStringLiteral("updated_at"));
        EXPECT_LE(qAbs(stamped.secsTo(QDateTime::currentDateTime())), 60);

        // an unsent local change wins over a newer copy and over a deletion mark
        test::run(w.engine->enqueueUpsert(table, QStringLiteral("r1"), json::Object{{"id", "r1"}}));
        test::run(w.pull(table, pulled(t, "r1", "remote", later)));
        test::run(w.pull(table, QJsonObject{{"id", "r1"}, {"__deleted", true}}));
        EXPECT_EQ(stored(QStringLiteral("r1")), QStringLiteral("untimed"));
        w.exec(QStringLiteral("DELETE FROM outbox_entries"), {}, QStringLiteral("outbox_entries"));

        test::run(w.pull(table, QJsonObject{{"id", "r1"}, {"__deleted", true}}));
        EXPECT_EQ(stored(QStringLiteral("r1")), QStringLiteral("<none>"));

        // a wrong type is refused and writes nothing; the next row applies
        EXPECT_THROW(test::run(w.pull(table, QJsonObject{{"id", "r2"}, {probe, 3}})), db::InvalidDataException);
        EXPECT_THROW(test::run(w.pull(table, QJsonObject{{"id", "r2"}, {"deleted", "yes"}})), db::InvalidDataException);
        EXPECT_EQ(stored(QStringLiteral("r2")), QStringLiteral("<none>"));
        test::run(w.pull(table, pulled(t, "r3", "next", t1)));
        EXPECT_EQ(stored(QStringLiteral("r3")), QStringLiteral("next"));

        // a row holding only its id is stored whole, in the session's clinic
        test::run(w.pull(table, QJsonObject{{"id", "bare"}}));
        const auto bare = w.row(def, QStringLiteral("bare"));
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
        EXPECT_FALSE(bare->boolean(QStringLiteral("deleted")));
    }
}

TEST(FormsStorePull, ARowHoldingOnlyItsIdTakesEachTablesDefaults)
{
    FormsWorld w;
    test::run(w.pull(QStringLiteral("form_templates"), QJsonObject{{"id", "t1"}}));
    const auto t = w.row(db::formTemplatesTable(), QStringLiteral("t1"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->toJsonText().replace(QRegularExpression(QStringLiteral("\"(createdAt|updatedAt)\":\\d+")),
                                      QStringLiteral("\"\\1\":0")),
              QStringLiteral(R"({"id":"t1","code":"","category":"custom","titleEn":"","titleFa":"","descriptionEn":"",)"
                             R"("descriptionFa":"","fieldsJson":"[]","recommended":false,"requiresSignature":true,)"
                             R"("builtIn":false,"active":true,"sortOrder":0,"createdAt":0,"clinicId":"c1",)"
                             R"("updatedAt":0,"deleted":false})"));

    struct Default {
        const char *what;
        const char *table;
        const db::TableDef &(*def)();
        const char *column;
        QVariant expected; // invalid: NULL
    };
    const Default defaults[] = {
        {"submission status", "form_submissions", &db::formSubmissionsTable, "status", QStringLiteral("draft")},
        {"submission category", "form_submissions", &db::formSubmissionsTable, "category", QStringLiteral("custom")},
        {"submission answers", "form_submissions", &db::formSubmissionsTable, "answers_json", QStringLiteral("{}")},
        {"submission signature", "form_submissions", &db::formSubmissionsTable, "requires_signature", true},
        {"submission locale", "form_submissions", &db::formSubmissionsTable, "signed_locale", QVariant()},
        {"intake status", "intake_forms", &db::intakeFormsTable, "status", QStringLiteral("draft")},
        {"intake conditions", "intake_forms", &db::intakeFormsTable, "conditions_json", QStringLiteral("[]")},
        {"intake signer", "intake_forms", &db::intakeFormsTable, "signer_name", QVariant()},
        {"pending attached", "pending_intakes", &db::pendingIntakesTable, "attached", false},
        {"consent type", "consents", &db::consentsTable, "type", QStringLiteral("general")},
        {"consent status", "consents", &db::consentsTable, "status", QStringLiteral("draft")},
        {"alert kind", "alerts", &db::alertsTable, "kind", QString()},
        {"alert dedupe key is the id", "alerts", &db::alertsTable, "dedupe_key", QStringLiteral("bare")},
        {"alert args", "alerts", &db::alertsTable, "args_json", QStringLiteral("{}")},
        {"alert resolution", "alerts", &db::alertsTable, "resolved_at", QVariant()},
        {"receipt alert", "alert_receipts", &db::alertReceiptsTable, "alert_id", QString()},
        {"receipt read", "alert_receipts", &db::alertReceiptsTable, "read_at", QVariant()},
    };
    for (const auto &d : defaults) {
        test::run(w.pull(QString::fromLatin1(d.table), QJsonObject{{"id", "bare"}}));
        const auto r = w.row(d.def(), QStringLiteral("bare"));
        ASSERT_TRUE(r) << d.what;
        const QVariant v = r->value(QString::fromLatin1(d.column));
        if (!d.expected.isValid())
            EXPECT_TRUE(!v.isValid() || v.isNull()) << d.what;
        else
            EXPECT_EQ(v, d.expected) << d.what;
    }
    // the times NOT NULL without a value take the device's time
    for (const auto &[table, def, column] : {std::tuple{"pending_intakes", &db::pendingIntakesTable, "submitted_at"},
                                             std::tuple{"alerts", &db::alertsTable, "raised_at"},
                                             std::tuple{"consents", &db::consentsTable, "created_at"}}) {
        const auto r = w.row(def(), QStringLiteral("bare"));
        EXPECT_LE(qAbs(r->dateTime(QString::fromLatin1(column)).secsTo(QDateTime::currentDateTime())), 60) << table;
    }
}

TEST(FormsStorePull, DeviceLocalPathsAndTheSignedLocaleStayOnThisDevice)
{
    FormsWorld w;
    for (const auto &[table, defOf] :
         {std::pair{"form_submissions", &db::formSubmissionsTable}, std::pair{"intake_forms", &db::intakeFormsTable},
          std::pair{"consents", &db::consentsTable}}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        const auto &def = defOf();
        test::run(w.pull(name, QJsonObject{{"id", "s1"}, {"updated_at", t0}, {"signature_path", "/theirs.png"}}));
        EXPECT_TRUE(w.row(def, QStringLiteral("s1"))->isNull(QStringLiteral("signature_path"))) << "new to the device";
        w.exec(QStringLiteral("UPDATE %1 SET signature_path = '/ours.png' WHERE id = 's1'").arg(name), {}, name);
        test::run(w.pull(name,
                         QJsonObject{{"id", "s1"},
                                     {"updated_at", t1},
                                     {"signature_path", "/theirs.png"},
                                     {"signature_url", "https://cdn.example/s1.png"}}));
        const auto r = w.row(def, QStringLiteral("s1"));
        EXPECT_EQ(r->text(QStringLiteral("signature_path")), QStringLiteral("/ours.png"));
        EXPECT_EQ(r->text(QStringLiteral("signature_url")), QStringLiteral("https://cdn.example/s1.png"));
    }

    const QString subs = QStringLiteral("form_submissions");
    auto locale = [&] {
        return w.row(db::formSubmissionsTable(), QStringLiteral("s1"))->value(QStringLiteral("signed_locale"));
    };
    test::run(w.pull(subs, QJsonObject{{"id", "s1"}, {"updated_at", t1}, {"signed_locale", "fa"}}));
    EXPECT_EQ(locale().toString(), QStringLiteral("fa"));
    test::run(w.pull(subs, QJsonObject{{"id", "s1"}, {"updated_at", t1}, {"title_en", "no locale key"}}));
    EXPECT_EQ(locale().toString(), QStringLiteral("fa"));
    test::run(w.pull(subs, QJsonObject{{"id", "s1"}, {"updated_at", t1}, {"signed_locale", QJsonValue::Null}}));
    EXPECT_TRUE(locale().isNull());
}

TEST(FormsStorePull, SortOrderTakesOnlyWholeNumbersAndConditionsReadAsText)
{
    FormsWorld w;
    const QString table = QStringLiteral("form_templates");
    test::run(w.pull(table, QJsonObject{{"id", "t1"}, {"sort_order", 3}}));
    EXPECT_EQ(w.row(db::formTemplatesTable(), QStringLiteral("t1"))->value(QStringLiteral("sort_order")).toLongLong(), 3);
    for (const QJsonValue &bad : {QJsonValue(3.5), QJsonValue(QStringLiteral("3")), QJsonValue(true)}) {
        try {
            test::run(w.pull(table, QJsonObject{{"id", "t2"}, {"sort_order", bad}}));
            ADD_FAILURE() << "accepted " << QJsonDocument(QJsonArray{bad}).toJson().toStdString();
        } catch (const db::InvalidDataException &) {
        }
    }
    EXPECT_FALSE(w.row(db::formTemplatesTable(), QStringLiteral("t2")));

    struct Case {
        const char *what;
        QString stored;
        QStringList conditions;
    };
    const Case cases[] = {
        {"texts and a number",
         QStringLiteral(R"([3,"diabetes",1.5])"),
         {QStringLiteral("3"), QStringLiteral("diabetes"), QStringLiteral("1.5")}},
        {"an object", QStringLiteral(R"({"a":1})"), {}},
        {"not JSON", QStringLiteral("asthma,"), {}},
    };
    for (const auto &c : cases) {
        test::run(w.pull(QStringLiteral("intake_forms"),
                         QJsonObject{{"id", "i1"}, {"patient_id", "p1"}, {"conditions_json", c.stored}}));
        const auto form = test::run(w.intakes->getFormById(QStringLiteral("i1")));
        ASSERT_TRUE(form) << c.what;
        EXPECT_EQ(form->conditions, c.conditions) << c.what;
    }
}
