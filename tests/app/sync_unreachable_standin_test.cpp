// The server going away and coming back, as the chrome says it: the application's sync against the real
// stand-in, seen through the rail's sync pill, the banner above the page and the status sheet (widgets offscreen:
// the real-window driver has not landed).
#include "app/clinic_sync_fixture.h"

#include "data/sync/realtime/realtime_sync_plugin.h"
#include "presentation/shared/chrome/shell_widgets.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/sync/sync_status_sheet.h"
#include "presentation/shared/sync_progress_overlay.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"

#include <QElapsedTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::ClinicSyncWorld;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The chrome of one page: the overlay around it (banner), the rail's pill inside it.
struct Chrome {
    test::PageHost host{QStringLiteral("en"), QSize(900, 640)};
    QWidget *page = new QWidget;
    ShellSyncPill *pill = nullptr;
    SyncProgressOverlay *overlay = nullptr;

    Chrome()
    {
        overlay = new SyncProgressOverlay(page, [] { return nullptr; }, &host);
        // in the window, where the catalogue is
        pill = new ShellSyncPill(page);
        auto *column = new QVBoxLayout(page);
        column->addWidget(pill);
        column->addStretch(1);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(overlay);
        host.show();
        test::drainEvents();
    }
    QString banner() const { return overlay->banner()->isVisible() ? overlay->banner()->text() : QString(); }

    SyncStatusSheet *openSheet()
    {
        SyncStatusSheet *found = nullptr;
        opening_.emplace(showSyncStatusSheet(&host));
        test::waitUntil([&] {
            for (QWidget *w : host.findChildren<QWidget *>(QStringLiteral("syncStatusSheet")))
                if (auto *s = dynamic_cast<SyncStatusSheet *>(w); s && s->isVisible())
                    found = s;
            return found != nullptr;
        });
        return found;
    }
    void closeSheet()
    {
        ModalLayer::of(&host).close(ModalLayer::of(&host).top());
        if (opening_)
            test::run(std::move(*opening_));
        opening_.reset();
    }

private:
    std::optional<QCoro::Task<>> opening_;
};

std::optional<QString> figure(const SyncStatusSheet &sheet, const QString &label)
{
    for (const auto &[name, value] : sheet.figures())
        if (name == label)
            return value;
    return std::nullopt;
}

} // namespace

// The stand-in stops with nothing waiting to upload: within the feed's first rebuild the pill, the banner and
// the sheet say the server cannot be reached (offline, with the last sync's age); "Sync now" fails and says so;
// the stand-in starts again and the pill reads "Synced · live" within 10 s.
TEST(SyncUnreachableStandin, AStoppedServerIsSaidAndItsReturnIsLiveWithinTenSeconds)
{
    ClinicSyncWorld w;
    w.runningAs(QStringLiteral("owner"));
    const auto engine = ClinicSyncWorld::engine();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const SyncSnapshot s = engine->status().value();
            return s.live && s.phase == SyncPhase::idle && s.pending == 0 && !engine->isCycleRunning();
        },
        20000))
        << test::loggedText().toStdString();
    Chrome chrome;
    ASSERT_TRUE(test::waitUntil([&] { return chrome.pill->label() == u("Synced · live"); }, 10000))
        << chrome.pill->label().toStdString();
    EXPECT_TRUE(chrome.pill->isVisible());
    EXPECT_TRUE(chrome.banner().isEmpty());

    w.standin.stop();
    QElapsedTimer since;
    since.start();
    // the feed drops, its first rebuild (2 s) finds nothing there, the cycle that asks the server fails
    ASSERT_TRUE(test::waitUntil([&] { return chrome.pill->label() == u("Offline"); }, 12000))
        << chrome.pill->label().toStdString() << "\n" << test::loggedText().toStdString();
    EXPECT_LT(since.elapsed(), 8000) << "within the feed's first rebuild and the cycle it sets off";
    EXPECT_EQ(engine->status().value().pending, 0) << "nothing was waiting to upload";
    EXPECT_EQ(chrome.banner(), u("Offline — everything you do is saved on this device"));
    EXPECT_FALSE(chrome.pill->isVisible()) << "the banner says it instead";

    SyncStatusSheet *sheet = chrome.openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->headline(), u("Offline"));
    EXPECT_TRUE(sheet->explanation().startsWith(u("No connection.")));
    EXPECT_EQ(figure(*sheet, u("Last synced")), u("Synced just now"));
    EXPECT_EQ(figure(*sheet, u("Live updates")), u("Reconnecting — refreshing every couple of minutes meanwhile"));
    ASSERT_TRUE(figure(*sheet, u("Last error")));

    // "Sync now" runs a cycle that fails: the sheet shows that failure and the hook (the log) hears of it
    ASSERT_NE(sheet->syncNowButton(), nullptr);
    const std::optional<QDateTime> failedBefore = engine->status().value().lastErrorAt;
    sheet->syncNowButton()->click();
    EXPECT_TRUE(sheet->state().busy());
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->state().busy(); }, 15000));
    EXPECT_NE(engine->status().value().lastErrorAt, failedBefore) << "the cycle of Sync now failed anew";
    EXPECT_TRUE(test::loggedText().contains(u("Sync now failed (network)"))) << test::loggedText().toStdString();
    EXPECT_EQ(sheet->headline(), u("Offline"));
    ASSERT_TRUE(figure(*sheet, u("Last error")));
    EXPECT_EQ(chrome.pill->label(), u("Offline")) << "the pill left \"Syncing…\" when the cycle ended";
    chrome.closeSheet();

    // the stand-in starts again (its data kept), on another port behind the same relay
    QFile::remove(test::testHome() + QStringLiteral("/standin.env")); // the new one tells its own address
    test::Standin again;
    w.proxy.setTarget(again.url());
    since.restart();
    ASSERT_TRUE(test::waitUntil([&] { return chrome.pill->label() == u("Synced · live"); }, 10000))
        << chrome.pill->label().toStdString() << " after " << since.elapsed() << " ms\n"
        << test::loggedText().toStdString();
    EXPECT_LE(since.elapsed(), 10000);
    EXPECT_TRUE(chrome.banner().isEmpty());
    EXPECT_TRUE(chrome.pill->isVisible());
}
