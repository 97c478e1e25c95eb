#pragma once

#include "core/di/service_locator.h"
#include "core/errors/refusals.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/sync/pending_upload_retrier.h"
#include "data/sync/sync_fixture.h"
#include "domain/access/permissions.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// The pending-upload retrier's test world: a stand-in, a local database, an engine, scripted uploads and a
// consents target, shared by the retrier's tests and its targets' tests.
namespace orvik::upload_test {

using namespace std::chrono_literals;

inline QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(test::testHome()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

inline void insertConsent(db::AppDatabase &db, const QString &id, const QString &clinic, const QString &path)
{
    test::run(
        db.execute(QStringLiteral("INSERT INTO consents (id, patient_id, title, body, signature_path, created_at, "
                                  "clinic_id, updated_at) VALUES (?, 'p1', 'Consent', 'Body', ?, 0, ?, 0)"),
                   {id, path, clinic}, {QStringLiteral("consents")}));
}

inline QString consentUrl(db::AppDatabase &db, const QString &id)
{
    const auto rs = test::run(db.query(QStringLiteral("SELECT signature_url FROM consents WHERE id = ?"), {id}));
    return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
}

// Uploads that answer from a script: "ok", "fail" or "timeout"; the last entry repeats.
struct FakeUploads {
    struct Call {
        QByteArray bytes;
        QString extension;
        double factor;
    };
    std::vector<Call> calls;
    QStringList script{QStringLiteral("ok")};
    std::function<void()> during; // runs while the upload is under way

    PendingUploadRetrier::Uploader uploader()
    {
        return [this](QByteArray bytes, QString extension, double factor) -> QCoro::Task<QString> {
            calls.push_back({bytes, extension, factor});
            if (during)
                during();
            const QString outcome = script.value(int(calls.size()) - 1, script.last());
            if (outcome == QStringLiteral("fail"))
                throw StateError(QStringLiteral("R2 upload failed (503): busy"));
            if (outcome == QStringLiteral("timeout"))
                throw UploadTimeoutException(QStringLiteral("R2 upload took too long"), 20s);
            co_return QStringLiteral("https://cdn.example/") + QString::number(calls.size()) + extension;
        };
    }
};

// A consents target over the real table; its save writes the URL column and queues the row.
inline PendingUploadTarget consentTarget(std::shared_ptr<db::AppDatabase> db, SyncEngine *engine,
                                         QStringList *saved = nullptr)
{
    PendingUploadTarget t{
        QStringLiteral("consents"), QStringLiteral("signature_path"), QStringLiteral("signature_url"), {}, {}};
    t.save = [db, engine, saved](DeviceOnlyFile file, QString url) -> QCoro::Task<> {
        engine->assertCanWrite(QStringLiteral("consents"));
        if (saved)
            saved->append(file.id);
        auto writing = db->execute(QStringLiteral("UPDATE consents SET signature_url = ? WHERE id = ?"), {url, file.id},
                                   {QStringLiteral("consents")});
        co_await std::move(writing);
        json::Object payload;
        payload.insert(QStringLiteral("id"), json::Value(file.id));
        payload.insert(QStringLiteral("clinic_id"), json::Value(file.clinicId));
        payload.insert(QStringLiteral("signature_url"), json::Value(url));
        auto queueing = engine->enqueueUpsert(QStringLiteral("consents"), file.id, payload);
        co_await std::move(queueing);
    };
    return t;
}

// The storage client signing through the stand-in's server functions.
inline std::shared_ptr<R2StorageDatasource> standinStorage(std::shared_ptr<SupabaseClient> client)
{
    auto signerFor = [client](QString function) -> R2StorageDatasource::Signer {
        return [client, function](QByteArray body, AbortSignalPtr abort) -> QCoro::Task<QJsonValue> {
            RequestOptions options;
            options.abort = std::move(abort);
            auto call = client->invoke(function, std::move(body), options);
            const FunctionResponse answer = co_await std::move(call);
            co_return answer.data;
        };
    };
    R2StorageDatasource::Options o;
    o.uploadSigner = signerFor(QStringLiteral("generate-r2-upload-url"));
    o.downloadSigner = signerFor(QStringLiteral("generate-r2-download-url"));
    return std::make_shared<R2StorageDatasource>(o);
}

// The bytes the stand-in's storage holds under a stored URL, fetched through a signed URL; none when it
// signs none or answers anything but 200.
inline std::optional<QByteArray> storedObject(R2StorageDatasource &storage, const QString &url)
{
    const std::optional<QString> signedUrl = test::run(storage.signedDownloadUrl(url));
    if (!signedUrl)
        return std::nullopt;
    HttpTransport http;
    HttpRequest get;
    get.url = QUrl(*signedUrl);
    const HttpResponse object = test::run(http.send(get));
    if (object.status != 200)
        return std::nullopt;
    return object.body;
}

struct RetrierWorld : test::SyncWorld {
    FakeClock clock;
    // While set, every push is cut off before it sends, so queued changes stay in the outbox.
    bool holdPushes = false;
    std::shared_ptr<SyncEngine> engine = std::shared_ptr<SyncEngine>(SyncWorld::engine(holding()).release());
    FakeUploads uploads;
    std::optional<QString> clinic = clinicId;
    int passesAsked = 0;

    std::vector<std::weak_ptr<PendingUploadRetrier>> made;

    // Passes it started itself, and the cycles their saves asked for, end before the fakes and the
    // database they use go.
    ~RetrierWorld()
    {
        for (const auto &weak : made)
            if (auto r = weak.lock()) {
                r->stop();
                test::waitUntil([&] { return !r->isRunning(); });
            }
        test::stopEngine(*engine);
    }

    SyncEngine::Options holding()
    {
        SyncEngine::Options o;
        o.faultHook = [this](SyncFaultPoint point) {
            if (holdPushes && point == SyncFaultPoint::beforeSend)
                throw SyncInterrupted();
        };
        return o;
    }

    std::shared_ptr<PendingUploadRetrier> retrier(std::vector<PendingUploadTarget> targets = {},
                                                  PendingUploadRetrier::Uploader upload = {})
    {
        if (targets.empty())
            targets.push_back(consentTarget(db, engine.get()));
        PendingUploadRetrier::Options o;
        o.clock = &clock;
        o.inFlight = [] { return 0; };
        o.deviceGateDeniesSync = [] { return false; };
        auto r = std::make_shared<PendingUploadRetrier>(
            [this] {
                ++passesAsked;
                return clinic;
            },
            db, engine, std::move(targets), upload ? upload : uploads.uploader(), o);
        made.push_back(r);
        return r;
    }
};

// One completed sync cycle: a new lastSyncedAt on the engine's status.
inline void completeCycle(SyncEngine &engine)
{
    const auto before = engine.status().value().lastSyncedAt;
    for (int attempt = 0; attempt < 5; ++attempt) {
        test::run(engine.syncNow());
        if (test::waitUntil([&] { return engine.status().value().lastSyncedAt != before; }, 1000))
            return;
    }
    ADD_FAILURE() << "no completed cycle: " << engine.status().value().lastError.value_or(QString()).toStdString();
}

inline void signIn(MemberFacts facts)
{
    auto member = std::make_shared<SignedInMember>();
    member->facts = [facts] { return facts; };
    sl().setAllowReassignment(true);
    sl().registerSingleton<SignedInMember>(member);
}

} // namespace orvik::upload_test
