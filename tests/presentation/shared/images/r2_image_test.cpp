#include "presentation/shared/images/image_pick_controls.h"
#include "presentation/shared/images/r2_image.h"

#include "core/async/clock.h"
#include "support/page_world.h"
#include "support/picture_bytes.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// Signing and fetching as the control sees them: what was asked, and answers a test sets.
struct ImageWorld {
    FakeClock clock;
    QStringList signed_; // stored URLs asked to be signed
    QStringList fetched; // "<url> fresh|cached"
    std::function<std::optional<QString>(const QString &)> signer = [](const QString &url) {
        return std::optional<QString>(url + QStringLiteral("?sig=1"));
    };
    std::chrono::milliseconds signingTakes{0};
    QMap<QString, QByteArray> served; // by URL

    R2Image::Services services()
    {
        R2Image::Services s;
        s.clock = &clock;
        s.sign = [this](QString url) -> QCoro::Task<std::optional<QString>> {
            signed_ << url;
            if (signingTakes.count() > 0)
                co_await clock.sleep(signingTakes);
            co_return signer(url);
        };
        s.fetch = [this](QUrl url, bool fresh) -> QCoro::Task<std::optional<QByteArray>> {
            fetched << url.toString() + (fresh ? QStringLiteral(" fresh") : QStringLiteral(" cached"));
            const auto found = served.constFind(url.toString());
            if (found == served.constEnd())
                co_return std::nullopt;
            co_return *found;
        };
        return s;
    }
};

bool settled(R2Image *image)
{
    return test::waitUntil([image] {
        return image->look() == R2Image::Look::shown || image->look() == R2Image::Look::failed;
    });
}

const QString kStored = QStringLiteral("https://files.example/storage/v1/object/logo.png");

} // namespace

TEST(R2Image, AddressesThatAreNoStoredPictureFailAtOnceWithoutAnyCall)
{
    R2Image::clearCache();
    ImageWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(200, 200));
    const QStringList refused{QString(),
                              QStringLiteral("   "),
                              QStringLiteral("file:///etc/passwd"),
                              QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
                              QStringLiteral("qrc:/orvik/fonts/logo.png"),
                              QStringLiteral("http://files.example/logo.png"),
                              QStringLiteral("ftp://files.example/logo.png")};
    for (const QString &stored : refused) {
        auto *image = new R2Image(stored, QSize(56, 56), ImageFit::contain, &host, w.services());
        ASSERT_TRUE(settled(image)) << stored.toStdString();
        EXPECT_EQ(image->look(), R2Image::Look::failed) << stored.toStdString();
        image->retry();
        ASSERT_TRUE(settled(image));
        EXPECT_EQ(image->look(), R2Image::Look::failed) << stored.toStdString();
    }
    EXPECT_TRUE(w.signed_.isEmpty()) << w.signed_.join(u',').toStdString();
    EXPECT_TRUE(w.fetched.isEmpty()) << w.fetched.join(u',').toStdString();
}

TEST(R2Image, ShowsTheSignedPictureAndEveryRetryFetchesItAfresh)
{
    R2Image::clearCache();
    ImageWorld w;
    w.served.insert(kStored + QStringLiteral("?sig=1"), test::filledPicture(Qt::red));
    test::PageHost host(QStringLiteral("en"), QSize(200, 200));
    auto *image = new R2Image(kStored, QSize(56, 56), ImageFit::contain, &host, w.services());
    ASSERT_TRUE(settled(image));
    ASSERT_EQ(image->look(), R2Image::Look::shown);
    EXPECT_EQ(image->fetchKey(), kStored + QStringLiteral("?sig=1#0"));
    EXPECT_EQ(image->image().pixelColor(5, 5), QColor(Qt::red));

    // a second control of the same picture is served from what the first decoded
    auto *again = new R2Image(kStored, QSize(56, 56), ImageFit::contain, &host, w.services());
    ASSERT_TRUE(settled(again));
    EXPECT_EQ(again->look(), R2Image::Look::shown);
    EXPECT_EQ(w.fetched, QStringList{kStored + QStringLiteral("?sig=1 cached")});

    image->retry();
    ASSERT_TRUE(settled(image));
    image->retry();
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->attempt(), 2);
    EXPECT_EQ(image->fetchKey(), kStored + QStringLiteral("?sig=1#2"));
    EXPECT_EQ(w.fetched, (QStringList{kStored + QStringLiteral("?sig=1 cached"), kStored + QStringLiteral("?sig=1 fresh"),
                                      kStored + QStringLiteral("?sig=1 fresh")}));
}

TEST(R2Image, ASigningFailureFallsBackToTheStoredAddressAndAFailedFetchShowsTheSign)
{
    R2Image::clearCache();
    ImageWorld w;
    w.signer = [](const QString &) { return std::optional<QString>(); };
    w.served.insert(kStored, test::filledPicture(Qt::blue));
    test::PageHost host(QStringLiteral("en"), QSize(200, 200));
    auto *image = new R2Image(kStored, QSize(56, 56), ImageFit::contain, &host, w.services());
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->look(), R2Image::Look::shown);
    EXPECT_EQ(w.fetched, QStringList{kStored + QStringLiteral(" cached")});

    // bytes that are no picture
    const QString other = QStringLiteral("https://files.example/storage/v1/object/notes.png");
    w.served.insert(other, QByteArray("plain text, not a picture"));
    w.signingTakes = std::chrono::seconds(1);
    image->setStoredUrl(other);
    EXPECT_EQ(image->look(), R2Image::Look::resolving);
    w.clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->look(), R2Image::Look::failed);
    EXPECT_EQ(image->attempt(), 0);
}

TEST(R2Image, ALateSigningAnswerIsIgnoredUntilTheUserTaps)
{
    R2Image::clearCache();
    ImageWorld w;
    w.signingTakes = std::chrono::seconds(20);
    w.served.insert(kStored + QStringLiteral("?sig=1"), test::filledPicture(Qt::green));
    test::PageHost host(QStringLiteral("en"), QSize(200, 200));
    auto *image = new R2Image(kStored, QSize(56, 56), ImageFit::contain, &host, w.services());
    host.show();
    w.clock.advance(std::chrono::milliseconds(14999));
    test::drainEvents();
    EXPECT_EQ(image->look(), R2Image::Look::resolving);
    w.clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->look(), R2Image::Look::failed);
    w.clock.advance(std::chrono::seconds(10)); // the answer arrives now
    test::drainEvents();
    EXPECT_EQ(image->look(), R2Image::Look::failed);
    EXPECT_TRUE(w.fetched.isEmpty());
    EXPECT_EQ(image->retryButton()->toolTip(), QStringLiteral("Couldn't load the image. Tap to try again."));
    EXPECT_EQ(image->retryButton()->accessibleName(), QStringLiteral("Couldn't load the image. Tap to try again."));

    w.signingTakes = std::chrono::milliseconds(0);
    image->retryButton()->click();
    ASSERT_TRUE(settled(image));
    EXPECT_EQ(image->look(), R2Image::Look::shown);
    EXPECT_EQ(w.signed_.size(), 2);
}

TEST(R2Image, WithoutACatalogueTheSignHasNoLabelYetATapRetries)
{
    R2Image::clearCache();
    ImageWorld w;
    R2Image image(QString(), QSize(56, 56), ImageFit::contain, nullptr, w.services());
    ASSERT_TRUE(settled(&image));
    ASSERT_EQ(image.look(), R2Image::Look::failed);
    EXPECT_TRUE(image.retryButton()->toolTip().isEmpty());
    EXPECT_TRUE(image.retryButton()->accessibleName().isEmpty());
    image.retryButton()->click();
    EXPECT_EQ(image.attempt(), 1);
    ASSERT_TRUE(settled(&image));
    EXPECT_EQ(image.look(), R2Image::Look::failed);
}

TEST(ImagePickChip, TheRemoveButtonSitsOverTheTopRightCornerInBothDirections)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    {
        // a wide picture: left third red, middle green, right third blue; the crop keeps the middle
        QImage wide(240, 80, QImage::Format_ARGB32);
        wide.fill(Qt::green);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                wide.setPixelColor(x, y, Qt::red);
                wide.setPixelColor(160 + x, y, Qt::blue);
            }
        ASSERT_TRUE(wide.save(path));
    }
    for (const char *language : {"en", "fa"}) {
        test::PageHost host(QString::fromLatin1(language), QSize(200, 120));
        int removed = 0;
        auto *chip = new ImagePickChip(path, [&removed] { ++removed; }, 80, &host);
        chip->move(20, 20);
        host.show();
        test::drainEvents();
        const QRect thumb = chip->thumbnailRect();
        const QRect button = chip->removeButton()->geometry();
        EXPECT_EQ(button.size(), QSize(24, 24)) << language;
        EXPECT_EQ(button.top(), thumb.top() - 4) << language;
        EXPECT_EQ(button.right(), thumb.right() + 4) << language;
        const QImage drawn = chip->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(thumb.center()), QColor(Qt::green)) << language;
        EXPECT_EQ(drawn.pixelColor(thumb.left() + 2, thumb.center().y()), QColor(Qt::green)) << language;
        chip->removeButton()->click();
        EXPECT_EQ(removed, 1);
    }
}

TEST(RemoteImages, LooksAsAUserSeesThem)
{
    R2Image::clearCache();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QImage::fromData(test::filledPicture(QColor(0x3B, 0x82, 0xF6), QSize(160, 100))).save(path));
    for (const char *language : {"en", "fa"})
        for (Brightness brightness : {Brightness::light, Brightness::dark}) {
            ImageWorld w;
            w.served.insert(kStored + QStringLiteral("?sig=1"), test::filledPicture(QColor(0xEC, 0x48, 0x99), QSize(120, 80)));
            w.signingTakes = std::chrono::seconds(1);
            test::PageHost host(QString::fromLatin1(language), QSize(420, 130), brightness);
            auto *row = new QHBoxLayout(&host);
            row->setSpacing(16);
            auto *loading = new R2Image(kStored, QSize(80, 80), ImageFit::contain, &host, w.services());
            w.signingTakes = std::chrono::milliseconds(0);
            auto *shown = new R2Image(kStored, QSize(80, 80), ImageFit::cover, &host, w.services());
            auto *failed = new R2Image(QString(), QSize(80, 80), ImageFit::contain, &host, w.services());
            row->addWidget(loading);
            row->addWidget(shown);
            row->addWidget(failed);
            row->addWidget(new ImagePickChip(path, [] {}, 72, &host));
            row->addWidget(new ImagePickZone([] {}, language == QByteArray("fa") ? QStringLiteral("افزودن")
                                                                                : QStringLiteral("Add"),
                                             &host));
            host.show();
            ASSERT_TRUE(settled(shown));
            ASSERT_TRUE(settled(failed));
            EXPECT_EQ(loading->look(), R2Image::Look::resolving);
            test::renderToPng(&host,
                              QStringLiteral("remote_images_%1_%2")
                                  .arg(QString::fromLatin1(language),
                                       brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light")),
                              host.size());
        }
}
