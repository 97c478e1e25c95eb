#include "data/datasources/local/radiograph_renderer.h"

#include "core/async/clock.h"
#include "core/imaging/dicom/dicom_image.h"
#include "core/imaging/image_codec.h"
#include "core/imaging/render_reference.h"
#include "data/datasources/local/dicom/dicom_peer_fixture.h"
#include "data/datasources/local/dicom/dicom_scp_server.h"
#include "data/datasources/local/radiograph_storage.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/remote/log_fixture.h"
#include "data/remote/loopback_http.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcorofuture.h>

#include <deque>

#include <gtest/gtest.h>

namespace orvik {
namespace {
using namespace dicomtest;

// Holds every job until the test releases it, so the test sees what runs at once and in which order.
class HoldingWorker final : public RasterWorker {
public:
    struct Job {
        std::function<void()> fn;
        std::shared_ptr<QPromise<void>> done;
    };
    bool hold = true;
    int started = 0;
    std::deque<Job> held;

    QCoro::Task<> run(std::function<void()> job) override
    {
        ++started;
        if (!hold) {
            job();
            co_return;
        }
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        held.push_back({std::move(job), done});
        QFuture<void> future = done->future();
        co_await future;
    }
    void release(size_t i = 0)
    {
        Job job = held[i];
        held.erase(held.begin() + qsizetype(i));
        job.fn();
        job.done->finish();
    }
};

QByteArray pngOf(const QImage &image)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    QImageWriter(&b, "png").write(image);
    return out;
}

QByteArray greyPng(int w, int h, int value)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(value, value, value));
    return pngOf(image);
}

QString writeFilm(const QString &name, const QByteArray &bytes)
{
    const QString path = test::testHome() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

Radiograph localFilm(const QString &id, const QByteArray &bytes)
{
    Radiograph r;
    r.id = id;
    r.source = QStringLiteral("import");
    r.localPath = writeFilm(id + QStringLiteral(".png"), bytes);
    return r;
}

// An object-storage client whose signer answers from the test.
std::shared_ptr<R2StorageDatasource> signingTo(std::function<QString(QString)> sign)
{
    R2StorageDatasource::Options o;
    o.downloadSigner = [sign](QByteArray body, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        const QString url = QJsonDocument::fromJson(body).object().value(QStringLiteral("url")).toString();
        const QString signedUrl = sign(url);
        co_return QJsonValue(QJsonObject{{QStringLiteral("url"), signedUrl}});
    };
    return std::make_shared<R2StorageDatasource>(o);
}

struct RendererWorld {
    std::shared_ptr<HoldingWorker> worker = std::make_shared<HoldingWorker>();
    FakeClock clock;
    std::unique_ptr<RadiographRenderer> renderer;
    explicit RendererWorld(std::shared_ptr<R2StorageDatasource> storage = nullptr, bool hold = true)
    {
        worker->hold = hold;
        RadiographRenderer::Options o;
        o.worker = worker;
        o.clock = &clock;
        renderer = std::make_unique<RadiographRenderer>(storage, o);
    }
};

TEST(RadiographRenderer, ConcurrentRequestsShareOneLoadAndDecode)
{
    RendererWorld w;
    const Radiograph a = localFilm(QStringLiteral("a"), greyPng(8, 4, 90));
    auto first = w.renderer->sourceRaster(a);
    auto second = w.renderer->sourceRaster(a);
    ASSERT_TRUE(test::waitUntil([&] { return w.worker->held.size() == 1; }));
    EXPECT_EQ(w.worker->started, 1);
    w.worker->release();
    const RasterPtr r1 = test::run(std::move(first));
    const RasterPtr r2 = test::run(std::move(second));
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(r1->width(), 8);
    // a hit comes straight from the cache
    EXPECT_EQ(test::run(w.renderer->sourceRaster(a)), r1);
    EXPECT_EQ(w.worker->started, 1);
}

TEST(RadiographRenderer, AtMostTwoDecodesRunAndWaitersGoInOrder)
{
    RendererWorld w;
    std::vector<Radiograph> films;
    for (int i = 0; i < 4; ++i)
        films.push_back(localFilm(QStringLiteral("f%1").arg(i), greyPng(2 + i, 2, 10 * i)));
    std::vector<QCoro::Task<RasterPtr>> tasks;
    std::vector<RasterPtr> results(4);
    std::vector<bool> done(4, false);
    auto watch = [&](int i) -> QCoro::Task<> {
        auto t = w.renderer->sourceRaster(films[size_t(i)]);
        results[size_t(i)] = co_await std::move(t);
        done[size_t(i)] = true;
    };
    std::vector<QCoro::Task<>> watchers;
    for (int i = 0; i < 4; ++i)
        watchers.push_back(watch(i));
    ASSERT_TRUE(test::waitUntil([&] { return w.worker->held.size() == 2; }));
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(w.worker->held.size(), 2u);
    EXPECT_EQ(w.renderer->runningDecodes(), 2);

    w.worker->release(1); // film 1 ends; the first waiter (film 2) takes the slot, not film 3
    ASSERT_TRUE(test::waitUntil([&] { return done[1] && w.worker->held.size() == 2; }));
    w.worker->release(1);
    ASSERT_TRUE(test::waitUntil([&] { return done[2]; }));
    EXPECT_FALSE(done[3]);
    EXPECT_EQ(results[2]->width(), 4);
    w.worker->release(0);
    ASSERT_TRUE(test::waitUntil([&] { return done[0] && w.worker->held.size() == 1; }));
    w.worker->release(0);
    ASSERT_TRUE(test::waitUntil([&] { return done[3]; }));
    EXPECT_EQ(w.renderer->runningDecodes(), 0);
}

TEST(RadiographRenderer, CachesKeepTheMostRecentlyUsed)
{
    RendererWorld w(nullptr, false);
    std::vector<Radiograph> films;
    for (int i = 0; i < 4; ++i)
        films.push_back(localFilm(QStringLiteral("c%1").arg(i), greyPng(3, 3, i)));
    for (int i = 0; i < 3; ++i)
        test::run(w.renderer->sourceRaster(films[size_t(i)]));
    test::run(w.renderer->sourceRaster(films[0])); // a hit: c0 becomes the newest
    EXPECT_EQ(w.worker->started, 3);
    test::run(w.renderer->sourceRaster(films[3])); // evicts c1
    EXPECT_EQ(w.worker->started, 4);
    test::run(w.renderer->sourceRaster(films[0]));
    test::run(w.renderer->sourceRaster(films[2]));
    EXPECT_EQ(w.worker->started, 4);
    test::run(w.renderer->sourceRaster(films[1]));
    EXPECT_EQ(w.worker->started, 5);

    // 49 thumbnails: the first is gone, the others stay, each at most 384 px
    std::vector<Radiograph> thumbs;
    for (int i = 0; i < 49; ++i)
        thumbs.push_back(localFilm(QStringLiteral("t%1").arg(i), greyPng(500, 250, i)));
    for (const Radiograph &f : thumbs) {
        const RasterPtr t = test::run(w.renderer->thumbnailSource(f));
        EXPECT_EQ(t->width(), 384);
        EXPECT_EQ(t->height(), 192);
    }
    for (const Radiograph &f : thumbs)
        QFile::remove(*f.localPath);
    EXPECT_TRUE(test::run(w.renderer->thumbnailSource(thumbs[1])));
    EXPECT_FALSE(test::run(w.renderer->thumbnailSource(thumbs[0])));
}

TEST(RadiographRenderer, ThumbnailsComeFromTheCachedFilmAndFollowTheEdits)
{
    RendererWorld w(nullptr, false);
    Radiograph film = localFilm(QStringLiteral("big"), greyPng(800, 600, 100));
    const RasterPtr full = test::run(w.renderer->sourceRaster(film));
    QFile::remove(*film.localPath); // no second read: the thumbnail is made from the cached raster
    const RasterPtr thumb = test::run(w.renderer->thumbnailSource(film));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width(), 384);
    EXPECT_EQ(thumb->height(), 288);
    EXPECT_EQ(w.renderer->runningDecodes(), 0);

    film.imageEdits = QStringLiteral("{}");
    EXPECT_EQ(test::run(w.renderer->thumbnail(film)), thumb);
    film.imageEdits = QStringLiteral("{\"inv\":true}");
    const RasterPtr inverted = test::run(w.renderer->thumbnail(film));
    EXPECT_NE(inverted, thumb);
    EXPECT_EQ(uchar(inverted->rgba()[0]), 155);
    // identity adjustments start no worker
    const int before = w.worker->started;
    EXPECT_EQ(test::run(w.renderer->renderWith(full, ImageAdjustments())), full);
    EXPECT_EQ(w.worker->started, before);
}

TEST(RadiographRenderer, RemoteCopyThroughTheSignedUrlOrTheStoredOne)
{
    const QByteArray png = greyPng(4, 4, 50);
    test::LoopbackHttp server([&](const test::LoopbackHttp::Received &r) {
        if (r.path == "/signed/a.png" || r.path == "/stored/b.png")
            return test::LoopbackHttp::Answer{200, png};
        return test::LoopbackHttp::Answer{404, "{}"};
    });
    auto storage = signingTo([&](const QString &url) {
        return url.endsWith(QStringLiteral("a.png")) ? server.url() + QStringLiteral("/signed/a.png") : QString();
    });
    RendererWorld w(storage, false);
    Radiograph a;
    a.id = QStringLiteral("ra");
    a.localPath = test::testHome() + QStringLiteral("/missing.png");
    a.remoteUrl = server.url() + QStringLiteral("/public/a.png");
    EXPECT_EQ(test::run(w.renderer->sourceRaster(a))->width(), 4);
    Radiograph b;
    b.id = QStringLiteral("rb");
    b.remoteUrl = server.url() + QStringLiteral("/stored/b.png");
    EXPECT_TRUE(test::run(w.renderer->sourceRaster(b)));
    ASSERT_EQ(server.received.size(), 2);
    EXPECT_EQ(server.received[0].path, QByteArray("/signed/a.png"));
    EXPECT_EQ(server.received[1].method, QByteArray("GET"));

    Radiograph gone;
    gone.id = QStringLiteral("rc");
    gone.remoteUrl = server.url() + QStringLiteral("/stored/nothing.png");
    EXPECT_FALSE(test::run(w.renderer->sourceRaster(gone)));
    EXPECT_TRUE(test::logged(test::LogLevel::info, QStringLiteral("RadiographRenderer"),
                             QStringLiteral("remote fetch 404 for rc")));
    Radiograph nowhere;
    nowhere.id = QStringLiteral("rd");
    EXPECT_FALSE(test::run(w.renderer->sourceRaster(nowhere)));
    EXPECT_FALSE(test::run(w.renderer->renderPng(nowhere, std::nullopt)));
}

TEST(RadiographRenderer, RemoteFetchStopsAtItsTimeAndSizeBounds)
{
    test::LoopbackHttp silent([](const test::LoopbackHttp::Received &) { return test::LoopbackHttp::Answer{-1, {}}; });
    RendererWorld w(nullptr, false);
    Radiograph film;
    film.id = QStringLiteral("slow");
    film.remoteUrl = silent.url() + QStringLiteral("/x.png");
    auto task = w.renderer->sourceBytes(film);
    ASSERT_TRUE(test::waitUntil([&] { return silent.received.size() == 1; }));
    w.clock.advance(std::chrono::seconds(29));
    test::waitUntil([] { return false; }, 50);
    w.clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
    EXPECT_TRUE(test::logged(test::LogLevel::info, QStringLiteral("RadiographRenderer"),
                             QStringLiteral("remote fetch failed for slow: ")));

    const QByteArray big(64 * 1024, 'x');
    test::LoopbackHttp large([&](const test::LoopbackHttp::Received &) {
        return test::LoopbackHttp::Answer{200, big};
    });
    RadiographRenderer::Options o;
    o.maxRemoteBodyBytes = 1024;
    RadiographRenderer bounded(nullptr, o);
    film.id = QStringLiteral("huge");
    film.remoteUrl = large.url() + QStringLiteral("/big.png");
    EXPECT_EQ(test::run(bounded.sourceBytes(film)), std::nullopt);
    EXPECT_TRUE(test::logged(test::LogLevel::info, QStringLiteral("RadiographRenderer"),
                             QStringLiteral("remote fetch failed for huge: body larger than 1024 bytes")));
}

TEST(RadiographRenderer, BytesForAiAndUndecodableFilms)
{
    RendererWorld w(nullptr, false);
    Radiograph film = localFilm(QStringLiteral("ai"), greyPng(16, 16, 200));
    film.imageEdits = QStringLiteral("{\"inv\":true,\"rot\":90}");
    const auto jpeg = test::run(w.renderer->bytesForAi(film, std::nullopt));
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    const QImage back = QImage::fromData(*jpeg, "jpeg");
    EXPECT_NEAR(qGray(back.pixel(8, 8)), 200, 3); // never inverted
    EXPECT_EQ(*jpeg, encodeRasterJpeg(*RgbaRaster::fromGray(16, 16, QByteArray(256, char(200)))));

    const QByteArray heic = QByteArray::fromHex("00000018") + "ftypheic" + QByteArray(20, '\0');
    Radiograph h = localFilm(QStringLiteral("heic"), heic);
    try {
        test::run(w.renderer->sourceRaster(h));
        ADD_FAILURE() << "no RadiographUndecodable";
    } catch (const RadiographUndecodable &e) {
        EXPECT_EQ(e.id(), QStringLiteral("heic"));
        EXPECT_FALSE(e.dicom());
        EXPECT_EQ(e.toString(), QStringLiteral("RadiographUndecodable(heic)"));
    }
    EXPECT_EQ(test::run(w.renderer->bytesForAi(h, std::nullopt)), heic);

    Radiograph d = localFilm(QStringLiteral("dcm"), QByteArray("not a dicom object at all"));
    d.source = QStringLiteral("dicom");
    try {
        test::run(w.renderer->thumbnail(d));
        ADD_FAILURE() << "no RadiographUndecodable";
    } catch (const RadiographUndecodable &e) {
        EXPECT_TRUE(e.dicom());
        EXPECT_EQ(e.toString(), QStringLiteral("RadiographUndecodable(dcm, dicom)"));
    }
    EXPECT_EQ(test::run(w.renderer->bytesForAi(d, std::nullopt)), std::nullopt);
    EXPECT_EQ(test::run(w.renderer->sourceBytes(d)), std::nullopt);

    try {
        RadiographRenderer::toUiImage(RgbaRaster::make(0, 0, {}));
        ADD_FAILURE() << "no error";
    } catch (const ArgumentError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("toUiImage: empty raster"));
    }
    QImage ui = RadiographRenderer::toUiImage(RgbaRaster::fromGray(2, 1, QByteArray::fromHex("10ff")));
    EXPECT_EQ(ui.size(), QSize(2, 1));
    EXPECT_EQ(qRed(ui.pixel(0, 0)), 0x10);
    // the image shares the raster's pixels and outlives it; painting on it copies them first
    const RasterPtr held = RgbaRaster::fromGray(2, 1, QByteArray::fromHex("2030"));
    QImage shared = RadiographRenderer::toUiImage(held);
    EXPECT_EQ(shared.constBits(), reinterpret_cast<const uchar *>(held->rgba().constData()));
    shared.setPixel(0, 0, qRgba(1, 2, 3, 4));
    EXPECT_EQ(uchar(held->rgba()[0]), 0x20);
    ui = RadiographRenderer::toUiImage(RgbaRaster::fromGray(1, 1, QByteArray::fromHex("77")));
    EXPECT_EQ(qGreen(ui.pixel(0, 0)), 0x77);
}

int worstAgainst(const QImage &image, const RasterPtr &raster)
{
    if (image.size() != QSize(raster->width(), raster->height()) || image.format() != QImage::Format_RGBA8888)
        return 1000;
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        const auto *want =
            reinterpret_cast<const uchar *>(raster->rgba().constData()) + qsizetype(y) * raster->width() * 4;
        for (int i = 0; i < raster->width() * 4; ++i)
            worst = std::max(worst, std::abs(int(line[i]) - int(want[i])));
    }
    return worst;
}

TEST(RadiographRenderer, DisplayFitsTheViewportWithTodaysPixelsAndKeepsTheDownscale)
{
    RendererWorld w(nullptr, false);
    std::vector<quint16> samples(600 * 400);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = quint16((i % 600) * 80 + (i / 600) * 20 + (i * 7919) % 3000);
    const RasterPtr raster = Gray16Raster::fromValues(600, 400, samples, 1000, 50000);
    ImageAdjustments caries = ImageAdjustments().withPreset(ImageAdjustmentPreset::caries);
    const QImage shown = test::run(w.renderer->displayWith(raster, caries, QSize(300, 300)));
    EXPECT_EQ(shown.size(), QSize(300, 200));
    EXPECT_LE(worstAgainst(shown, reference::renderRaster(reference::downscaled(raster, 300), caries)), 1);
    EXPECT_EQ(w.worker->started, 2); // the downscale, then the render

    // another contrast: the kept downscale, one job
    caries.contrast = 1.6;
    const QImage again = test::run(w.renderer->displayWith(raster, caries, QSize(300, 300)));
    EXPECT_LE(worstAgainst(again, reference::renderRaster(reference::downscaled(raster, 300), caries)), 1);
    EXPECT_EQ(w.worker->started, 3);
    // turned, the film fits turned: 200 × 300 from the same downscale
    ImageAdjustments turned;
    turned.rotation = ImageRotation::r90;
    turned.windowLow = 5000;
    turned.windowHigh = 30000;
    const QImage upright = test::run(w.renderer->displayWith(raster, turned, QSize(300, 300)));
    EXPECT_EQ(upright.size(), QSize(200, 300));
    EXPECT_LE(worstAgainst(upright, reference::renderRaster(reference::downscaled(raster, 300), turned)), 1);
    EXPECT_EQ(w.worker->started, 4);

    // a viewport larger than the film: the film's own size, never enlarged; unedited, the image reads the
    // raster's own pixels
    const QImage whole = test::run(w.renderer->displayWith(raster, ImageAdjustments(), QSize(2000, 2000)));
    EXPECT_EQ(whole.size(), QSize(600, 400));
    EXPECT_EQ(whole.constBits(), reinterpret_cast<const uchar *>(raster->rgba().constData()));
    EXPECT_TRUE(test::run(w.renderer->displayWith(nullptr, caries, QSize(10, 10))).isNull());

    // a film: read, decoded and shown with its stored edits
    Radiograph film = localFilm(QStringLiteral("shown"), greyPng(800, 600, 100));
    film.imageEdits = QStringLiteral("{\"inv\":true}");
    const QImage inverted = test::run(w.renderer->display(film, std::nullopt, QSize(400, 400)));
    EXPECT_EQ(inverted.size(), QSize(400, 300));
    EXPECT_EQ(qRed(inverted.pixel(10, 10)), 155);
    Radiograph none;
    none.id = QStringLiteral("none");
    EXPECT_TRUE(test::run(w.renderer->display(none, std::nullopt, QSize(400, 400))).isNull());
}

TEST(RadiographRenderer, ReceivedSixteenBitObjectRendersWithItsWindow)
{
    if (!hasDcmtk())
        GTEST_SKIP() << "dcmtk not installed";
    DicomScpSettings settings;
    settings.incomingDirectory = test::run(RadiographStorage().incomingDicomDirectory());
    settings.port = 0;
    settings.listenAddress = QHostAddress(QHostAddress::LocalHost);
    FakeClock clock;
    DicomScpServer server(settings, &clock);
    ASSERT_TRUE(test::run(server.start()));
    QStringList announced;
    auto sub = server.onImageReceived().listen([&](const QString &p) { announced << p; }, nullptr);

    // 4 × 4, samples 0, 1000, … 15000
    std::vector<quint16> words;
    for (int i = 0; i < 16; ++i)
        words.push_back(quint16(i * 1000));
    DicomMaker maker;
    const QString dump = imageDump(4, 4, 16, 16, 15, 0) + QStringLiteral("(7fe0,0010) OW =pixels.raw\n");
    ASSERT_FALSE(maker.make(dump, le16s(words)).isEmpty());
    const auto sent = runPeer(
        QStringLiteral("storescu"),
        {QStringLiteral("127.0.0.1"), QString::number(*server.boundPort()), maker.path(QStringLiteral("out.dcm"))});
    ASSERT_EQ(sent.exitCode, 0) << sent.output.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return announced.size() == 1; }));

    DicomDecoder::resetForTests();
    RadiographRenderer renderer(nullptr);
    Radiograph film;
    film.id = QStringLiteral("received");
    film.source = QStringLiteral("dicom");
    film.localPath = announced.first();
    const RasterPtr raster = test::run(renderer.sourceRaster(film));
    const Gray16Raster *g = asGray16(raster);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->samples()[5], 5000);
    ImageAdjustments window;
    window.windowLow = 4000;
    window.windowHigh = 6000;
    const RasterPtr shown = test::run(renderer.render(film, window));
    EXPECT_FALSE(shown->isGray16());
    EXPECT_EQ(uchar(shown->rgba()[4 * 4]), 0); // 4000
    EXPECT_EQ(uchar(shown->rgba()[5 * 4]), 128); // 5000: 0.1275 × 1000 = 127.5
    EXPECT_EQ(uchar(shown->rgba()[6 * 4]), 255); // 6000
    server.stop();
}

} // namespace
} // namespace orvik
