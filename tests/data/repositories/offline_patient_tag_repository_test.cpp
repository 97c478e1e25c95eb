#include "core/errors/refusals.h"
#include "data/repositories/patient_record_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 250), Qt::UTC);

PatientTag tag(const QString &id, const QString &patient, const QString &label, int secondsLater = 0,
               std::optional<QString> color = std::nullopt)
{
    PatientTag t;
    t.id = id;
    t.patientId = patient;
    t.label = label;
    t.color = std::move(color);
    t.createdAt = kAt.addSecs(secondsLater);
    return t;
}

QStringList describe(const QList<PatientTag> &tags)
{
    QStringList out;
    for (const auto &t : tags)
        out << t.id + QLatin1Char(':') + t.patientId + QLatin1Char(':') + t.label;
    out.sort();
    return out;
}

} // namespace

TEST(OfflinePatientTagRepository, ReadsKeepEqualLabelsApartAndLeaveDeletedOut)
{
    test::PatientRecordWorld w;
    test::run(w.tags->saveTag(tag(QStringLiteral("t1"), QStringLiteral("p1"), QStringLiteral("VIP"), 0)));
    test::run(w.tags->saveTag(tag(QStringLiteral("t2"), QStringLiteral("p2"), QStringLiteral("VIP"), 5)));
    test::run(w.tags->saveTag(tag(QStringLiteral("t3"), QStringLiteral("p1"), QStringLiteral("Diabetic"), 10)));
    test::run(w.tags->saveTag(tag(QStringLiteral("t4"), QStringLiteral("p2"), QStringLiteral("Gone"), 20)));
    test::run(w.tags->deleteTag(QStringLiteral("t4")));

    EXPECT_EQ(describe(test::run(w.tags->getAllTags())),
              (QStringList{QStringLiteral("t1:p1:VIP"), QStringLiteral("t2:p2:VIP"), QStringLiteral("t3:p1:Diabetic")}));
    QStringList ofP1;
    for (const auto &t : test::run(w.tags->getTagsForPatient(QStringLiteral("p1"))))
        ofP1 << t.id;
    EXPECT_EQ(ofP1, (QStringList{QStringLiteral("t3"), QStringLiteral("t1")})); // newest first
    EXPECT_TRUE(test::run(w.tags->getTagsForPatient(QStringLiteral("nobody"))).isEmpty());
}

TEST(OfflinePatientTagRepository, SavesAndDeletesQueueTheStoredRow)
{
    test::PatientRecordWorld w;
    test::run(w.tags->saveTag(
        tag(QStringLiteral("t1"), QStringLiteral("p1"), QStringLiteral("VIP"), 0, QStringLiteral("#42A5F5"))));
    test::run(w.tags->saveTag(tag(QStringLiteral("t1"), QStringLiteral("p1"), QStringLiteral("VIP"))));
    w.exec(QStringLiteral("UPDATE patient_tags SET clinic_id = 'c9' WHERE id = 't1'"), {},
           QStringLiteral("patient_tags"));
    test::run(w.tags->deleteTag(QStringLiteral("t1")));
    test::run(w.tags->deleteTag(QStringLiteral("t1")));
    test::run(w.tags->deleteTag(QStringLiteral("missing")));

    const QString head = QStringLiteral(R"({"id":"t1","patient_id":"p1","label":"VIP",)");
    const QString at = QStringLiteral(R"("created_at":"2026-03-01T08:00:00.000Z",)");
    EXPECT_EQ(
        w.payloads(QStringLiteral("patient_tags")),
        (QStringList{
            head + QStringLiteral(R"("color":"#42A5F5",)") + at + QStringLiteral(R"("clinic_id":"c1","deleted":false})"),
            // a null colour clears the stored one
            head + QStringLiteral(R"("color":null,)") + at + QStringLiteral(R"("clinic_id":"c1","deleted":false})"),
            head + QStringLiteral(R"("color":null,)") + at + QStringLiteral(R"("clinic_id":"c9","deleted":true})"),
            head + QStringLiteral(R"("color":null,)") + at + QStringLiteral(R"("clinic_id":"c9","deleted":true})")}));
    for (const auto &payload : w.queued(QStringLiteral("patient_tags"))) {
        const QString stamp = payload.value(QStringLiteral("updated_at")).toString();
        EXPECT_TRUE(stamp.endsWith(QStringLiteral(".000Z"))) << stamp.toStdString();
    }
    EXPECT_FALSE(w.rowOf(db::patientTagsTable(), QStringLiteral("t1"))->textOrNull(QStringLiteral("color")));

    // a deleted tag saved again is live with its own creation time
    test::run(w.tags->saveTag(tag(QStringLiteral("t1"), QStringLiteral("p1"), QStringLiteral("VIP"))));
    const auto back = test::run(w.tags->getTagsForPatient(QStringLiteral("p1")));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].createdAt.toSecsSinceEpoch(), kAt.toSecsSinceEpoch());

    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.tags->saveTag(tag(QStringLiteral("t2"), QStringLiteral("p1"), QStringLiteral("X")))),
                 WriteBlockedException);
    EXPECT_THROW(test::run(w.tags->deleteTag(QStringLiteral("t1"))), WriteBlockedException);
    SyncEngine::deviceGateDeniesWrites = [] { return false; };
    EXPECT_EQ(test::run(w.tags->getAllTags()).size(), 1);
    EXPECT_EQ(w.payloads(QStringLiteral("patient_tags")).size(), 5);
}

TEST(OfflinePatientTagRepository, PulledRows)
{
    test::PatientRecordWorld w;
    test::run(w.tags->applyRemote(QJsonObject{
        {"id", "t1"}, {"patient_id", "p1"}, {"label", "VIP"}, {"color", "#66BB6A"}, {"updated_at", "2026-01-01T10:00:00Z"}}));
    EXPECT_EQ(w.rowOf(db::patientTagsTable(), QStringLiteral("t1"))->textOrNull(QStringLiteral("color")),
              QStringLiteral("#66BB6A"));
    // a later row without a colour or label clears them
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    test::run(
        w.tags->applyRemote(QJsonObject{{"id", "t1"}, {"patient_id", "p1"}, {"updated_at", "2026-01-02T10:00:00Z"}}));
    const auto r = w.rowOf(db::patientTagsTable(), QStringLiteral("t1"));
    EXPECT_FALSE(r->textOrNull(QStringLiteral("color")));
    EXPECT_EQ(r->text(QStringLiteral("label")), QString());
    EXPECT_EQ(r->text(QStringLiteral("clinic_id")), QStringLiteral("c1"));
    EXPECT_GE(r->dateTime(QStringLiteral("created_at")), before);
    // an older row is ignored, a deletion mark removes the row
    test::run(w.tags->applyRemote(QJsonObject{{"id", "t1"}, {"label", "old"}, {"updated_at", "2025-01-01T10:00:00Z"}}));
    EXPECT_EQ(w.rowOf(db::patientTagsTable(), QStringLiteral("t1"))->text(QStringLiteral("label")), QString());
    test::run(w.tags->applyRemote(QJsonObject{{"id", "t1"}, {"__deleted", true}}));
    EXPECT_FALSE(w.rowOf(db::patientTagsTable(), QStringLiteral("t1")));
    EXPECT_ANY_THROW(test::run(w.tags->applyRemote(QJsonObject{{"id", "t2"}, {"color", 7}})));
    EXPECT_FALSE(w.rowOf(db::patientTagsTable(), QStringLiteral("t2")));
}
