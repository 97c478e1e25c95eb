#include "core/async/fire_and_forget.h"
#include "presentation/shared/force_update_page.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/update/app_update_tile.h"
#include "presentation/shared/update/update_auto_prompt.h"
#include "presentation/shared/update/update_auto_prompt_state.h"
#include "presentation/shared/update/update_flow.h"
#include "support/page_world.h"
#include "update_world_fixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

UpdateAvailableDialog *openUpdateDialog(QWidget *window)
{
    UpdateAvailableDialog *found = nullptr;
    test::waitUntil(
        [&] {
            found = dynamic_cast<UpdateAvailableDialog *>(ModalLayer::of(window).top());
            return found != nullptr;
        },
        5000);
    return found;
}

QString updateNoticeText(QWidget *window)
{
    AppNotice *notice = AppNotice::current(window);
    return notice ? notice->message() : QString();
}

// The dialog for the published manifest, opened on a shown host.
UpdateAvailableDialog *showDialogFor(test::UpdateWorld &w, QWidget &host)
{
    EXPECT_EQ(w.check(), UpdateCheckOutcome::available);
    fireAndForget(showUpdateAvailableDialog(&host, *w.service->manifest()), QStringLiteral("Test"),
                  QStringLiteral("dialog"));
    return openUpdateDialog(&host);
}

// The setup program's head and its first bytes, the connection held for the rest.
test::HttpsLoopback::Answer heldDownload(const QByteArray &whole, int firstBytes)
{
    return {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + QByteArray::number(whole.size()) + "\r\n\r\n"
                + whole.left(firstBytes),
            true};
}

} // namespace

TEST(UpdateDialog, LaterIsAbsentWhileTheDownloadRunsAndBackWhenItFails)
{
    struct Case {
        const char *what;
        std::function<void(test::UpdateWorld &)> serve;
        bool held; // the download stays open until the test sends the rest
    };
    const Case cases[] = {
        {"digest mismatch",
         [](test::UpdateWorld &w) {
             w.publish(QStringLiteral("2.4.1"), QStringLiteral("0.0.0"), test::sha256Hex("not these bytes"));
             w.setupAnswer = heldDownload(test::UpdateWorld::kSetup, 10);
         },
         true},
        {"network failure",
         [](test::UpdateWorld &w) {
             w.publish(QStringLiteral("2.4.1"));
             w.setupAnswer = test::HttpsLoopback::answer(503, {});
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::UpdateWorld w;
        c.serve(w);
        test::PageHost host(QStringLiteral("en"), QSize(900, 700));
        host.show();
        UpdateAvailableDialog *dialog = showDialogFor(w, host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->laterButton()->isVisible());
        UpdateFlow *flow = dialog->flow();
        EXPECT_EQ(flow->updateButton()->text(), QStringLiteral("Update now"));
        flow->updateButton()->click();
        EXPECT_TRUE(dialog->busy());
        EXPECT_FALSE(dialog->laterButton()->isVisible());
        if (c.held) {
            ASSERT_TRUE(test::waitUntil([&] { return flow->progressBar()->maximum() > 0; }, 5000));
            // 10 of 26 bytes, and the line of the download
            EXPECT_EQ(flow->progressBar()->value(), 10 * 1000 / test::UpdateWorld::kSetup.size());
            EXPECT_EQ(flow->progressText(), QStringLiteral("Downloading the update…"));
            // neither Escape nor a tap on the barrier leaves the dialog while it runs
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTest::mouseClick(&ModalLayer::of(&host), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_EQ(ModalLayer::of(&host).top(), dialog);
            w.server.sendMore(test::UpdateWorld::kSetup.mid(10), true);
        }
        ASSERT_TRUE(test::waitUntil([&] { return flow->state()->phase() == UpdateFlowPhase::failed; }, 10000));
        EXPECT_FALSE(dialog->busy());
        EXPECT_TRUE(dialog->laterButton()->isVisible());
        EXPECT_EQ(flow->failureText(),
                  QStringLiteral("The update couldn't be installed. Try again, or download it manually."));
        EXPECT_TRUE(flow->tryAgainButton()->isVisible());
        EXPECT_EQ(flow->tryAgainButton()->text(), QStringLiteral("Try again"));
        EXPECT_EQ(flow->manualButton()->text(), QStringLiteral("Download manually"));
        EXPECT_TRUE(w.launcher->starts.isEmpty());

        flow->manualButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return !w.browser->opened.isEmpty(); }, 3000));
        EXPECT_EQ(w.browser->opened.first(), QUrl(QStringLiteral("https://orvik.example/en/download")));
        EXPECT_EQ(flow->state()->phase(), UpdateFlowPhase::failed);
        QTest::mouseClick(&ModalLayer::of(&host), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(ModalLayer::of(&host).top(), dialog); // the barrier never closes it
    }
}

TEST(UpdateDialog, AGoodDownloadStartsTheSetupAndLaterSnoozesTheVersion)
{
    {
        test::UpdateWorld w;
        w.publish(QStringLiteral("2.4.1"));
        test::PageHost host(QStringLiteral("en"), QSize(900, 700));
        host.show();
        UpdateAvailableDialog *dialog = showDialogFor(w, host);
        ASSERT_NE(dialog, nullptr);
        dialog->flow()->updateButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return !w.exit->codes.isEmpty(); }, 10000));
        ASSERT_EQ(w.launcher->starts.size(), 1);
        EXPECT_TRUE(w.launcher->starts[0].program.endsWith(QStringLiteral("orvik-update-setup.exe")));
        EXPECT_EQ(w.exit->codes, (QList<int>{0}));
        // where the application did not end, the success closes the dialog
        EXPECT_TRUE(test::waitUntil([&] { return ModalLayer::of(&host).depth() == 0; }, 3000));
    }
    {
        test::UpdateWorld w;
        w.publish(QStringLiteral("2.4.1"));
        test::PageHost host(QStringLiteral("en"), QSize(900, 700));
        host.show();
        UpdateAvailableDialog *dialog = showDialogFor(w, host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->versionText(), QStringLiteral("Version \u20682.4.1\u2069 is ready — you have \u20682.4.0\u2069."));
        dialog->laterButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return w.prefs->containsKey(UpdateService::kSnoozeAtKey); }, 3000));
        EXPECT_EQ(w.prefs->getString(UpdateService::kSnoozeVersionKey), QStringLiteral("2.4.1"));
        EXPECT_EQ(w.prefs->getInt(UpdateService::kSnoozeAtKey), w.clock.now().toMSecsSinceEpoch());
        EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    }
}

TEST(UpdateAutoPrompt, OpensOnceARunAndNotForASnoozeYoungerThan72Hours)
{
    struct Case {
        const char *what;
        QString published;
        std::chrono::seconds snoozeAge;
        bool opens;
    };
    const Case cases[] = {
        {"snoozed 71 h ago", QStringLiteral("2.4.1"), 71h, false},
        {"a newer version than the snoozed one", QStringLiteral("2.4.2"), 71h, true},
        {"72 h after the snooze", QStringLiteral("2.4.1"), 72h, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::UpdateWorld w;
        w.snoozedAgo(QStringLiteral("2.4.1"), c.snoozeAge);
        w.publish(c.published);
        ASSERT_EQ(w.check(), UpdateCheckOutcome::available);
        w.restart(); // the next start, with the stored manifest
        QList<QString> offered;
        UpdateAutoPromptState prompt(w.service, [] { return true; });
        QObject::connect(&prompt, &UpdateAutoPromptState::offer,
                         [&](const UpdateManifest &m) { offered << m.version; });
        prompt.shown();
        test::drainEvents();
        EXPECT_EQ(offered, c.opens ? QList<QString>{c.published} : QList<QString>{});
    }
}

TEST(UpdateAutoPrompt, WaitsForAManifestAndTheScreenAndNeverOffersARequiredUpdate)
{
    test::UpdateWorld w;
    bool onScreen = false;
    QList<QString> offered;
    auto prompt = std::make_unique<UpdateAutoPromptState>(w.service, [&] { return onScreen; });
    QObject::connect(prompt.get(), &UpdateAutoPromptState::offer, [&](const UpdateManifest &m) { offered << m.version; });
    prompt->shown();
    test::drainEvents();
    EXPECT_TRUE(offered.isEmpty()); // no manifest yet

    w.publish(QStringLiteral("2.4.1"));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::available);
    test::drainEvents();
    EXPECT_TRUE(offered.isEmpty()); // off screen: asked nothing, so the run's prompt is still there
    onScreen = true;
    w.publish(QStringLiteral("2.4.2"));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::available);
    test::drainEvents();
    EXPECT_EQ(offered, QList<QString>{QStringLiteral("2.4.2")});

    // a second home page and a newer manifest of the same run stay silent
    UpdateAutoPromptState again(w.service, [] { return true; });
    QObject::connect(&again, &UpdateAutoPromptState::offer, [&](const UpdateManifest &m) { offered << m.version; });
    again.shown();
    w.publish(QStringLiteral("2.4.3"));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::available);
    test::drainEvents();
    EXPECT_EQ(offered.size(), 1);

    w.publish(QStringLiteral("2.5.0"), QStringLiteral("2.5.0"));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::required);
    w.restart(); // a new run, offline with the stored manifest
    UpdateAutoPromptState forced(w.service, [] { return true; });
    QObject::connect(&forced, &UpdateAutoPromptState::offer, [&](const UpdateManifest &m) { offered << m.version; });
    forced.shown();
    test::drainEvents();
    EXPECT_EQ(offered.size(), 1); // the forced page takes a required update
}

TEST(UpdateAutoPrompt, TheWrapperShowsThePageAndOpensTheDialogOnItsWindow)
{
    test::UpdateWorld w;
    w.publish(QStringLiteral("2.4.1"));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::available);
    test::PageHost host(QStringLiteral("en"), QSize(900, 700));
    auto *layout = new QVBoxLayout(&host);
    auto *page = new QLabel(QStringLiteral("home"), &host);
    auto *wrapper = new UpdateAutoPrompt(page, &host);
    layout->addWidget(wrapper);
    EXPECT_EQ(wrapper->page(), page);
    host.show();
    UpdateAvailableDialog *dialog = openUpdateDialog(&host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(page->isVisible());
    ModalLayer::of(&host).close(dialog);
    wrapper->hide();
    wrapper->show();
    test::drainEvents();
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0); // once a run, however the dialog closed
}

TEST(AppUpdateTile, AFoundUpdateOpensTheDialogUnlessRequiredOrWithoutManifest)
{
    using R = UpdateCheckReaction;
    struct Case {
        UpdateCheckOutcome outcome;
        UpdateStatus status;
        bool manifest;
        R reaction;
    };
    const Case cases[] = {
        {UpdateCheckOutcome::upToDate, UpdateStatus::none, true, R::upToDateNotice},
        {UpdateCheckOutcome::failed, UpdateStatus::available, true, R::failedNotice},
        {UpdateCheckOutcome::available, UpdateStatus::available, true, R::openDialog},
        {UpdateCheckOutcome::available, UpdateStatus::available, false, R::none},
        {UpdateCheckOutcome::required, UpdateStatus::required, true, R::none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(updateCheckReaction(c.outcome, c.status, c.manifest), c.reaction) << static_cast<int>(c.outcome);
}

TEST(AppUpdateTile, ShowsTheVersionAndReportsACheckByHand)
{
    test::UpdateWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(600, 300));
    auto *layout = new QVBoxLayout(&host);
    auto *tile = new AppUpdateTile(w.service, &host);
    layout->addWidget(tile);
    EXPECT_EQ(tile->versionText(), QStringLiteral("—"));
    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return tile->versionText() == QStringLiteral("v2.4.0"); }, 3000));

    tile->checkButton()->click();
    EXPECT_TRUE(tile->checking());
    EXPECT_FALSE(tile->checkButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !tile->checking(); }, 5000));
    EXPECT_TRUE(tile->checkButton()->isEnabled());
    EXPECT_EQ(updateNoticeText(&host), QStringLiteral("You're on the latest version."));

    w.failManifest = true;
    tile->checkButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !tile->checking(); }, 5000));
    EXPECT_EQ(updateNoticeText(&host), QStringLiteral("Couldn't check for updates. Check your connection and try again."));

    // an update already offered this run and snoozed still opens when checked by hand
    w.failManifest = false;
    w.publish(QStringLiteral("2.4.1"));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::available);
    ASSERT_TRUE(w.service->takeAutoPrompt());
    test::run(w.service->snooze());
    tile->checkButton()->click();
    UpdateAvailableDialog *dialog = openUpdateDialog(&host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->versionText(), QStringLiteral("Version \u20682.4.1\u2069 is ready — you have \u20682.4.0\u2069."));
}

TEST(ForceUpdatePage, OffersTheUpdateAndCheckAgainAndNothingElse)
{
    test::UpdateWorld w;
    w.publish(QStringLiteral("2.5.0"), QStringLiteral("2.5.0"), test::sha256Hex("x"), QStringLiteral("Faster charts."));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::required);
    test::PageHost host(QStringLiteral("en"), QSize(900, 800));
    auto *layout = new QVBoxLayout(&host);
    auto *page = new ForceUpdatePage(&host, w.service);
    layout->addWidget(page);
    host.show();
    EXPECT_EQ(page->titleText(), QStringLiteral("Update required"));
    EXPECT_EQ(page->bodyText(), QStringLiteral("This version of the app is no longer supported. Update now to keep "
                                               "working — your clinic's data stays safely on this device."));
    EXPECT_EQ(page->versionText(), QStringLiteral("Version \u20682.5.0\u2069 is ready — you have \u20682.4.0\u2069."));
    EXPECT_EQ(page->notesText(), QStringLiteral("Faster charts."));
    ASSERT_NE(page->flow(), nullptr);
    QStringList buttons;
    // no back button, no sign-out, no "Later": every control the page shows
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(page))
            buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Update now"), QStringLiteral("Check again")}));

    // "Check again" is disabled while it runs; the outcome itself is not shown
    page->checkAgainButton()->click();
    EXPECT_FALSE(page->checkAgainButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !page->checking(); }, 5000));
    EXPECT_TRUE(page->checkAgainButton()->isEnabled());
    EXPECT_TRUE(updateNoticeText(&host).isEmpty());

    // a digest that does not match shows the failure line on the page as in the dialog
    page->flow()->updateButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->flow()->state()->phase() == UpdateFlowPhase::failed; }, 10000));
    EXPECT_EQ(page->flow()->failureText(),
              QStringLiteral("The update couldn't be installed. Try again, or download it manually."));

    // a newer manifest redraws the card with its version
    w.publish(QStringLiteral("2.5.1"), QStringLiteral("2.5.0"));
    ASSERT_EQ(w.check(), UpdateCheckOutcome::required);
    EXPECT_EQ(page->versionText(), QStringLiteral("Version \u20682.5.1\u2069 is ready — you have \u20682.4.0\u2069."));
    EXPECT_EQ(page->flow()->state()->phase(), UpdateFlowPhase::idle);
}
