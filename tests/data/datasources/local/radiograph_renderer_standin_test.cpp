#include "data/datasources/local/radiograph_renderer.h"

#include "data/remote/log_fixture.h"
#include "data/sync/pending_upload_world.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(RadiographRendererStandin, FetchesTheStoredObjectThroughItsSignedUrl)
{
    test::Standin standin;
    SupabaseConfig config;
    config.url = standin.url();
    config.anonKey = standin.anonKey();
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    auto client = std::make_shared<SupabaseClient>(config);
    test::run(client->auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                                standin.demoPassword(QStringLiteral("owner"))));
    auto storage = upload_test::standinStorage(client);

    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, "png").write(image);
    const QString url = test::run(storage->uploadImageBytes(png, QStringLiteral("png")));

    RadiographRenderer renderer(storage);
    Radiograph film;
    film.id = QStringLiteral("remote-film");
    film.remoteUrl = url;
    const RasterPtr raster = test::run(renderer.sourceRaster(film));
    ASSERT_TRUE(raster) << test::loggedText().toStdString();
    EXPECT_EQ(raster->width(), 6);
    EXPECT_EQ(uchar(raster->rgba()[2]), 90);

    // an object the storage never had: no signed URL, and the unsigned stored URL is refused
    Radiograph missing;
    missing.id = QStringLiteral("missing-film");
    missing.remoteUrl =
        url.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/00000000-0000-4000-8000-000000000000.png");
    EXPECT_FALSE(test::run(renderer.sourceRaster(missing)));
    EXPECT_TRUE(test::logged(test::LogLevel::info, QStringLiteral("RadiographRenderer"),
                             QStringLiteral("remote fetch 403 for missing-film")))
        << test::loggedText().toStdString();
}

} // namespace
} // namespace orvik
