#include "chart_store_fixture.h"

#include "data/local/tables/clinical_notes_table.h"
#include "data/local/tables/dot_phrase_macros_table.h"
#include "data/local/tables/radiograph_mounts_table.h"
#include "data/repositories/offline_clinical_note_repository.h"
#include "data/repositories/offline_dot_phrase_macro_repository.h"
#include "data/repositories/offline_radiograph_mount_repository.h"
#include "data/sync/sync_clock.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct SideWorld : test::ChartStoreWorld {
    FakeClock syncBase{QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC)}; // 2026-01-01T00:00:00Z
    std::shared_ptr<OfflineClinicalNoteRepository> notes;
    std::shared_ptr<OfflineDotPhraseMacroRepository> macros;
    std::shared_ptr<OfflineRadiographMountRepository> mounts;

    SideWorld()
    {
        SyncClock::setBaseClock(&syncBase);
        notes = OfflineClinicalNoteRepository::create(db, *engine);
        macros = OfflineDotPhraseMacroRepository::create(db, *engine);
        mounts = OfflineRadiographMountRepository::create(db, *engine);
    }
    ~SideWorld() { SyncClock::resetForTests(); }
};

ClinicalNote note(const QString &id, const QString &patient = QStringLiteral("p1"), qint64 date = 1767000000)
{
    ClinicalNote n;
    n.id = id;
    n.patientId = patient;
    n.date = QDateTime::fromSecsSinceEpoch(date, Qt::UTC);
    n.assessment = QStringLiteral("gingivitis");
    return n;
}

} // namespace

TEST(OfflineClinicalNoteRepository, PayloadDeletesAndTheUndo)
{
    SideWorld w;
    ClinicalNote authored = note(QStringLiteral("n1"));
    authored.createdBy = QStringLiteral("dr-a");
    test::run(w.notes->saveNote(authored));
    test::run(w.notes->deleteNote(QStringLiteral("n1")));
    w.syncBase.advance(std::chrono::seconds(3));
    test::run(w.notes->deleteNote(QStringLiteral("n1"))); // stamped and queued again
    test::run(w.notes->deleteNote(QStringLiteral("unknown"))); // nothing
    const QStringList queued = w.payloads(QStringLiteral("clinical_notes"), false);
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(
        queued[0],
        QStringLiteral(
            R"({"id":"n1","patient_id":"p1","date":"2025-12-29T09:20:00.000Z","subjective":"","objective":"","assessment":"gingivitis","plan":"","clinic_id":"c1","updated_at":"2026-01-01T00:00:00.000Z","deleted":false})"));
    EXPECT_TRUE(queued[2].contains(QStringLiteral(R"("updated_at":"2026-01-01T00:00:03.000Z","deleted":true)")));

    test::run(w.notes->saveNote(note(QStringLiteral("n1")))); // the undo names no author
    test::run(w.notes->saveNote(note(QStringLiteral("n2"), QStringLiteral("p1"), 1767100000)));
    test::run(w.notes->saveNote(note(QStringLiteral("n3"), QStringLiteral("p2"))));
    const auto listed = test::run(w.notes->getNotesForPatient(QStringLiteral("p1")));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, QStringLiteral("n2")); // newest first
    EXPECT_EQ(listed[1].createdBy, QStringLiteral("dr-a"));
    EXPECT_EQ(listed[0].createdBy, QStringLiteral("u1"));

    // an echo without created_by keeps the author; one with it takes it
    test::run(w.db->deleteWhere(db::outboxEntriesTable(), QStringLiteral("1 = 1")));
    test::run(
        w.notes->applyRemote(QJsonObject{{"id", "n1"}, {"patient_id", "p1"}, {"updated_at", "2026-02-01T00:00:00Z"}}));
    auto row = test::run(w.db->selectOne(db::clinicalNotesTable(), QStringLiteral("id = ?"), {QStringLiteral("n1")}));
    EXPECT_EQ(row->text(QStringLiteral("created_by")), QStringLiteral("dr-a"));
    EXPECT_EQ(row->text(QStringLiteral("assessment")), QString());
    test::run(
        w.notes->applyRemote(QJsonObject{{"id", "n1"}, {"created_by", "dr-b"}, {"updated_at", "2026-02-02T00:00:00Z"}}));
    row = test::run(w.db->selectOne(db::clinicalNotesTable(), QStringLiteral("id = ?"), {QStringLiteral("n1")}));
    EXPECT_EQ(row->text(QStringLiteral("created_by")), QStringLiteral("dr-b"));
}

TEST(OfflineDotPhraseMacroRepository, NewestFirstAndTheDeleteAndItsUndo)
{
    SideWorld w;
    const DotPhraseMacro postop{QStringLiteral("m1"), QStringLiteral(".postop"), QStringLiteral("Rest today."),
                                QDateTime::fromMSecsSinceEpoch(1767000000123, Qt::UTC)};
    test::run(w.macros->save(postop));
    test::run(w.macros->save(DotPhraseMacro{QStringLiteral("m2"), QStringLiteral(".postop"), QStringLiteral("Twin"),
                                            QDateTime::fromSecsSinceEpoch(1767100000, Qt::UTC)}));
    QStringList ids;
    for (const auto &m : test::run(w.macros->getAll()))
        ids << m.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("m2"), QStringLiteral("m1")}));

    test::run(w.db->deleteWhere(db::outboxEntriesTable(), QStringLiteral("1 = 1")));
    // a row pulled with another clinic id still deletes with the session's
    test::run(w.db->execute(QStringLiteral("UPDATE dot_phrase_macros SET clinic_id = 'c-old' WHERE id = 'm1'"), {},
                            {QStringLiteral("dot_phrase_macros")}));
    w.syncBase.setNow(QDateTime::fromMSecsSinceEpoch(1767225600456, Qt::UTC));
    test::run(w.macros->remove(QStringLiteral("m1")));
    test::run(w.macros->remove(QStringLiteral("unknown")));
    test::run(w.macros->save(postop)); // the undo
    EXPECT_EQ(
        w.payloads(QStringLiteral("dot_phrase_macros"), false),
        (QStringList{
            QStringLiteral(R"({"id":"m1","clinic_id":"c1","updated_at":"2026-01-01T00:00:00.456Z","deleted":true})"),
            QStringLiteral(
                R"({"id":"m1","token":".postop","expansion":"Rest today.","created_at":"2025-12-29T09:20:00.123Z","clinic_id":"c1","updated_at":"2026-01-01T00:00:00.456Z","deleted":false})")}));
    EXPECT_EQ(test::run(w.macros->getAll()).size(), 2);
}

TEST(OfflineRadiographMountRepository, SlotsDeletesAndPulls)
{
    SideWorld w;
    RadiographMount mount;
    mount.id = QStringLiteral("mt1");
    mount.patientId = QStringLiteral("p1");
    mount.templateId = QStringLiteral("fmx18");
    mount.createdAt = QDateTime::fromSecsSinceEpoch(1767000000, Qt::UTC);
    test::run(w.mounts->saveMount(mount));
    mount.filledSlots = {{10, QStringLiteral("f10")}, {2, QStringLiteral("f2")}};
    test::run(w.mounts->saveMount(mount));
    const QStringList queued = w.payloads(QStringLiteral("radiograph_mounts"));
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(
        queued[0],
        QStringLiteral(
            R"({"id":"mt1","patient_id":"p1","template_id":"fmx18","name":null,"slots":"{}","created_at":"2025-12-29T09:20:00.000Z","clinic_id":"c1","deleted":false})"));
    EXPECT_TRUE(queued[1].contains(QStringLiteral(R"("slots":"{\"2\":\"f2\",\"10\":\"f10\"}")")))
        << queued[1].toStdString();

    QList<std::optional<RadiographMount>> seen;
    auto sub = w.mounts->watchMount(QStringLiteral("mt1")).listen([&seen](const std::optional<RadiographMount> &m) {
        seen << m;
    });
    ASSERT_TRUE(test::waitUntil([&] { return !seen.isEmpty(); }, 2000));
    test::run(w.mounts->deleteMount(QStringLiteral("mt1")));
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() >= 2; }, 2000));
    EXPECT_FALSE(seen.last());
    test::run(w.mounts->deleteMount(QStringLiteral("mt1"))); // queued again
    test::run(w.mounts->deleteMount(QStringLiteral("unknown"))); // nothing
    EXPECT_EQ(w.payloads(QStringLiteral("radiograph_mounts")).size(), 4);

    test::run(
        w.mounts->applyRemote(QJsonObject{{"id", "mt2"}, {"patient_id", "p1"}, {"updated_at", "2026-01-01T00:00:00Z"}}));
    const auto pulled = test::run(w.mounts->getMount(QStringLiteral("mt2")));
    ASSERT_TRUE(pulled);
    EXPECT_EQ(pulled->templateId, QStringLiteral("free4"));
    EXPECT_TRUE(pulled->filledSlots.isEmpty());
    EXPECT_FALSE(pulled->name);
    test::run(w.db->execute(
        QStringLiteral(R"(UPDATE radiograph_mounts SET slots = '{"1":"a","x":"b","3":""}' WHERE id = 'mt2')"), {},
        {QStringLiteral("radiograph_mounts")}));
    EXPECT_EQ(test::run(w.mounts->getMount(QStringLiteral("mt2")))->filledSlots,
              (RadiographMount::Slots{{1, QStringLiteral("a")}}));
}
