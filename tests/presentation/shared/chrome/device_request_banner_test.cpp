#include "presentation/shared/chrome/device_request_banner.h"

#include "core/async/stream.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The watcher's count and the user's rights as a test sets them; every change calls the banner back.
struct Feed {
    Observable<std::optional<int>> waiting{std::nullopt};
    bool mayManage = true;
    Observable<int> revision{0};

    DeviceRequestFeed feed()
    {
        DeviceRequestFeed f;
        f.waiting = [this] { return waiting.value(); };
        f.mayManage = [this] { return mayManage; };
        f.follow = [this](std::function<void()> changed) -> std::shared_ptr<void> {
            auto held = std::make_shared<std::pair<Subscription, Subscription>>(
                waiting.changes().listen([changed](const std::optional<int> &) { changed(); }),
                revision.changes().listen([changed](int) { changed(); }));
            return held;
        };
        return f;
    }
};

struct Strip {
    test::PageHost host;
    DeviceRequestBanner *banner = nullptr;

    Strip(const QString &language, Feed &feed) : host(language, QSize(900, 200))
    {
        auto *column = new QVBoxLayout(&host);
        banner = new DeviceRequestBanner(&host, feed.feed());
        column->addWidget(banner);
        column->addStretch(1);
        host.show();
        test::drainEvents();
    }
    bool shown() const { return banner->findChild<QWidget *>(QStringLiteral("deviceRequestBar"))->isVisible(); }
    QString message() const { return banner->message()->text(); }
};

} // namespace

// The strip follows the watcher's list as it changes: built later, one, three, none; a receptionist never sees it.
TEST(DeviceRequestBannerView, FollowsTheWaitingListAndTheUsersRights)
{
    struct Step {
        const char *name;
        std::optional<int> waiting;
        bool mayManage;
        bool shown;
        const char *english;
        const char *persian;
    };
    const Step steps[] = {
        {"no watcher yet", std::nullopt, true, false, "", ""},
        {"the watcher built with nothing waiting", 0, true, false, "", ""},
        {"one machine waits", 1, true, true, "1 device is waiting for you", "۱ دستگاه منتظر شماست"},
        {"three machines wait", 3, true, true, "3 devices are waiting for you", "۳ دستگاه منتظر شماست"},
        {"a receptionist never", 3, false, false, "", ""},
        {"the owner again", 3, true, true, "3 devices are waiting for you", "۳ دستگاه منتظر شماست"},
        {"the last one approved, here or on another device", 0, true, false, "", ""},
    };
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        Feed feed;
        Strip strip(QString::fromLatin1(language), feed);
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            feed.mayManage = step.mayManage;
            if (feed.waiting.value() != step.waiting)
                feed.waiting.set(step.waiting);
            else
                feed.revision.set(feed.revision.value() + 1); // the session changed: the rights are read again
            test::drainEvents();
            EXPECT_EQ(strip.shown(), step.shown);
            if (!step.shown) {
                EXPECT_EQ(strip.banner->shownCount(), std::nullopt);
                continue;
            }
            const bool fa = QLatin1String(language) == QLatin1String("fa");
            EXPECT_EQ(strip.message(), QString::fromUtf8(fa ? step.persian : step.english));
            EXPECT_EQ(strip.banner->reviewButton()->text(), fa ? QStringLiteral("بررسی") : QStringLiteral("Review"));
        }
        feed.waiting.set(1);
        test::drainEvents();
        test::renderToPng(&strip.host, QStringLiteral("device_request_banner_%1").arg(QString::fromLatin1(language)),
                          strip.host.size());
    }
}
