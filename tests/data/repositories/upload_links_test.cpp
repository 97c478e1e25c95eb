#include "data/repositories/upload_links.h"
#include "data/repositories/offline_radiograph_repository.h"
#include "data/sync/pending_upload_targets.h"

#include "data/repositories/offline_consent_repository.h"
#include "data/repositories/offline_form_submission_repository.h"
#include "data/repositories/offline_intake_form_repository.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/repositories/offline_prescription_repository.h"

#include "core/json/ordered_json.h"
#include "data/local/lifecycle/local_data_generation.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/pending_upload_world.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::upload_test;

namespace {

// What a row of one target table needs besides the columns every case sets.
struct TableShape {
    QString table;
    QString pathColumn;
    QString urlColumn;
    QString extraColumns;
    QString extraValues;
};

const TableShape &shapeOf(const QString &table)
{
    static const std::vector<TableShape> shapes{
        {QStringLiteral("consents"), QStringLiteral("signature_path"), QStringLiteral("signature_url"),
         QStringLiteral("title, body, created_at"), QStringLiteral("'T', 'B', 0")},
        {QStringLiteral("intake_forms"), QStringLiteral("signature_path"), QStringLiteral("signature_url"),
         QStringLiteral("created_at"), QStringLiteral("0")},
        {QStringLiteral("form_submissions"), QStringLiteral("signature_path"), QStringLiteral("signature_url"),
         QStringLiteral("template_id, template_code, created_at"), QStringLiteral("'t', 'c', 0")},
        {QStringLiteral("patient_documents"), QStringLiteral("local_path"), QStringLiteral("remote_url"),
         QStringLiteral("created_at"), QStringLiteral("0")},
        {QStringLiteral("radiographs"), QStringLiteral("local_path"), QStringLiteral("remote_url"),
         QStringLiteral("capture_date"), QStringLiteral("0")},
    };
    for (const auto &s : shapes)
        if (s.table == table)
            return s;
    throw StateError(QStringLiteral("no shape for ") + table);
}

void insertRow(db::AppDatabase &db, const QString &table, const QString &id, const QString &clinic, const QString &path,
               const QVariant &url, bool deleted)
{
    const TableShape &s = shapeOf(table);
    test::run(db.execute(QStringLiteral("INSERT INTO %1 (id, patient_id, clinic_id, updated_at, deleted, %2, %3, %4) "
                                        "VALUES (?, 'p1', ?, 0, ?, ?, ?, %5)")
                             .arg(table, s.pathColumn, s.urlColumn, s.extraColumns, s.extraValues),
                         {id, clinic, deleted, path, url}, {table}));
}

// The URL column and updated_at of a row.
std::pair<QVariant, qint64> stored(db::AppDatabase &db, const QString &table, const QString &id)
{
    const auto rs = test::run(db.query(
        QStringLiteral("SELECT %1, updated_at FROM %2 WHERE id = ?").arg(shapeOf(table).urlColumn, table), {id}));
    return {rs.rows.at(0).at(0), rs.rows.at(0).at(1).toLongLong()};
}

std::vector<db::OutboxEntry> queuedFor(test::SyncWorld &w, const QString &table, const QString &id)
{
    std::vector<db::OutboxEntry> out;
    for (const auto &e : w.outbox())
        if (e.remoteTable == table && e.rowId == id)
            out.push_back(e);
    return out;
}

QStringList payloadKeys(const db::OutboxEntry &entry)
{
    const auto parsed = json::parse(entry.payload.value_or(QString()));
    return parsed ? parsed->toObject().keys() : QStringList();
}

// The upload links as the composition root makes them: the signature links through their stores.
PendingUploadStores storesOf(RetrierWorld &w)
{
    return pendingUploadStores(
        OfflineConsentRepository::create(w.db, *w.engine), OfflineIntakeFormRepository::create(w.db, *w.engine),
        OfflineFormSubmissionRepository::create(w.db, *w.engine),
        OfflinePatientDocumentRepository::create(w.db, *w.engine), OfflineRadiographRepository::create(w.db, *w.engine),
        OfflinePrescriptionRepository::create(w.db, *w.engine));
}

// What a link queues: the signature and document stores their whole payload, a film its link columns.
QStringList linkPayloadKeys(const QString &table)
{
    if (table == QStringLiteral("consents"))
        return QString::fromLatin1("id patient_id type title body status signed_at signer_name signature_url "
                                   "created_at clinic_id updated_at deleted")
            .split(u' ');
    if (table == QStringLiteral("intake_forms"))
        return QString::fromLatin1("id patient_id chief_complaint conditions_json medications allergies is_smoker "
                                   "is_pregnant notes status signed_at signer_name signature_url created_at clinic_id "
                                   "updated_at deleted")
            .split(u' ');
    if (table == QStringLiteral("form_submissions"))
        return QString::fromLatin1("id patient_id template_id template_code category title_en title_fa fields_json "
                                   "answers_json requires_signature status signed_at signer_name signer_relation "
                                   "signature_url notes created_at clinic_id updated_at deleted")
            .split(u' ');
    // a film's column write also names its patient and source
    if (table == QStringLiteral("radiographs"))
        return QString::fromLatin1("id patient_id clinic_id source remote_url updated_at").split(u' ');
    // a document's link queues the stored row without this device's path
    return QString::fromLatin1(
               "id patient_id title category file_name remote_url created_at clinic_id updated_at deleted")
        .split(u' ');
}

const PendingUploadTarget &targetFor(const std::vector<PendingUploadTarget> &targets, const QString &table)
{
    for (const auto &t : targets)
        if (t.table == table)
            return t;
    throw StateError(QStringLiteral("no target ") + table);
}

} // namespace

TEST(PendingUploadTargets, EachSaveRecordsTheUrlOnlyWhereItsRowStillWantsIt)
{
    RetrierWorld w;
    SyncEngine::deviceGateDeniesSync = [] { return true; }; // queued changes stay in the outbox
    const auto targets = pendingUploadTargets(storesOf(w), w.db);
    const QString newUrl = QStringLiteral("https://cdn.example/new.png");

    struct Case {
        const char *name;
        const char *table;
        QVariant storedUrl; // invalid: NULL
        bool deleted;
        bool fileIsTheRowsPath; // the uploaded file is still the one the row holds
        QString url;
        bool written;
    };
    const QVariant none;
    const Case cases[] = {
        {"consent without a URL", "consents", none, false, true, newUrl, true},
        {"consent with an empty URL", "consents", QString(), false, true, newUrl, true},
        {"consent that already has one", "consents", QStringLiteral("https://cdn.example/old.png"), false, true, newUrl,
         false},
        {"deleted consent", "consents", none, true, true, newUrl, false},
        {"blank URL for a consent", "consents", none, false, true, QStringLiteral("  "), false},
        {"intake form still on that path", "intake_forms", QString(), false, true, newUrl, true},
        {"intake form moved to another file", "intake_forms", none, false, false, newUrl, false},
        {"submission with an empty URL", "form_submissions", QString(), false, true, newUrl, true},
        {"blank URL for a submission", "form_submissions", none, false, true, QString(), false},
        {"document", "patient_documents", none, false, true, newUrl, true},
        {"radiograph", "radiographs", none, false, true, newUrl, true},
        {"deleted radiograph", "radiographs", none, true, true, newUrl, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        const QString id = QStringLiteral("row%1").arg(++n);
        const QString rowPath = QStringLiteral("/files/%1.png").arg(id);
        insertRow(*w.db, table, id, w.clinicId, rowPath, c.storedUrl, c.deleted);
        DeviceOnlyFile file{
            w.clinicId,           id,    c.fileIsTheRowsPath ? rowPath : QStringLiteral("/files/old.png"),
            QStringLiteral("p1"), table, std::nullopt};
        test::run(targetFor(targets, table).save(file, c.url));

        const auto [url, updatedAt] = stored(*w.db, table, id);
        const auto queued = queuedFor(w, table, id);
        if (c.written) {
            EXPECT_EQ(url.toString(), c.url);
            EXPECT_GT(updatedAt, 0);
            ASSERT_EQ(queued.size(), 1u);
            // the device-only path never travels
            EXPECT_EQ(payloadKeys(queued[0]), linkPayloadKeys(table));
            const auto payload = json::parse(*queued[0].payload)->toObject();
            EXPECT_EQ(payload.value(QStringLiteral("clinic_id")).toString(), w.clinicId);
            EXPECT_EQ(payload.value(shapeOf(table).urlColumn).toString(), c.url);
        } else {
            EXPECT_EQ(url, c.storedUrl);
            EXPECT_EQ(updatedAt, 0);
            EXPECT_TRUE(queued.empty());
        }
    }

    // the intake store's own save tells whether its row took the URL
    auto intakes = OfflineIntakeFormRepository::create(w.db, *w.engine);
    insertRow(*w.db, QStringLiteral("intake_forms"), QStringLiteral("i1"), w.clinicId, QStringLiteral("/files/i1.png"),
              none, false);
    EXPECT_FALSE(test::run(intakes->saveSignatureUrl(QStringLiteral("i1"), QStringLiteral("/files/other.png"), newUrl)));
    EXPECT_TRUE(test::run(intakes->saveSignatureUrl(QStringLiteral("i1"), QStringLiteral("/files/i1.png"), newUrl)));
    EXPECT_FALSE(test::run(intakes->saveSignatureUrl(QStringLiteral("i1"), QStringLiteral("/files/i1.png"), newUrl)));
}

TEST(PendingUploadTargets, SavesAreGatedLikeAnyStoreWrite)
{
    RetrierWorld w;
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    const auto targets = pendingUploadTargets(storesOf(w), w.db);
    insertRow(*w.db, QStringLiteral("consents"), QStringLiteral("c1"), w.clinicId, QStringLiteral("/a.png"), QVariant(),
              false);
    insertRow(*w.db, QStringLiteral("radiographs"), QStringLiteral("r1"), w.clinicId, QStringLiteral("/r.png"),
              QVariant(), false);
    const DeviceOnlyFile consent{w.clinicId,           QStringLiteral("c1"),       QStringLiteral("/a.png"),
                                 QStringLiteral("p1"), QStringLiteral("consents"), std::nullopt};
    const DeviceOnlyFile radiograph{w.clinicId,           QStringLiteral("r1"),          QStringLiteral("/r.png"),
                                    QStringLiteral("p1"), QStringLiteral("radiographs"), std::nullopt};

    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(
        test::run(targetFor(targets, QStringLiteral("consents")).save(consent, QStringLiteral("https://x/1.png"))),
        WriteBlockedException);
    // refused even when there is nothing to record
    EXPECT_THROW(test::run(targetFor(targets, QStringLiteral("consents")).save(consent, QString())),
                 WriteBlockedException);
    EXPECT_THROW(
        test::run(targetFor(targets, QStringLiteral("radiographs")).save(radiograph, QStringLiteral("https://x/2.png"))),
        WriteBlockedException);
    SyncEngine::deviceGateDeniesWrites = [] { return false; };

    // a job from before the local data changed hands may not write
    const GenerationTag old = LocalDataGeneration::capture();
    const auto token = LocalDataGeneration::bump();
    LocalDataGeneration::settle(token);
    {
        LocalDataGeneration::Enter in(old);
        EXPECT_THROW(
            test::run(targetFor(targets, QStringLiteral("consents")).save(consent, QStringLiteral("https://x/3.png"))),
            LocalDataChangedException);
    }
    EXPECT_FALSE(stored(*w.db, QStringLiteral("consents"), QStringLiteral("c1")).first.isValid());
    EXPECT_FALSE(stored(*w.db, QStringLiteral("radiographs"), QStringLiteral("r1")).first.isValid());
    EXPECT_TRUE(w.outbox().empty());
}

TEST(PendingUploadTargets, ClinicIsTheSessionsRealClinicExceptForLabMembers)
{
    struct Case {
        const char *clinicId;
        UserRole role;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"clinic-1", UserRole::owner, QStringLiteral("clinic-1")},
        {"clinic-1", UserRole::assistant, QStringLiteral("clinic-1")},
        {"clinic-1", UserRole::lab, std::nullopt},
        {"", UserRole::owner, std::nullopt},
        {"pending:abc", UserRole::owner, std::nullopt},
    };
    for (const auto &c : cases) {
        ClinicSession session;
        session.clinicId = QString::fromLatin1(c.clinicId);
        session.role = c.role;
        EXPECT_EQ(pendingUploadClinicId(session), c.expected) << c.clinicId;
    }
}

TEST(PendingUploadTargets, DocumentSavedOfflineIsUploadedAfterTheNextCycleAndItsLinkPushed)
{
    RetrierWorld w;
    w.holdPushes = true;
    // the document row reached the server earlier; only its file is missing there
    test::run(
        w.client->from(QStringLiteral("patient_documents"))
            .upsert(QJsonDocument(QJsonObject{{QStringLiteral("id"), QStringLiteral("d1")},
                                              {QStringLiteral("clinic_id"), w.clinicId},
                                              {QStringLiteral("patient_id"), QStringLiteral("p1")},
                                              {QStringLiteral("title"), QStringLiteral("Referral letter")},
                                              {QStringLiteral("created_at"), QStringLiteral("2026-03-01T08:00:00.000Z")},
                                              {QStringLiteral("deleted"), false}})
                        .toJson(QJsonDocument::Compact)));
    const QString path = writeFile(QStringLiteral("referral.pdf"), QByteArray("%PDF-1.7 letter"));
    insertRow(*w.db, QStringLiteral("patient_documents"), QStringLiteral("d1"), w.clinicId, path, QVariant(), false);

    auto retrier =
        makePendingUploadRetrier(ClinicSession::instance(), w.db, w.engine, storesOf(w), standinStorage(w.client));
    w.made.push_back(retrier);
    retrier->start();
    EXPECT_TRUE(stored(*w.db, QStringLiteral("patient_documents"), QStringLiteral("d1")).first.isNull());
    completeCycle(*w.engine);

    ASSERT_TRUE(test::waitUntil(
        [&] { return !stored(*w.db, QStringLiteral("patient_documents"), QStringLiteral("d1")).first.isNull(); }, 10000));
    const QString url = stored(*w.db, QStringLiteral("patient_documents"), QStringLiteral("d1")).first.toString();
    EXPECT_TRUE(url.contains(QStringLiteral("/storage/v1/object/"))) << url.toStdString();
    EXPECT_TRUE(url.endsWith(QStringLiteral(".pdf"))) << url.toStdString();
    const auto queued = queuedFor(w, QStringLiteral("patient_documents"), QStringLiteral("d1"));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(payloadKeys(queued[0]), linkPayloadKeys(QStringLiteral("patient_documents")));
    EXPECT_EQ(json::parse(*queued[0].payload)->toObject().value(QStringLiteral("remote_url")).toString(), url);

    // once pushes go through, the server's row carries the link and keeps what it had
    w.holdPushes = false;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            test::run(w.engine->syncNow());
            for (const auto &row : w.serverRows(QStringLiteral("patient_documents")))
                if (row.toObject().value(QStringLiteral("remote_url")).toString() == url)
                    return row.toObject().value(QStringLiteral("title")).toString() == QStringLiteral("Referral letter");
            return false;
        },
        10000));
    EXPECT_TRUE(queuedFor(w, QStringLiteral("patient_documents"), QStringLiteral("d1")).empty());
}
