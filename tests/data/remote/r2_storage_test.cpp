#include "data/datasources/remote/r2_storage_datasource.h"

#include "core/logging/app_logger.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/remote/loopback_http.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

struct Signed {
    QList<QJsonObject> bodies;
};

R2StorageDatasource::Signer signerFor(const QString &putUrl, std::shared_ptr<Signed> seen, QJsonValue answer = {})
{
    return [putUrl, seen, answer](QByteArray body, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        seen->bodies.append(QJsonDocument::fromJson(body).object());
        if (!answer.isUndefined() && !answer.isNull())
            return QCoro::Task<QJsonValue>([](QJsonValue v) -> QCoro::Task<QJsonValue> { co_return v; }(answer));
        return [](QString url) -> QCoro::Task<QJsonValue> {
            co_return QJsonObject{{QStringLiteral("uploadUrl"), url + QStringLiteral("/put/obj?sig=abc")},
                                  {QStringLiteral("publicUrl"), QStringLiteral("https://cdn.example/obj")}};
        }(putUrl);
    };
}

QString failureOf(QCoro::Task<QString> task)
{
    try {
        test::run(std::move(task));
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QStringLiteral("(no failure)");
}

} // namespace

TEST(R2Storage, UploadSignsThenPutsAndReturnsThePublicUrl)
{
    test::LoopbackHttp storage;
    auto seen = std::make_shared<Signed>();
    R2StorageDatasource::Options o;
    o.uploadSigner = signerFor(storage.url(), seen);
    auto r2 = std::make_shared<R2StorageDatasource>(o);
    const int before = R2StorageDatasource::inFlight();
    EXPECT_EQ(test::run(r2->uploadImageBytes(QByteArray("\x89PNG", 4), QStringLiteral("png"))),
              QStringLiteral("https://cdn.example/obj"));
    EXPECT_EQ(R2StorageDatasource::inFlight(), before);
    ASSERT_EQ(storage.received.size(), 1);
    const auto &put = storage.received.first();
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.path, "/put/obj?sig=abc");
    EXPECT_EQ(put.header("Content-Type"), "image/png");
    EXPECT_TRUE(put.header("Authorization").isEmpty());
    EXPECT_EQ(put.body, QByteArray("\x89PNG", 4));
    ASSERT_EQ(seen->bodies.size(), 1);
    EXPECT_EQ(seen->bodies[0].keys(), (QStringList{QStringLiteral("contentType"), QStringLiteral("filename")}));
    EXPECT_TRUE(seen->bodies[0].value(QStringLiteral("filename")).toString().endsWith(QStringLiteral(".png")));
}

TEST(R2Storage, ExtensionIsReducedToASafeOneBeforeNamingAndTyping)
{
    test::LoopbackHttp storage;
    auto seen = std::make_shared<Signed>();
    R2StorageDatasource::Options o;
    o.uploadSigner = signerFor(storage.url(), seen);
    auto r2 = std::make_shared<R2StorageDatasource>(o);
    struct Case {
        const char *extension;
        const char *ending;
        const char *mime;
    };
    const Case cases[] = {
        {"jpg", ".jpg", "image/jpeg"},
        {".jpg", ".jpg", "image/jpeg"},
        {".JPG", ".jpg", "image/jpeg"},
        {"../../x", ".bin", "application/octet-stream"},
        {"tar.gz", ".bin", "application/octet-stream"},
        {"", ".bin", "application/octet-stream"},
    };
    for (const Case &c : cases) {
        seen->bodies.clear();
        test::run(r2->uploadImageBytes("x", QString::fromLatin1(c.extension)));
        const QString name = seen->bodies.value(0).value(QStringLiteral("filename")).toString();
        EXPECT_TRUE(name.endsWith(QLatin1String(c.ending))) << c.extension << " -> " << name.toStdString();
        EXPECT_EQ(name.size(), 36 + qsizetype(strlen(c.ending)));
        EXPECT_EQ(seen->bodies.value(0).value(QStringLiteral("contentType")).toString(), QLatin1String(c.mime))
            << c.extension;
    }
}

TEST(R2Storage, FailuresCarryTheirExactMessages)
{
    FakeClock clock;
    test::LoopbackHttp storage([](const auto &) { return test::LoopbackHttp::Answer{403, "AccessDenied"}; });
    auto seen = std::make_shared<Signed>();
    const int before = R2StorageDatasource::inFlight();

    R2StorageDatasource::Options refused;
    refused.uploadSigner = signerFor(storage.url(), seen);
    EXPECT_EQ(failureOf(std::make_shared<R2StorageDatasource>(refused)->uploadImageBytes("abc", "png")),
              QStringLiteral("R2 upload failed (403): AccessDenied"));
    EXPECT_EQ(R2StorageDatasource::inFlight(), before);

    R2StorageDatasource::Options noUrls;
    noUrls.uploadSigner = signerFor(storage.url(), seen, QJsonObject{{QStringLiteral("publicUrl"), QStringLiteral("p")}});
    EXPECT_EQ(failureOf(std::make_shared<R2StorageDatasource>(noUrls)->uploadImageBytes("abc", "png")),
              QStringLiteral("Could not get an upload URL from the server: {\"publicUrl\":\"p\"}"));

    // signing that never answers: the abort signal fires at 15 s
    auto aborted = std::make_shared<bool>(false);
    R2StorageDatasource::Options hanging;
    hanging.clock = &clock;
    hanging.uploadSigner = [aborted, &clock](QByteArray, AbortSignalPtr abort) -> QCoro::Task<QJsonValue> {
        abort->onAbort([aborted] { *aborted = true; });
        co_await clock.sleep(3600s);
        co_return QJsonValue();
    };
    auto slow = std::make_shared<R2StorageDatasource>(hanging);
    auto task = slow->uploadImageBytes("abc", "png");
    EXPECT_EQ(R2StorageDatasource::inFlight(), before + 1);
    clock.advance(15001ms);
    try {
        test::run(std::move(task));
        ADD_FAILURE();
    } catch (const UploadTimeoutException &e) {
        EXPECT_EQ(errorText(e), QStringLiteral("R2 upload signing took longer than 15 s"));
        EXPECT_EQ(e.duration(), 15s);
    }
    EXPECT_TRUE(*aborted);
    EXPECT_EQ(R2StorageDatasource::inFlight(), before);
}

TEST(R2Storage, PutThatNeverAnswersTimesOutOnItsLimit)
{
    FakeClock clock;
    test::LoopbackHttp silent([](const auto &) { return test::LoopbackHttp::Answer{-1, {}}; });
    auto seen = std::make_shared<Signed>();
    R2StorageDatasource::Options o;
    o.clock = &clock;
    o.uploadSigner = signerFor(silent.url(), seen);
    auto r2 = std::make_shared<R2StorageDatasource>(o);
    auto task = r2->uploadImageBytes(QByteArray(32768, 'x'), "png");
    ASSERT_TRUE(test::waitUntil([&] { return !silent.received.isEmpty(); }));
    clock.advance(21001ms);
    try {
        test::run(std::move(task));
        ADD_FAILURE();
    } catch (const UploadTimeoutException &e) {
        EXPECT_EQ(errorText(e), QStringLiteral("R2 upload of 32768 bytes took longer than 21 s"));
        EXPECT_EQ(e.duration(), 21s);
    }
}

TEST(R2Storage, PutLimitTable)
{
    const std::pair<qint64, qint64> limits[] = {
        {-5, 20000},        {0, 20000},          {32767, 20999},      {32768, 21000},       {1 << 20, 52000},
        {10 << 20, 340000}, {58327039, 1799999}, {58327040, 1800000}, {1LL << 40, 1800000},
    };
    for (const auto &[bytes, ms] : limits)
        EXPECT_EQ(R2StorageDatasource::putTimeoutFor(bytes).count(), ms) << bytes;
    EXPECT_EQ(R2StorageDatasource::uploadDeadlineFor(0), 35s);
    EXPECT_EQ(R2StorageDatasource::uploadDeadlineFor(1LL << 40), 1815s);
    EXPECT_EQ(R2StorageDatasource::widenedPutDeadline(52s, 3), 156s);
    EXPECT_EQ(R2StorageDatasource::widenedPutDeadline(1620s, 2), 1800s);
    EXPECT_EQ(R2StorageDatasource::widenedPutDeadline(1900s, 2), 1900s);
    EXPECT_EQ(R2StorageDatasource::widenedPutDeadline(52s, 0.5), 52s);
}

TEST(R2Storage, DeadlineFactorWidensOnlyThePut)
{
    auto r2 = std::make_shared<R2StorageDatasource>();
    EXPECT_EQ(r2->forDeadlineFactor(1), r2);
    auto wide = r2->forDeadlineFactor(2);
    EXPECT_NE(wide, r2);
    EXPECT_EQ(wide->signingLimit(), 15s);
    EXPECT_EQ(wide->putLimitFor(1 << 20), 104s);
}

TEST(R2Storage, DownloadUrlsAreCachedForFourMinutesPerExactText)
{
    FakeClock clock;
    int calls = 0;
    QJsonValue answer = QJsonObject{{QStringLiteral("url"), QStringLiteral("https://signed/1")}};
    R2StorageDatasource::Options o;
    o.clock = &clock;
    o.downloadSigner = [&calls, &answer](QByteArray, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        ++calls;
        return [](QJsonValue v) -> QCoro::Task<QJsonValue> { co_return v; }(answer);
    };
    auto r2 = std::make_shared<R2StorageDatasource>(o);
    EXPECT_EQ(test::run(r2->signedDownloadUrl(QStringLiteral("   "))), std::nullopt);
    EXPECT_EQ(calls, 0);
    const QString url = QStringLiteral("https://cdn.example/a.png");
    EXPECT_EQ(test::run(r2->signedDownloadUrl(url)), QStringLiteral("https://signed/1"));
    clock.advance(239s);
    EXPECT_EQ(test::run(r2->signedDownloadUrl(url)), QStringLiteral("https://signed/1"));
    EXPECT_EQ(calls, 1);
    clock.advance(2s);
    answer = QJsonObject{{QStringLiteral("url"), QString()}};
    EXPECT_EQ(test::run(r2->signedDownloadUrl(url)), std::nullopt);
    EXPECT_EQ(test::run(r2->signedDownloadUrl(url)), std::nullopt);
    EXPECT_EQ(calls, 3); // an empty answer is never cached

    o.downloadSigner = [](QByteArray, AbortSignalPtr) -> QCoro::Task<QJsonValue> {
        co_await QCoro::Task<>([]() -> QCoro::Task<> { co_return; }());
        throw FunctionException(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}});
    };
    auto failing = std::make_shared<R2StorageDatasource>(o);
    EXPECT_EQ(test::run(failing->signedDownloadUrl(url)), std::nullopt);
    EXPECT_TRUE(AppLogger::recentLines().join('\n').contains(QStringLiteral("sign download failed: ")));
}
