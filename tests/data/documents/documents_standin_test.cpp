#include "data/datasources/local/document_storage.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/http_transport.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/rx_attachment_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "data/remote/log_fixture.h"
#include "data/sync/pending_upload_world.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace orvik {
namespace {

QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

struct CloudWorld {
    test::Standin standin;
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<R2StorageDatasource> storage;
    std::shared_ptr<HttpTransport> http = std::make_shared<HttpTransport>();

    CloudWorld()
    {
        SupabaseConfig config;
        config.url = standin.url();
        config.anonKey = standin.anonKey();
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_shared<SupabaseClient>(config);
        test::run(client->auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                                    standin.demoPassword(QStringLiteral("owner"))));
        storage = upload_test::standinStorage(client);
    }

    // An object the storage never had, in the storage's own address form.
    QString missingUrl(const QString &stored) const
    {
        return stored.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/00000000-0000-4000-8000-000000000000.png");
    }
};

std::shared_ptr<R2StorageDatasource> offlineStorage()
{
    R2StorageDatasource::Options o;
    o.uploadSigner = [](QByteArray, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        throw SocketException(QStringLiteral("Network is unreachable"));
        co_return QJsonValue();
    };
    o.downloadSigner = o.uploadSigner;
    return std::make_shared<R2StorageDatasource>(o);
}

TEST(RxAttachmentsStandin, ExtensionWithOrWithoutADotStoresAndUploadsAlike)
{
    CloudWorld w;
    RxAttachmentService service(std::make_shared<DocumentStorage>(), w.storage, w.http);
    const QByteArray picture = png(QSize(2400, 1200), QColor(200, 40, 40));
    const RxImage dotted = test::run(service.attach(picture, QStringLiteral(".jpg")));
    const RxImage plain = test::run(service.attach(picture, QStringLiteral("jpg")));
    for (const RxImage &image : {dotted, plain}) {
        ASSERT_TRUE(image.path.has_value());
        ASSERT_TRUE(image.url.has_value()) << test::loggedText().toStdString();
        EXPECT_TRUE(image.path->endsWith(".jpg")) << image.path->toStdString();
        EXPECT_TRUE(image.url->endsWith(".jpg")) << image.url->toStdString();
        EXPECT_TRUE(image.caption.isEmpty());
        const QImage stored(*image.path);
        EXPECT_EQ(std::max(stored.width(), stored.height()), 1600) << "shrunk before it is kept";
    }
    // a second client reads the image back from the storage, the local copy gone
    QFile::remove(*plain.path);
    const auto fetched = test::run(service.bytesFor(plain));
    ASSERT_TRUE(fetched.has_value()) << test::loggedText().toStdString();
    EXPECT_EQ(QImage::fromData(*fetched).width(), 1600);
}

TEST(RxAttachmentsStandin, OfflineAttachmentKeepsItsLocalCopy)
{
    RxAttachmentService service(std::make_shared<DocumentStorage>(), offlineStorage(), std::make_shared<HttpTransport>());
    const RxImage image = test::run(service.attach(png(QSize(40, 30), Qt::green), QStringLiteral("png")));
    ASSERT_TRUE(image.path.has_value());
    EXPECT_FALSE(image.url.has_value());
    EXPECT_TRUE(test::logged(test::LogLevel::info, "RxAttachment", "upload deferred (kept local): "))
        << test::loggedText().toStdString();
    QFile file(*image.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::run(service.bytesFor(image)), std::optional<QByteArray>(file.readAll()));
}

TEST(RxAttachmentsStandin, NothingWithoutAFileOrAStoredObject)
{
    CloudWorld w;
    RxAttachmentService service(std::make_shared<DocumentStorage>(), w.storage, w.http);
    const RxImage image = test::run(service.attach(png(QSize(20, 20), Qt::blue), QStringLiteral("png")));
    ASSERT_TRUE(image.url.has_value());
    RxImage gone = image;
    QFile::remove(*gone.path);
    gone.url = w.missingUrl(*image.url);
    EXPECT_FALSE(test::run(service.bytesFor(gone)).has_value());
    RxImage empty;
    EXPECT_FALSE(test::run(service.bytesFor(empty)).has_value());
}

TEST(RxAttachmentsStandin, APathOutsideThisDevicesFolderIsNeverRead)
{
    CloudWorld w;
    RxAttachmentService service(std::make_shared<DocumentStorage>(), w.storage, w.http);
    const QByteArray uploadedPicture = png(QSize(20, 10), Qt::red);
    const QString url = test::run(w.storage->uploadImageBytes(uploadedPicture, QStringLiteral(".png")));
    const QString outside = upload_test::writeFile("outside.png", png(QSize(5, 5), Qt::black));
    RxImage synced;
    synced.url = url;
    synced.path = outside;
    const auto bytes = test::run(service.bytesFor(synced));
    ASSERT_TRUE(bytes.has_value()) << test::loggedText().toStdString();
    EXPECT_EQ(QImage::fromData(*bytes).width(), 20) << "the URL's image, not the outside file";
}

TEST(PdfLetterheadStandin, LogoIsFetchedOnceAndAFailureIsNotKept)
{
    CloudWorld w;
    PdfLetterhead::resetLogoCache();
    const QByteArray logo = png(QSize(64, 64), QColor(0x1E, 0x88, 0xE5));
    const QString url = test::run(w.storage->uploadImageBytes(logo, QStringLiteral(".png")));
    ClinicSession session;
    ClinicConfig config(session);
    int signings = 0;
    DownloadSigner signer = [&](QString u) {
        ++signings;
        return w.storage->signedDownloadUrl(u);
    };
    PdfLetterhead letterhead(config, signer, w.http);

    config.documentLogoUrl = w.missingUrl(url);
    EXPECT_FALSE(test::run(letterhead.documentLogoBytes()).has_value());
    EXPECT_FALSE(test::run(letterhead.documentLogoBytes()).has_value());
    EXPECT_EQ(signings, 2) << "a failure is not kept";

    config.documentLogoUrl.clear();
    config.logoUrl = url;
    const auto first = test::run(letterhead.documentLogoBytes());
    ASSERT_TRUE(first.has_value()) << test::loggedText().toStdString();
    EXPECT_EQ(QImage::fromData(*first).size(), QSize(64, 64));
    const int afterFirst = signings;
    EXPECT_EQ(test::run(letterhead.documentLogoBytes()), first);
    EXPECT_EQ(signings, afterFirst) << "kept for the same URL";
    PdfLetterhead::resetLogoCache();
}

TEST(PdfLetterhead, ASlowSignerGivesNoLogoWithinTwoSeconds)
{
    ClinicSession session;
    ClinicConfig config(session);
    config.logoUrl = QStringLiteral("https://storage.example/logo.png");
    FakeClock clock;
    DownloadSigner never = [&clock](QString) -> QCoro::Task<std::optional<QString>> {
        co_await clock.sleep(std::chrono::seconds(30));
        co_return QStringLiteral("https://storage.example/logo.png?sig=1");
    };
    PdfLetterhead::resetLogoCache();
    PdfLetterhead letterhead(config, never, std::make_shared<HttpTransport>(clock), clock);
    auto fetching = letterhead.documentLogoBytes();
    test::drainEvents();
    clock.advance(std::chrono::milliseconds(2001));
    EXPECT_FALSE(test::run(std::move(fetching)).has_value());
    EXPECT_FALSE(test::loggedText().contains("sig=1"));
}

} // namespace
} // namespace orvik
