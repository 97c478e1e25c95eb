#include "data/local/tables/treatment_materials_table.h"
#include "data/repositories/offline_treatment_material_repository.h"
#include "store_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kDay = QDateTime::fromSecsSinceEpoch(1767225600); // 2026-01-01T00:00:00Z

struct MaterialWorld : test::StoreWorld {
    std::shared_ptr<OfflineTreatmentMaterialRepository> materials =
        OfflineTreatmentMaterialRepository::create(db, *engine);

    explicit MaterialWorld(const QString &file = QStringLiteral("materials.db")) : test::StoreWorld(file) { }

    std::optional<db::TableRow> row(const QString &id)
    {
        return test::run(db->selectOne(db::treatmentMaterialsTable(), QStringLiteral("id = ?"), {id}));
    }
    QStringList queued() { return payloads(QStringLiteral("treatment_materials")); }
    // The newest entry's payload as stored, updated_at included.
    QString lastPayload()
    {
        const auto rows = test::run(db->select(db::outboxEntriesTable(), QStringLiteral("remote_table = ?"),
                                               {QStringLiteral("treatment_materials")}, QStringLiteral("id DESC")));
        return rows.empty() ? QString() : db::OutboxEntry::fromRow(rows.front()).payload.value_or(QString());
    }
    void pushOutbox()
    {
        test::run(db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    }
};

TreatmentMaterial material(const QString &id, const QString &name, const QString &line = QStringLiteral("line1"))
{
    TreatmentMaterial m;
    m.id = id;
    m.planItemId = line;
    m.itemId = QStringLiteral("inv-") + id;
    m.itemName = name;
    m.qty = 2;
    m.unit = QStringLiteral("pcs");
    return m;
}

QStringList ids(const QList<TreatmentMaterial> &list)
{
    QStringList out;
    for (const auto &m : list)
        out << m.id;
    return out;
}

const QString kFixed = QStringLiteral(R"({"id":"m1","plan_item_id":"line1","item_id":"inv-m1","clinic_id":"c1")");
const QString kPlanned = QStringLiteral(R"("item_name":"Composite","qty":2,"unit":"pcs")");

} // namespace

TEST(OfflineTreatmentMaterialRepository, EachWriteQueuesItsHalfAndThePlannedHalfWhileItIsQueued)
{
    MaterialWorld w;
    test::run(w.materials->save(material(QStringLiteral("m1"), QStringLiteral("Composite"))));
    test::run(w.materials->markConsumed(QStringLiteral("m1"), kDay, 1));
    EXPECT_EQ(w.queued(),
              (QStringList{kFixed + QLatin1Char(',') + kPlanned + QLatin1Char('}'),
                           kFixed + QStringLiteral(R"(,"consumed_qty":1,"consumed_at":"2026-01-01T00:00:00.000Z",)")
                               + kPlanned + QLatin1Char('}')}));

    w.pushOutbox();
    test::run(w.materials->clearConsumed(QStringLiteral("m1")));
    test::run(w.materials->deleteMaterial(QStringLiteral("m1")));
    test::run(w.materials->markConsumed(QStringLiteral("gone"), kDay, 1)); // no row: nothing
    test::run(w.materials->deleteMaterial(QStringLiteral("gone")));
    EXPECT_EQ(w.queued(),
              (QStringList{kFixed + QStringLiteral(R"(,"consumed_qty":0,"consumed_at":null})"),
                           kFixed + QStringLiteral(R"(,"deleted":true})")}));
    EXPECT_FALSE(w.row(QStringLiteral("gone")));
}

TEST(OfflineTreatmentMaterialRepository, AParkedOrUnreadableEntryStillCarriesThePlannedHalf)
{
    for (const char *change : {"attempts = -25", "payload = 'not json'"}) {
        MaterialWorld w(QStringLiteral("materials-%1.db").arg(QLatin1String(change).size()));
        test::run(w.materials->save(material(QStringLiteral("m1"), QStringLiteral("Composite"))));
        test::run(
            w.db->execute(QStringLiteral("UPDATE outbox_entries SET %1 WHERE remote_table = 'treatment_materials'")
                              .arg(QLatin1String(change)),
                          {}, {QStringLiteral("outbox_entries")}));
        test::run(w.materials->markConsumed(QStringLiteral("m1"), kDay, 3));
        const QString last = w.lastPayload();
        EXPECT_TRUE(last.endsWith(QStringLiteral(R"("consumed_qty":3,"consumed_at":"2026-01-01T00:00:00.000Z",)")
                                  + kPlanned + QLatin1Char('}')))
            << change << ": " << last.toStdString();
    }
}

TEST(OfflineTreatmentMaterialRepository, SavesChangeOnlyThePlannedHalf)
{
    MaterialWorld w;
    test::run(w.materials->save(material(QStringLiteral("m1"), QStringLiteral("Composite"))));
    const auto fresh = w.row(QStringLiteral("m1"));
    EXPECT_EQ(fresh->integer(QStringLiteral("consumed_qty")), 0);
    EXPECT_TRUE(fresh->isNull(QStringLiteral("consumed_at")));
    EXPECT_FALSE(fresh->boolean(QStringLiteral("deleted")));

    // Zero taken from stock still counts as consumed; a re-save keeps the consumption.
    test::run(w.materials->markConsumed(QStringLiteral("m1"), kDay, 0));
    TreatmentMaterial again = material(QStringLiteral("m1"), QStringLiteral("Composite A2"));
    again.qty = 5;
    again.consumedQty = 9;
    again.consumedAt = kDay.addDays(4);
    test::run(w.materials->save(again));
    const auto stored = test::run(w.materials->getForPlanItem(QStringLiteral("line1")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].itemName, QStringLiteral("Composite A2"));
    EXPECT_EQ(stored[0].qty, 5);
    EXPECT_EQ(stored[0].consumedQty, 0);
    EXPECT_EQ(stored[0].consumedAt, kDay);

    // A soft-deleted line takes the save and stays hidden.
    test::run(w.materials->deleteMaterial(QStringLiteral("m1")));
    test::run(w.materials->save(material(QStringLiteral("m1"), QStringLiteral("Bond"))));
    EXPECT_EQ(w.row(QStringLiteral("m1"))->text(QStringLiteral("item_name")), QStringLiteral("Bond"));
    EXPECT_TRUE(w.row(QStringLiteral("m1"))->boolean(QStringLiteral("deleted")));
    EXPECT_TRUE(test::run(w.materials->getForPlanItem(QStringLiteral("line1"))).isEmpty());
}

TEST(OfflineTreatmentMaterialRepository, NamesCompareCollatedThenById)
{
    MaterialWorld w;
    // Each pair differs only by case, blanks, a mark, tatweel, a joiner or a letter variant.
    const std::vector<std::pair<QString, QString>> pairs{
        {QStringLiteral("composite"), QStringLiteral(" Composite ")},
        {QStringLiteral("رزین"), QStringLiteral("رِزین")},
        {QStringLiteral("کامپوزیت"), QStringLiteral("کامـپوزیت")},
        {QStringLiteral("نخ‌دندان"), QStringLiteral("نخدندان")},
        {QStringLiteral("کلرهگزیدین"), QStringLiteral("كلرهگزيدين")},
    };
    int n = 0;
    for (const auto &[first, second] : pairs) {
        const QString line = QStringLiteral("line-%1").arg(++n);
        // The later id is saved first so that only the id can put them in order.
        test::run(w.materials->save(material(QStringLiteral("b-%1").arg(n), first, line)));
        test::run(w.materials->save(material(QStringLiteral("a-%1").arg(n), second, line)));
        EXPECT_EQ(ids(test::run(w.materials->getForPlanItem(line))),
                  (QStringList{QStringLiteral("a-%1").arg(n), QStringLiteral("b-%1").arg(n)}))
            << first.toStdString();
    }
    // Latin before Persian, Persian in alphabet order.
    test::run(w.materials->save(material(QStringLiteral("x1"), QStringLiteral("ژل"), QStringLiteral("mix"))));
    test::run(w.materials->save(material(QStringLiteral("x2"), QStringLiteral("بند"), QStringLiteral("mix"))));
    test::run(w.materials->save(material(QStringLiteral("x3"), QStringLiteral("Zinc"), QStringLiteral("mix"))));
    EXPECT_EQ(ids(test::run(w.materials->getForPlanItem(QStringLiteral("mix")))),
              (QStringList{QStringLiteral("x3"), QStringLiteral("x2"), QStringLiteral("x1")}));
}

TEST(OfflineTreatmentMaterialRepository, ManyLinesAtOnce)
{
    MaterialWorld w;
    test::run(w.materials->save(material(QStringLiteral("m1"), QStringLiteral("Bond"), QStringLiteral("line-a"))));
    test::run(w.materials->save(material(QStringLiteral("m2"), QStringLiteral("Acid"), QStringLiteral("line-a"))));
    test::run(w.materials->save(material(QStringLiteral("m3"), QStringLiteral("Gel"), QStringLiteral("line-39999"))));
    test::run(w.materials->save(material(QStringLiteral("m4"), QStringLiteral("Gone"), QStringLiteral("line-b"))));
    test::run(w.materials->deleteMaterial(QStringLiteral("m4")));

    QStringList lines{QStringLiteral("line-a"), QStringLiteral("line-b")};
    for (int i = 0; i < 40000; ++i)
        lines << QStringLiteral("line-%1").arg(i);
    const auto byLine = test::run(w.materials->getForPlanItems(lines));
    EXPECT_EQ(byLine.keys(), (QStringList{QStringLiteral("line-39999"), QStringLiteral("line-a")}));
    EXPECT_EQ(ids(byLine.value(QStringLiteral("line-a"))), (QStringList{QStringLiteral("m2"), QStringLiteral("m1")}));

    // An empty list asks nothing of the database, not even of a table that is gone.
    test::run(
        w.db->execute(QStringLiteral("DROP TABLE treatment_materials"), {}, {QStringLiteral("treatment_materials")}));
    EXPECT_TRUE(test::run(w.materials->getForPlanItems({})).isEmpty());
    EXPECT_ANY_THROW(test::run(w.materials->getForPlanItems({QStringLiteral("line-a")})));
}
