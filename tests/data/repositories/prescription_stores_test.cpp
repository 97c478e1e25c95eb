#include "core/errors/refusals.h"
#include "data/local/tables/prescriptions_table.h"
#include "data/local/tables/rx_templates_table.h"
#include "data/repositories/offline_prescription_repository.h"
#include "data/repositories/offline_rx_template_repository.h"
#include "store_world.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kDay = QDateTime::fromSecsSinceEpoch(1767225600); // 2026-01-01T00:00:00Z

struct RxWorld : test::StoreWorld {
    std::shared_ptr<OfflinePrescriptionRepository> rx = OfflinePrescriptionRepository::create(db, *engine);
    std::shared_ptr<OfflineRxTemplateRepository> templates = OfflineRxTemplateRepository::create(db, *engine);

    explicit RxWorld(const QString &file = QStringLiteral("rx.db")) : test::StoreWorld(file) { }

    std::optional<db::TableRow> rxRow(const QString &id)
    {
        return test::run(db->selectOne(db::prescriptionsTable(), QStringLiteral("id = ?"), {id}));
    }
    std::optional<db::TableRow> templateRow(const QString &id)
    {
        return test::run(db->selectOne(db::rxTemplatesTable(), QStringLiteral("id = ?"), {id}));
    }
};

Prescription prescription(const QString &id, const QString &patient = QStringLiteral("p1"), int day = 0)
{
    Prescription p;
    p.id = id;
    p.patientId = patient;
    p.date = kDay.addDays(day);
    p.medicationsJson = QStringLiteral(R"([{"name":"Amoxicillin","dosage":"500mg","frequency":"tid","duration":"7d"}])");
    p.doctorName = QStringLiteral("Dr. Sara");
    p.status = QStringLiteral("draft");
    return p;
}

RxTemplate rxTemplate(const QString &id, const QString &name)
{
    RxTemplate t;
    t.id = id;
    t.name = name;
    t.medicationsJson = QStringLiteral(R"([{"name":"Ibuprofen","dosage":"400mg","frequency":"q6h","duration":"3d"}])");
    t.notes = QStringLiteral("after meals");
    t.createdAt = kDay;
    return t;
}

QStringList ids(const QList<Prescription> &list)
{
    QStringList out;
    for (const auto &p : list)
        out << p.id;
    return out;
}

} // namespace

TEST(OfflinePrescriptionRepository, QueuesTheRowWithoutItsAuthorAndWithUploadedImagesOnly)
{
    RxWorld w;
    Prescription p = prescription(QStringLiteral("rx1"));
    p.status = QStringLiteral("  SIGNED ");
    p.signedAt = kDay.addSecs(3600);
    p.notes = QStringLiteral("with food");
    p.imagesJson = QStringLiteral(
        R"([{"url":"https://files.example/a.png","path":"/data/rx/a.png","caption":"front"},{"path":"/data/rx/b.png"}])");
    test::run(w.rx->savePrescription(p));

    Prescription local = prescription(QStringLiteral("rx2"));
    local.status = QString();
    local.imagesJson = QStringLiteral(R"([{"path":"/data/rx/c.png","caption":"x"}])");
    test::run(w.rx->savePrescription(local));

    EXPECT_EQ(
        w.payloads(QStringLiteral("prescriptions")),
        (QStringList{
            QStringLiteral(
                R"({"id":"rx1","patient_id":"p1","date":"2026-01-01T00:00:00.000Z","medications_json":"[{\"name\":\"Amoxicillin\",\"dosage\":\"500mg\",\"frequency\":\"tid\",\"duration\":\"7d\"}]","notes":"with food","doctor_name":"Dr. Sara","images_json":"[{\"url\":\"https://files.example/a.png\",\"caption\":\"front\"}]","status":"signed","signed_at":"2026-01-01T01:00:00.000Z","clinic_id":"c1","deleted":false})"),
            QStringLiteral(
                R"({"id":"rx2","patient_id":"p1","date":"2026-01-01T00:00:00.000Z","medications_json":"[{\"name\":\"Amoxicillin\",\"dosage\":\"500mg\",\"frequency\":\"tid\",\"duration\":\"7d\"}]","notes":null,"doctor_name":"Dr. Sara","images_json":"[]","status":"draft","signed_at":null,"clinic_id":"c1","deleted":false})"),
        }));
    // The device keeps what it was given: the author, both images with their paths.
    const auto row = w.rxRow(QStringLiteral("rx1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("created_by")), QStringLiteral("u1"));
    EXPECT_EQ(row->text(QStringLiteral("images_json")), p.imagesJson);
    EXPECT_EQ(w.rxRow(QStringLiteral("rx2"))->text(QStringLiteral("status")), QStringLiteral("draft"));
}

TEST(OfflinePrescriptionRepository, StatusAuthorDeleteAndRevive)
{
    RxWorld w;
    struct Case {
        const char *given;
        const char *stored;
    };
    for (const Case &c : {Case{" SIGNED ", "signed"}, Case{"Draft", "draft"}, Case{"", "draft"}, Case{"final", "draft"}}) {
        Prescription p = prescription(QStringLiteral("rx-status"));
        p.status = QString::fromUtf8(c.given);
        test::run(w.rx->savePrescription(p));
        EXPECT_EQ(w.rxRow(QStringLiteral("rx-status"))->text(QStringLiteral("status")), QString::fromUtf8(c.stored))
            << c.given;
    }

    // The first author sticks until a save names another.
    test::run(w.rx->savePrescription(prescription(QStringLiteral("rx1"))));
    ClinicSession::instance().userId = QStringLiteral("u2");
    test::run(w.rx->savePrescription(prescription(QStringLiteral("rx1"))));
    EXPECT_EQ(w.rxRow(QStringLiteral("rx1"))->text(QStringLiteral("created_by")), QStringLiteral("u1"));
    Prescription named = prescription(QStringLiteral("rx1"));
    named.createdBy = QStringLiteral("u3");
    test::run(w.rx->savePrescription(named));
    EXPECT_EQ(w.rxRow(QStringLiteral("rx1"))->text(QStringLiteral("created_by")), QStringLiteral("u3"));

    // A signed prescription is soft-deleted like a draft and queued whole; an unknown id queues nothing.
    Prescription signedRx = prescription(QStringLiteral("rx2"));
    signedRx.status = QStringLiteral("signed");
    test::run(w.rx->savePrescription(signedRx));
    const int before = w.payloads(QStringLiteral("prescriptions")).size();
    test::run(w.rx->deletePrescription(QStringLiteral("rx2")));
    test::run(w.rx->deletePrescription(QStringLiteral("missing")));
    const QStringList after = w.payloads(QStringLiteral("prescriptions"));
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_TRUE(after.last().startsWith(QStringLiteral(R"({"id":"rx2","patient_id":"p1")")))
        << after.last().toStdString();
    EXPECT_TRUE(
        after.last().endsWith(QStringLiteral(R"("status":"signed","signed_at":null,"clinic_id":"c1","deleted":true})")))
        << after.last().toStdString();
    EXPECT_FALSE(ids(test::run(w.rx->getPrescriptionsForPatient(QStringLiteral("p1")))).contains(QStringLiteral("rx2")));

    test::run(w.rx->savePrescription(signedRx));
    EXPECT_FALSE(w.rxRow(QStringLiteral("rx2"))->boolean(QStringLiteral("deleted")));
}

TEST(OfflinePrescriptionRepository, ListsAPatientsLivePrescriptionsNewestFirst)
{
    RxWorld w;
    test::run(w.rx->savePrescription(prescription(QStringLiteral("old"), QStringLiteral("p1"), 0)));
    test::run(w.rx->savePrescription(prescription(QStringLiteral("new"), QStringLiteral("p1"), 5)));
    test::run(w.rx->savePrescription(prescription(QStringLiteral("same-a"), QStringLiteral("p1"), 2)));
    test::run(w.rx->savePrescription(prescription(QStringLiteral("same-b"), QStringLiteral("p1"), 2)));
    test::run(w.rx->savePrescription(prescription(QStringLiteral("other"), QStringLiteral("p2"), 9)));
    test::run(w.rx->savePrescription(prescription(QStringLiteral("gone"), QStringLiteral("p1"), 7)));
    test::run(w.rx->deletePrescription(QStringLiteral("gone")));

    const QStringList listed = ids(test::run(w.rx->getPrescriptionsForPatient(QStringLiteral("p1"))));
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed.first(), QStringLiteral("new"));
    EXPECT_EQ(listed.last(), QStringLiteral("old"));
    EXPECT_TRUE(listed.contains(QStringLiteral("same-a")) && listed.contains(QStringLiteral("same-b")));
    EXPECT_EQ(ids(test::run(firstValue(w.rx->watchPrescriptionsForPatient(QStringLiteral("p1"))))), listed);
}

TEST(OfflinePrescriptionRepository, PulledRowsKeepThisDevicesImagesAndAuthor)
{
    RxWorld w;
    const QString t = QStringLiteral("2026-02-01T10:00:00Z");
    // A local row: its author, one image uploaded with its copy here, one not uploaded yet.
    test::run(w.rx->applyRemote(QJsonObject{
        {"id", "rx1"},
        {"patient_id", "p1"},
        {"updated_at", "2026-01-01T00:00:00Z"},
        {"created_by", "u1"},
        {"images_json",
         R"([{"url":"https://f/a.png","path":"/mine/a.png","caption":"a"},{"path":"/mine/new.png","caption":"n"}])"}}));

    struct Case {
        const char *what;
        QJsonObject row;
        const char *images;
        const char *author; // "<null>" for NULL
    };
    const std::vector<Case> cases{
        {"an echo of our push: URL takes our path, the local-only image stays after it, the author stays",
         {{"id", "rx1"}, {"updated_at", t}, {"images_json", R"([{"url":"https://f/a.png","caption":"a"}])"}},
         R"([{"url":"https://f/a.png","path":"/mine/a.png","caption":"a"},{"path":"/mine/new.png","caption":"n"}])",
         "u1"},
        {"another device's new image comes as pulled",
         {{"id", "rx1"},
          {"updated_at", t},
          {"images_json", R"([{"url":"https://f/a.png","caption":"a"},{"url":"https://f/b.png"}])"}},
         R"([{"url":"https://f/a.png","path":"/mine/a.png","caption":"a"},{"url":"https://f/b.png"},{"path":"/mine/new.png","caption":"n"}])",
         "u1"},
        {"a row without images keeps only what never left the device",
         {{"id", "rx1"}, {"updated_at", t}},
         R"([{"path":"/mine/new.png","caption":"n"}])",
         "u1"},
        {"a named author replaces ours, a null one clears it",
         {{"id", "rx1"}, {"updated_at", t}, {"created_by", QJsonValue::Null}},
         R"([{"path":"/mine/new.png","caption":"n"}])",
         "<null>"},
    };
    for (const auto &c : cases) {
        test::run(w.rx->applyRemote(c.row));
        const auto row = w.rxRow(QStringLiteral("rx1"));
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(row->text(QStringLiteral("images_json")), QString::fromUtf8(c.images)) << c.what;
        EXPECT_EQ(row->textOrNull(QStringLiteral("created_by")).value_or(QStringLiteral("<null>")),
                  QString::fromUtf8(c.author))
            << c.what;
    }

    // Over a row without images the pulled list is kept as pulled; unreadable image JSON is no images.
    test::run(w.rx->applyRemote(QJsonObject{{"id", "rx2"}, {"images_json", R"([{"url":"https://f/z.png"}])"}}));
    EXPECT_EQ(w.rxRow(QStringLiteral("rx2"))->text(QStringLiteral("images_json")),
              QStringLiteral(R"([{"url":"https://f/z.png"}])"));
    test::run(w.rx->applyRemote(QJsonObject{{"id", "rx3"}, {"images_json", "not json"}}));
    EXPECT_EQ(w.rxRow(QStringLiteral("rx3"))->text(QStringLiteral("images_json")), QStringLiteral("[]"));

    // Status: legacy rows without one are signed; others are normalised.
    for (const auto &[given, stored] :
         std::vector<std::pair<QJsonValue, QString>>{{QJsonValue(), QStringLiteral("signed")},
                                                     {QJsonValue(QStringLiteral(" SIGNED")), QStringLiteral("signed")},
                                                     {QJsonValue(QString()), QStringLiteral("draft")},
                                                     {QJsonValue(QStringLiteral("Draft")), QStringLiteral("draft")}}) {
        QJsonObject row{{"id", "rx4"}};
        if (!given.isUndefined())
            row.insert(QStringLiteral("status"), given);
        test::run(w.rx->applyRemote(row));
        EXPECT_EQ(w.rxRow(QStringLiteral("rx4"))->text(QStringLiteral("status")), stored)
            << given.toString().toStdString();
    }
}

TEST(OfflinePrescriptionRepository, RefusedWritesChangeNothing)
{
    RxWorld w;
    test::run(w.rx->savePrescription(prescription(QStringLiteral("rx1"))));
    test::run(w.templates->saveTemplate(rxTemplate(QStringLiteral("t1"), QStringLiteral("Pain"))));
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.rx->savePrescription(prescription(QStringLiteral("rx2")))), WriteBlockedException);
    EXPECT_THROW(test::run(w.rx->deletePrescription(QStringLiteral("rx1"))), WriteBlockedException);
    EXPECT_THROW(test::run(w.templates->saveTemplate(rxTemplate(QStringLiteral("t2"), QStringLiteral("B")))),
                 WriteBlockedException);
    EXPECT_THROW(test::run(w.templates->deleteTemplate(QStringLiteral("t1"))), WriteBlockedException);
    EXPECT_FALSE(w.rxRow(QStringLiteral("rx2")));
    EXPECT_FALSE(w.rxRow(QStringLiteral("rx1"))->boolean(QStringLiteral("deleted")));
    EXPECT_FALSE(w.templateRow(QStringLiteral("t1"))->boolean(QStringLiteral("deleted")));
    EXPECT_EQ(w.payloads(QStringLiteral("prescriptions")).size(), 1);
    EXPECT_EQ(w.payloads(QStringLiteral("rx_templates")).size(), 1);
}

TEST(OfflineRxTemplateRepository, ListsByteOrderAndQueuesAllEightColumns)
{
    RxWorld w;
    test::run(w.templates->saveTemplate(rxTemplate(QStringLiteral("t1"), QStringLiteral("درد"))));
    test::run(w.templates->saveTemplate(rxTemplate(QStringLiteral("t2"), QStringLiteral("antibiotic"))));
    test::run(w.templates->saveTemplate(rxTemplate(QStringLiteral("t3"), QStringLiteral("Pain"))));
    test::run(w.templates->saveTemplate(rxTemplate(QStringLiteral("t4"), QStringLiteral("Zinc"))));
    test::run(w.templates->saveTemplate(rxTemplate(QStringLiteral("t5"), QStringLiteral("Amoxi"))));
    test::run(w.templates->deleteTemplate(QStringLiteral("t5")));
    test::run(w.templates->deleteTemplate(QStringLiteral("missing")));
    // Another clinic's row on the device is listed all the same.
    db::Companion foreign(db::rxTemplatesTable());
    foreign.set(QStringLiteral("id"), QStringLiteral("t6"))
        .set(QStringLiteral("name"), QStringLiteral("Mouthwash"))
        .set(QStringLiteral("created_at"), kDay)
        .set(QStringLiteral("clinic_id"), QStringLiteral("c9"))
        .set(QStringLiteral("updated_at"), kDay);
    test::run(w.db->insert(foreign));

    QStringList names;
    for (const auto &t : test::run(w.templates->getTemplates()))
        names << t.name;
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Mouthwash"), QStringLiteral("Pain"), QStringLiteral("Zinc"),
                           QStringLiteral("antibiotic"), QStringLiteral("درد")}));

    // A re-save of a stored id writes the creation time it carries, in place.
    RxTemplate again = rxTemplate(QStringLiteral("t3"), QStringLiteral("Pain relief"));
    again.createdAt = kDay.addDays(3);
    test::run(w.templates->saveTemplate(again));
    const QStringList queued = w.payloads(QStringLiteral("rx_templates"));
    EXPECT_EQ(
        queued.last(),
        QStringLiteral(
            R"({"id":"t3","name":"Pain relief","medications_json":"[{\"name\":\"Ibuprofen\",\"dosage\":\"400mg\",\"frequency\":\"q6h\",\"duration\":\"3d\"}]","notes":"after meals","created_at":"2026-01-04T00:00:00.000Z","clinic_id":"c1","deleted":false})"));
    EXPECT_TRUE(queued.contains(QStringLiteral(
        R"({"id":"t5","name":"Amoxi","medications_json":"[{\"name\":\"Ibuprofen\",\"dosage\":\"400mg\",\"frequency\":\"q6h\",\"duration\":\"3d\"}]","notes":"after meals","created_at":"2026-01-01T00:00:00.000Z","clinic_id":"c1","deleted":true})")));
    EXPECT_EQ(queued.size(), 7);
    EXPECT_EQ(w.templateRow(QStringLiteral("t3"))->dateTime(QStringLiteral("created_at")), kDay.addDays(3));
}
