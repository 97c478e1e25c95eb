#include "data/datasources/local/document_storage.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/http_transport.h"
#include "data/documents/rx_attachment_service.h"
#include "data/repositories/offline_consent_repository.h"
#include "data/repositories/offline_form_submission_repository.h"
#include "data/repositories/offline_intake_form_repository.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/repositories/offline_prescription_repository.h"
#include "data/repositories/offline_radiograph_repository.h"
#include "data/repositories/upload_links.h"
#include "data/sync/pending_upload_targets.h"
#include "data/sync/pending_upload_world.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace orvik;
using namespace orvik::upload_test;

namespace {

QByteArray pngBytes(QColor colour)
{
    QImage image(QSize(40, 30), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// Storage that cannot be reached: an attachment made with it stays on the device.
std::shared_ptr<R2StorageDatasource> unreachableStorage()
{
    R2StorageDatasource::Options o;
    o.uploadSigner = [](QByteArray, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        throw SocketException(QStringLiteral("Network is unreachable"));
        co_return QJsonValue();
    };
    o.downloadSigner = o.uploadSigner;
    return std::make_shared<R2StorageDatasource>(o);
}

struct PrescriptionWorld : RetrierWorld {
    std::shared_ptr<OfflinePrescriptionRepository> prescriptions = OfflinePrescriptionRepository::create(db, *engine);

    PendingUploadStores stores()
    {
        return pendingUploadStores(
            OfflineConsentRepository::create(db, *engine), OfflineIntakeFormRepository::create(db, *engine),
            OfflineFormSubmissionRepository::create(db, *engine), OfflinePatientDocumentRepository::create(db, *engine),
            OfflineRadiographRepository::create(db, *engine), prescriptions);
    }

    void save(const QString &id, const QList<RxImage> &images)
    {
        Prescription p;
        p.id = id;
        p.patientId = QStringLiteral("p1");
        p.date = QDateTime(QDate(2025, 3, 6), QTime(10, 0), Qt::UTC);
        p.status = QStringLiteral("draft");
        p.doctorName = QStringLiteral("Dr Rezaei");
        p.imagesJson = encodeRxImages(images);
        test::run(prescriptions->savePrescription(p));
    }

    QList<RxImage> storedImages(const QString &id)
    {
        const auto rs = test::run(db->query(QStringLiteral("SELECT images_json FROM prescriptions WHERE id = ?"), {id}));
        return rs.rows.empty() ? QList<RxImage>{} : decodeRxImages(rs.rows[0][0].toString());
    }

    std::vector<db::OutboxEntry> queued(const QString &id)
    {
        std::vector<db::OutboxEntry> out;
        for (const auto &e : outbox())
            if (e.remoteTable == QStringLiteral("prescriptions") && e.rowId == id)
                out.push_back(e);
        return out;
    }
};

const PendingUploadTarget &prescriptionTarget(const std::vector<PendingUploadTarget> &targets)
{
    for (const auto &t : targets)
        if (t.table == QStringLiteral("prescriptions"))
            return t;
    throw StateError(QStringLiteral("no prescriptions target"));
}

RxImage imageAt(const QString &path, const QString &url = {})
{
    RxImage image;
    image.path = path;
    if (!url.isEmpty())
        image.url = url;
    return image;
}

} // namespace

TEST(PendingPrescriptionImages, TheLinkGoesIntoThatImageOfTheListAndTheRowIsQueued)
{
    PrescriptionWorld w;
    SyncEngine::deviceGateDeniesSync = [] { return true; }; // queued changes stay in the outbox
    const auto targets = pendingUploadTargets(w.stores(), w.db);
    const PendingUploadTarget &target = prescriptionTarget(targets);
    const QString uploaded = QStringLiteral("https://cdn.example/old.png");
    const QString url = QStringLiteral("https://cdn.example/new.png");

    struct Case {
        const char *name;
        QString path; // the file whose upload finished
        QString url;
        bool deleted = false;
        bool written = false;
    };
    const Case cases[] = {
        {"the image kept on the device", "/files/b.png", url, false, true},
        {"a path the list does not hold", "/files/c.png", url},
        {"the image that already has its URL", "/files/a.png", url},
        {"a blank URL", "/files/b.png", "  "},
        {"a deleted prescription", "/files/b.png", url, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("rx%1").arg(++n);
        w.save(id, {imageAt("/files/a.png", uploaded), imageAt("/files/b.png")});
        if (c.deleted)
            test::run(w.prescriptions->deletePrescription(id));
        const DeviceOnlyFile file{w.clinicId,  id, c.path, QStringLiteral("p1"), QStringLiteral("prescriptions"),
                                  std::nullopt};
        EXPECT_EQ(test::run(target.waiting(file)), c.path == "/files/b.png" && !c.deleted);
        const std::size_t before = w.queued(id).size();
        test::run(target.save(file, c.url));

        const QList<RxImage> images = w.storedImages(id);
        ASSERT_EQ(images.size(), 2);
        EXPECT_EQ(images[0].url, std::optional<QString>(uploaded));
        EXPECT_EQ(images[1].path, std::optional<QString>("/files/b.png")) << "the device's copy stays listed";
        EXPECT_EQ(images[1].url.has_value(), c.written);
        EXPECT_EQ(test::run(target.waiting(file)), c.path == "/files/b.png" && !c.deleted && !c.written);
        const auto queued = w.queued(id);
        if (!c.written) {
            EXPECT_EQ(queued.size(), before);
            continue;
        }
        EXPECT_EQ(images[1].url, std::optional<QString>(url));
        ASSERT_FALSE(queued.empty());
        // the queued row carries both links and no path of this device
        const QString payload = queued.back().payload.value_or(QString());
        const auto sent = json::parse(payload)->toObject().value(QStringLiteral("images_json"));
        EXPECT_EQ(sent.toString(),
                  QStringLiteral(R"([{"url":"https://cdn.example/old.png"},{"url":"https://cdn.example/new.png"}])"))
            << payload.toStdString();
    }

    // like any store write, refused on a device the clinic has not let in
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    const DeviceOnlyFile file{w.clinicId,  "rx1", "/files/b.png", QStringLiteral("p1"), QStringLiteral("prescriptions"),
                              std::nullopt};
    EXPECT_THROW(test::run(target.save(file, url)), WriteBlockedException);
    SyncEngine::deviceGateDeniesWrites = [] { return false; };
}

TEST(PendingPrescriptionImages, AnImagePathOutsideThisDevicesFolderIsNeverReadNorUploaded)
{
    PrescriptionWorld w;
    SyncEngine::deviceGateDeniesSync = [] { return true; };
    // a file outside the application-support folder, as a pulled or planted row might name it
    const QString outside = writeFile(QStringLiteral("outside.png"), pngBytes(Qt::black));
    w.save(QStringLiteral("rx1"), {imageAt(outside)});
    auto retrier = w.retrier(pendingUploadTargets(w.stores(), w.db));
    const PendingUploadPass pass = test::run(retrier->runOnce());
    EXPECT_EQ(pass.uploaded, 0);
    EXPECT_EQ(pass.failed, 0);
    EXPECT_TRUE(w.uploads.calls.empty());
    EXPECT_FALSE(w.storedImages(QStringLiteral("rx1"))[0].url.has_value());
}

TEST(PendingPrescriptionImages, AttachmentMadeOfflineIsUploadedAfterTheNextCycleAndReachesAnotherClient)
{
    PrescriptionWorld w;
    auto http = std::make_shared<HttpTransport>();
    RxAttachmentService offline(std::make_shared<DocumentStorage>(), unreachableStorage(), http);
    const RxImage attached = test::run(offline.attach(pngBytes(QColor(0x8D, 0x6E, 0x63)), QStringLiteral(".png")));
    ASSERT_TRUE(attached.path.has_value());
    ASSERT_FALSE(attached.url.has_value());
    QFile kept(*attached.path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll();
    w.save(QStringLiteral("rx1"), {attached});

    auto retrier =
        makePendingUploadRetrier(ClinicSession::instance(), w.db, w.engine, w.stores(), standinStorage(w.client));
    w.made.push_back(retrier);
    retrier->start();
    EXPECT_FALSE(w.storedImages(QStringLiteral("rx1")).at(0).url.has_value());
    completeCycle(*w.engine);

    ASSERT_TRUE(test::waitUntil([&] { return w.storedImages(QStringLiteral("rx1")).at(0).url.has_value(); }, 10000));
    const RxImage linked = w.storedImages(QStringLiteral("rx1")).at(0);
    EXPECT_EQ(linked.path, attached.path) << "the local copy stays listed on this device";
    const QString url = *linked.url;
    EXPECT_TRUE(url.endsWith(QStringLiteral(".png"))) << url.toStdString();

    // another member's client finds the image in the row the server holds and reads its bytes
    auto other = w.clientFor(QStringLiteral("dentist"));
    std::optional<RxImage> seen;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            test::run(w.engine->syncNow());
            const QJsonArray rows = test::run(other->from(QStringLiteral("prescriptions")).select().get());
            for (const auto &row : rows)
                if (row.toObject().value(QStringLiteral("id")).toString() == QStringLiteral("rx1"))
                    for (const RxImage &image :
                         decodeRxImages(row.toObject().value(QStringLiteral("images_json")).toString()))
                        seen = image;
            return seen.has_value();
        },
        10000));
    EXPECT_EQ(seen->url, std::optional<QString>(url));
    EXPECT_FALSE(seen->path.has_value()) << "no device path travels";
    RxAttachmentService elsewhere(std::make_shared<DocumentStorage>(), standinStorage(other), http);
    EXPECT_EQ(test::run(elsewhere.bytesFor(*seen)), std::optional<QByteArray>(bytes));
}
