#include "app/settings_device_fixture.h"

#include "core/di/service_locator.h"
#include "core/imaging/picture_picker.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/sync/pending_upload_world.h"
#include "presentation/shared/images/r2_image.h"
#include "support/loopback_picture_server.h"
#include "support/page_world.h"
#include "support/picture_bytes.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

int countOf(const QStringList &lines, const QString &part)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.contains(part) ? 1 : 0;
    return n;
}

bool settled(R2Image *image)
{
    return test::waitUntil(
        [image] { return image->look() == R2Image::Look::shown || image->look() == R2Image::Look::failed; }, 8000);
}

class OnePicturePicker final : public PicturePicker {
public:
    std::optional<PickedPicture> next;
    QCoro::Task<std::optional<PickedPicture>> pick(QObject *, PictureRequest request) override
    {
        if (!next)
            co_return std::nullopt;
        co_return PickedPicture{next->fileName, fitPicture(next->bytes, request)};
    }
};

} // namespace

TEST(RemoteImagesStandin, SignedOnceWithin240SecondsYetFetchedAgainOnEveryRetry)
{
    test::SyncWorld w;
    R2Image::clearCache();
    auto storage = upload_test::standinStorage(w.client);
    sl().setAllowReassignment(true);
    sl().registerSingleton<R2StorageDatasource>(storage);
    const QString first =
        test::run(storage->uploadImageBytes(test::filledPicture(Qt::red, QSize(48, 24)), QStringLiteral("png")));
    const QString second =
        test::run(storage->uploadImageBytes(test::filledPicture(Qt::blue, QSize(48, 24)), QStringLiteral("png")));

    test::PageHost host(QStringLiteral("en"), QSize(200, 200));
    auto *image = new R2Image(first, QSize(56, 56), ImageFit::contain, &host);
    host.show();
    EXPECT_EQ(image->look(), R2Image::Look::resolving);
    ASSERT_TRUE(settled(image));
    ASSERT_EQ(image->look(), R2Image::Look::shown);
    EXPECT_EQ(image->image().pixelColor(4, 4), QColor(Qt::red));
    const QString objectPath = QUrl(first).path();
    image->retry();
    ASSERT_TRUE(settled(image));
    image->retry();
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->look(), R2Image::Look::shown);
    const QStringList seen = w.proxy.requests();
    EXPECT_EQ(countOf(seen, QStringLiteral("/functions/v1/generate-r2-download-url")), 1)
        << seen.join(u'\n').toStdString();
    EXPECT_EQ(countOf(seen, QStringLiteral("GET ") + objectPath), 3) << seen.join(u'\n').toStdString();

    // another stored picture: the spinner, then that picture
    image->setStoredUrl(second);
    EXPECT_EQ(image->look(), R2Image::Look::resolving);
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->image().pixelColor(4, 4), QColor(Qt::blue));

    // an empty address or a local one: the sign at once, and nothing reaches the server
    const int before = w.proxy.requests().size();
    for (const QString &stored :
         {QString(), QStringLiteral("file:///etc/hostname"),
          QStringLiteral("data:image/png;base64,")
              + QString::fromLatin1(test::filledPicture(QColor(0x8B, 0x5C, 0xF6), QSize(48, 24)).toBase64())}) {
        image->setStoredUrl(stored);
        ASSERT_TRUE(settled(image));
        EXPECT_EQ(image->look(), R2Image::Look::failed) << stored.left(30).toStdString();
    }
    EXPECT_EQ(w.proxy.requests().size(), before);
}

TEST(RemoteImagesStandin, WithSigningDownAPublicPictureOnLoopbackStillShows)
{
    R2Image::clearCache();
    test::LoopbackPictureServer pictures(test::filledPicture(Qt::green, QSize(48, 24)));
    R2StorageDatasource::Options options;
    options.downloadSigner = [](QByteArray, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        throw AppException(QStringLiteral("FunctionException(503): unreachable"));
        co_return QJsonValue();
    };
    sl().setAllowReassignment(true);
    sl().registerSingleton<R2StorageDatasource>(std::make_shared<R2StorageDatasource>(options));
    test::PageHost host(QStringLiteral("en"), QSize(200, 200));
    auto *image = new R2Image(pictures.url(QStringLiteral("public.png")), QSize(56, 56), ImageFit::contain, &host);
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->look(), R2Image::Look::shown);
    EXPECT_EQ(pictures.requests(), QStringList{QStringLiteral("GET /storage/v1/object/public.png HTTP/1.1")});
}

TEST(BrandStandin, TheLogoGoesUpAsWhatItIsAndReachesTheOutboxOnlyOnSave)
{
    test::SyncWorld w;
    test::SettingsDevice a(w, QStringLiteral("brand-a.db"));
    a.device.sync();
    auto picker = std::make_shared<OnePicturePicker>();
    auto storage = upload_test::standinStorage(w.client);
    a.open([&](AdminClinicActions &s) {
        s.picker = picker;
        s.uploadImage = [storage](QByteArray bytes, QString extension) {
            return storage->uploadImageBytes(std::move(bytes), std::move(extension));
        };
    });
    ASSERT_TRUE(a.state->state().loaded);

    // a wide PNG picked under a JPEG name: at most 512 px wide, stored as ".png" with the PNG type
    picker->next =
        PickedPicture{QStringLiteral("logo.jpg"), test::filledPicture(QColor(0x14, 0xB8, 0xA6), QSize(1400, 700))};
    test::run(a.state->pickLogo(nullptr, a.en));
    ASSERT_TRUE(a.notices.isEmpty()) << a.notices.join(u',').toStdString();
    const QString logo = a.state->state().logo;
    ASSERT_TRUE(logo.endsWith(QStringLiteral(".png"))) << logo.toStdString();
    const QStringList seen = w.proxy.requests();
    EXPECT_EQ(countOf(seen, QStringLiteral("/functions/v1/generate-r2-upload-url")), 1);
    ASSERT_EQ(countOf(seen, QStringLiteral("PUT /storage/v1/upload/")), 1) << seen.join(u'\n').toStdString();
    for (const QString &line : seen) {
        if (line.startsWith(QStringLiteral("PUT "))) {
            EXPECT_TRUE(line.contains(QStringLiteral("ct=image/png"))) << line.toStdString();
        }
    }
    // the stored object is the shrunk picture
    auto reader = upload_test::standinStorage(w.client);
    const std::optional<QByteArray> object = upload_test::storedObject(*reader, logo);
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(QImage::fromData(*object).size(), QSize(512, 256));
    EXPECT_TRUE(a.payloads().isEmpty()) << a.payloads().join(u'\n').toStdString();

    // no picture: refused with the upload text before anything is sent, the logo stays
    picker->next = PickedPicture{QStringLiteral("logo.png"), QByteArray("%PDF-1.7 not a picture")};
    const int requestsBefore = w.proxy.requests().size();
    test::run(a.state->pickLogo(nullptr, a.en));
    EXPECT_EQ(a.notices, QStringList{QStringLiteral("Couldn't upload the logo. Try again.")});
    EXPECT_EQ(a.state->state().logo, logo);
    EXPECT_EQ(w.proxy.requests().size(), requestsBefore);

    a.state->setBrandColour(QStringLiteral("#EC4899"));
    a.save();
    const QStringList payloads = a.payloads();
    ASSERT_EQ(payloads.size(), 1) << payloads.join(u'\n').toStdString();
    const auto payload = json::parse(payloads.front())->toObject();
    EXPECT_EQ(payload.value(QStringLiteral("logo_url")).toString(), logo);
    EXPECT_EQ(payload.value(QStringLiteral("document_logo_url")).toString(), logo);
    EXPECT_EQ(payload.value(QStringLiteral("brand_color")).toString(), QStringLiteral("#EC4899"));
    EXPECT_EQ(ClinicConfig::instance().brandColorHex, QStringLiteral("#EC4899"));
}
