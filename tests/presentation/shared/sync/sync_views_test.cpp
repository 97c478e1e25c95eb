#include "core/logging/app_logger.h"
#include "core/secure/in_memory_secure_storage.h"
#include "core/theme/theme_controller.h"
#include "core/secure/secure_local_storage.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_fixture.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/sync/sync_overlay_state.h"
#include "presentation/shared/sync/sync_status_sheet.h"
#include "presentation/shared/sync_progress_overlay.h"
#include "presentation/shared/theme/modal_layer.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

SyncSnapshot phaseOf(SyncPhase phase, SyncErrorKind kind = SyncErrorKind::none, int pending = 0)
{
    SyncSnapshot s;
    s.phase = phase;
    s.errorKind = kind;
    s.pending = pending;
    return s;
}

const QDateTime kSyncNow = QDateTime::fromString(QStringLiteral("2026-05-03T10:00:00Z"), Qt::ISODate);

// A snapshot with every field of the diagnostics set.
SyncSnapshot fullSnapshot()
{
    SyncSnapshot s;
    s.phase = SyncPhase::idle;
    s.live = true;
    s.pending = 3;
    s.held = 1;
    s.lastSyncedAt = kSyncNow.addSecs(-90);
    s.errorKind = SyncErrorKind::server;
    s.lastError = QStringLiteral("HTTP 503");
    s.lastErrorAt = kSyncNow.addSecs(-30);
    s.clockSkew = 125500ms;
    return s;
}

// The overlay around a page in a host of the language, the process-wide status driven by the test.
struct OverlayStage {
    test::PageHost host;
    QWidget *page = new QWidget;
    SyncProgressOverlay *overlay;

    explicit OverlayStage(const char *language = "en", Brightness brightness = Brightness::light)
        : host(QString::fromLatin1(language), QSize(720, 300), brightness)
    {
        SyncEngine::globalStatus().set(SyncSnapshot());
        overlay = new SyncProgressOverlay(page, [] { return nullptr; }, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(overlay);
        host.show();
        test::drainEvents();
    }
    ~OverlayStage() { SyncEngine::globalStatus().set(SyncSnapshot()); }
    void publish(const SyncSnapshot &s)
    {
        SyncEngine::globalStatus().set(s);
        test::drainEvents();
    }
    QString bannerText() const { return overlay->banner()->isVisible() ? overlay->banner()->text() : QString(); }
};

} // namespace

TEST(SyncFlashCounter, CountsOnlyCyclesThatEndCleanWithNothingPending)
{
    struct Case {
        const char *name;
        SyncSnapshot start;
        std::vector<SyncSnapshot> changes;
        int want;
    };
    const Case cases[] = {
        {"one clean cycle", phaseOf(SyncPhase::idle), {phaseOf(SyncPhase::syncing), phaseOf(SyncPhase::idle)}, 1},
        {"two clean cycles",
         phaseOf(SyncPhase::idle),
         {phaseOf(SyncPhase::syncing), phaseOf(SyncPhase::idle), phaseOf(SyncPhase::syncing), phaseOf(SyncPhase::idle)},
         2},
        {"a cycle that leaves changes pending",
         phaseOf(SyncPhase::idle),
         {phaseOf(SyncPhase::syncing), phaseOf(SyncPhase::idle, SyncErrorKind::none, 2)},
         0},
        {"a failed cycle", phaseOf(SyncPhase::idle),
         {phaseOf(SyncPhase::syncing), phaseOf(SyncPhase::error, SyncErrorKind::server)}, 0},
        {"idle again without a cycle", phaseOf(SyncPhase::idle), {phaseOf(SyncPhase::idle), phaseOf(SyncPhase::idle)},
         0},
        {"the remembered phase starts from the current snapshot", phaseOf(SyncPhase::syncing),
         {phaseOf(SyncPhase::idle)}, 1},
        {"progress within a cycle counts once", phaseOf(SyncPhase::idle),
         {phaseOf(SyncPhase::syncing), phaseOf(SyncPhase::syncing), phaseOf(SyncPhase::idle), phaseOf(SyncPhase::idle)},
         1},
    };
    for (const auto &c : cases) {
        SyncFlashCounter counter(c.start);
        for (const auto &s : c.changes)
            counter.onChange(s);
        EXPECT_EQ(counter.count(), c.want) << c.name;
    }
}

TEST(SyncSheetState, SyncNowIsBusyWhileItRunsAndHandsItsFailureToTheHook)
{
    bool release = false;
    bool fail = false;
    int runs = 0;
    std::vector<std::exception_ptr> failures;
    std::shared_ptr<SyncSheetState> state;
    state = std::make_shared<SyncSheetState>(
        [&]() -> QCoro::Task<> {
            ++runs;
            while (!release) {
                auto pause = Clock::system().sleep(5ms);
                co_await std::move(pause);
            }
            if (fail)
                throw std::runtime_error("cycle refused");
        },
        [&](std::exception_ptr e) {
            EXPECT_FALSE(state->busy()); // busy is cleared first
            failures.push_back(e);
        });
    std::vector<bool> busyReports;
    state->onBusyChanged = [&](bool busy) { busyReports.push_back(busy); };

    auto first = SyncSheetState::syncNow(state);
    EXPECT_TRUE(state->busy());
    auto second = SyncSheetState::syncNow(state); // ignored while busy
    test::run(std::move(second));
    release = true;
    test::run(std::move(first));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(busyReports, (std::vector<bool>{true, false}));
    EXPECT_TRUE(failures.empty());

    release = false;
    fail = true;
    auto failing = SyncSheetState::syncNow(state);
    release = true;
    test::run(std::move(failing));
    ASSERT_EQ(failures.size(), 1u);
    try {
        std::rethrow_exception(failures[0]);
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "cycle refused"); // passed on unchanged
    }

    // the sheet closed while the retry ran: the cycle finishes on its own
    release = false;
    fail = false;
    auto orphan = SyncSheetState::syncNow(state);
    state.reset();
    release = true;
    EXPECT_NO_THROW(test::run(std::move(orphan)));

    // without a retry there is nothing to do
    auto none = std::make_shared<SyncSheetState>(SyncSheetState::Retry{}, SyncSheetState::ErrorHook{});
    EXPECT_FALSE(none->canRetry());
    test::run(SyncSheetState::syncNow(none));
    EXPECT_FALSE(none->busy());
}

TEST(SyncDiagnostics, SevenEnglishLinesWithUtcTimes)
{
    EXPECT_EQ(syncDiagnostics(fullSnapshot(), QStringLiteral("broadcast"), kSyncNow),
              u("Orvik sync diagnostics · 2026-05-03T10:00:00.000Z\n"
                "phase: idle\n"
                "live: true (broadcast)\n"
                "pending: 3 · held: 1\n"
                "last synced: 2026-05-03T09:58:30.000Z\n"
                "error: server · HTTP 503 · 2026-05-03T09:59:30.000Z\n"
                "clock skew: +125s"));
    SyncSnapshot bare;
    bare.clockSkew = -61900ms;
    EXPECT_EQ(syncDiagnostics(bare, std::nullopt, kSyncNow),
              u("Orvik sync diagnostics · 2026-05-03T10:00:00.000Z\n"
                "phase: idle\n"
                "live: false\n"
                "pending: 0 · held: 0\n"
                "last synced: —\n"
                "error: none\n"
                "clock skew: -61s"));
    EXPECT_TRUE(syncDiagnostics(SyncSnapshot(), std::nullopt, kSyncNow).endsWith(u("clock skew: unknown")));
}

TEST(SyncProgressOverlay, FlashesOnceAfterEachCleanCycleAndNeverWhenChangesStayPending)
{
    OverlayStage stage;
    EXPECT_EQ(stage.overlay->flashCount(), 0);
    EXPECT_FALSE(stage.overlay->topBar()->shown());
    stage.publish(phaseOf(SyncPhase::syncing));
    EXPECT_TRUE(stage.overlay->showingProgress());
    EXPECT_EQ(stage.overlay->topBar()->accessibleName(), u("Syncing…"));
    stage.publish(phaseOf(SyncPhase::idle, SyncErrorKind::none, 2));
    EXPECT_EQ(stage.overlay->flashCount(), 0);
    stage.publish(phaseOf(SyncPhase::syncing));
    stage.publish(phaseOf(SyncPhase::idle));
    EXPECT_EQ(stage.overlay->flashCount(), 1);
    EXPECT_TRUE(stage.overlay->topBar()->shown());
    EXPECT_DOUBLE_EQ(stage.overlay->topBar()->flashOpacity(), 1.0);
    stage.publish(phaseOf(SyncPhase::idle));
    EXPECT_EQ(stage.overlay->flashCount(), 1);

    // the line is 3 px over the page's top edge and lets every pointer event through
    auto *bar = stage.overlay->topBar();
    EXPECT_EQ(bar->height(), 3);
    EXPECT_EQ(bar->width(), stage.overlay->width());
    EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(stage.overlay->childAt(QPoint(10, 1)), stage.page);
}

TEST(SyncProgressOverlay, TheBannerStandsAboveThePageAndKeepsAFailureWhileACycleRuns)
{
    OverlayStage stage;
    EXPECT_TRUE(stage.bannerText().isEmpty());
    EXPECT_EQ(stage.page->y(), 0);

    stage.publish(phaseOf(SyncPhase::error, SyncErrorKind::server));
    EXPECT_EQ(stage.bannerText(), u("Sync failed — retrying automatically. Tap for details"));
    stage.publish(phaseOf(SyncPhase::syncing, SyncErrorKind::server));
    EXPECT_EQ(stage.bannerText(), u("Sync failed — retrying automatically. Tap for details"));
    // the page starts below the banner, the line right under it
    const QRect banner = stage.overlay->banner()->geometry();
    EXPECT_EQ(banner.top(), 0);
    EXPECT_EQ(stage.page->y(), banner.bottom() + 1);
    EXPECT_EQ(stage.overlay->topBar()->y(), banner.bottom() + 1);
    EXPECT_EQ(stage.overlay->banner()->background(), Theme::mc(&stage.host).alertBg);

    SyncSnapshot skew;
    skew.clockSkew = 119s;
    stage.publish(skew);
    EXPECT_TRUE(stage.bannerText().isEmpty());
    skew.clockSkew = 120s;
    stage.publish(skew);
    EXPECT_TRUE(stage.bannerText().startsWith(u("This device's clock is off by 2 min")));
}

TEST(SyncStatusSheet, ShowsTheFiguresAndCopiesTheDiagnostics)
{
    test::PageHost host(QStringLiteral("en"), QSize(800, 900));
    host.show();
    Observable<SyncSnapshot> status(fullSnapshot());
    auto *sheet = new SyncStatusSheet(status.values(), [] () -> QCoro::Task<> { co_return; },
                                      QStringLiteral("broadcast"), &host);
    sheet->resize(560, 700);
    sheet->show();
    EXPECT_EQ(sheet->headline(), u("1 change refused by the server"));
    const auto figures = sheet->figures();
    ASSERT_EQ(figures.size(), 6);
    EXPECT_EQ(figures[0], std::make_pair(u("Live updates"), u("On — changes from other devices arrive within seconds")));
    EXPECT_EQ(figures[1], std::make_pair(u("Waiting to upload"), u("3 changes pending")));
    EXPECT_EQ(figures[2].first, u("Refused by the server"));
    EXPECT_EQ(figures[3], std::make_pair(u("Device clock"), u("Off by 2 min — fix it in the system clock settings")));
    EXPECT_EQ(figures[4].first, u("Last synced"));
    EXPECT_EQ(figures[5].first, u("Last error"));
    EXPECT_TRUE(figures[5].second.endsWith(u(" · HTTP 503")));
    ASSERT_NE(sheet->syncNowButton(), nullptr);

    // a new status redraws the sheet
    SyncSnapshot calm;
    calm.clockSkew = 119s;
    calm.lastSyncedAt = QDateTime::currentDateTimeUtc().addSecs(-44);
    status.set(calm);
    test::drainEvents();
    EXPECT_EQ(sheet->headline(), u("Up to date"));
    EXPECT_EQ(sheet->explanation(), u("Synced just now"));
    const auto calmFigures = sheet->figures();
    ASSERT_EQ(calmFigures.size(), 4);
    EXPECT_EQ(calmFigures[1].second, u("Nothing"));
    EXPECT_EQ(calmFigures[2].second, u("In step with the server"));

    sheet->copyButton()->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(u("Orvik sync diagnostics · ")));
    EXPECT_TRUE(copied.contains(u("\nlive: false (broadcast)\n")));
    auto *notice = host.window()->findChild<AppNotice *>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), u("Copied to clipboard"));
}

TEST(SyncStatusSheet, WithoutAnEngineItShowsTheGlobalStatusAndOnlyCopyDetails)
{
    sl().reset();
    test::PageHost host(QStringLiteral("fa"), QSize(800, 900));
    host.show();
    SyncEngine::globalStatus().set(phaseOf(SyncPhase::offline, SyncErrorKind::network, 2));
    auto opening = showSyncStatusSheet(&host);
    SyncStatusSheet *sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget *w : host.findChildren<QWidget *>(QStringLiteral("syncStatusSheet")))
            sheet = dynamic_cast<SyncStatusSheet *>(w);
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->syncNowButton(), nullptr);
    EXPECT_EQ(sheet->copyButton()->text(), u("کپی جزئیات"));
    EXPECT_EQ(sheet->headline(), u("آفلاین"));
    EXPECT_LE(sheet->parentWidget()->parentWidget()->width(), SyncStatusSheet::kMaxWidth);
    sheet->copyButton()->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(u("\nlive: false\n")));
    ModalLayer::of(&host).close(ModalLayer::of(&host).top());
    test::run(std::move(opening));
    SyncEngine::globalStatus().set(SyncSnapshot());
}

// The stand-in goes away with two changes queued: the cycle they set off fails offline and the banner says
// where the changes are.
TEST(SyncProgressOverlay, AgainstAStoppedStandinTheOfflineBannerCountsTheQueuedChanges)
{
    test::SyncWorld w;
    // straight to the stand-in, so that stopping it leaves nothing answering
    SupabaseConfig config;
    config.url = w.standin.url();
    config.anonKey = w.standin.anonKey();
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    auto direct = std::make_shared<SupabaseClient>(config);
    test::run(direct->auth().signInWithPassword(QStringLiteral("owner@members.orvik.local"),
                                                w.standin.demoPassword(QStringLiteral("owner"))));
    SyncEngine::Options options;
    options.client = [direct]() -> SupabaseClient & { return *direct; };
    auto engine = w.engine(options);
    test::run(engine->start());
    w.standin.stop();
    for (const char *id : {"pr-1", "pr-2"})
        test::run(engine->enqueueUpsert(QStringLiteral("providers"), QString::fromLatin1(id),
                                        json::Object{{QStringLiteral("id"), QString::fromLatin1(id)},
                                                     {QStringLiteral("clinic_id"), w.clinicId},
                                                     {QStringLiteral("name"), QStringLiteral("Dr. Kian")}}));
    test::run(engine->syncNow());
    ASSERT_TRUE(test::waitUntil([] {
        const auto &s = SyncEngine::globalStatus().value();
        return s.phase == SyncPhase::offline && s.pending == 2;
    }, 15000)) << syncPhaseName(SyncEngine::globalStatus().value().phase).toStdString() << " "
               << syncErrorKindName(SyncEngine::globalStatus().value().errorKind).toStdString() << " "
               << SyncEngine::globalStatus().value().pending;
    for (const char *language : {"en", "fa"}) {
        test::PageHost host(QString::fromLatin1(language), QSize(720, 300));
        auto *overlay = new SyncProgressOverlay(new QWidget, [] { return nullptr; }, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(overlay);
        host.show();
        test::drainEvents();
        EXPECT_EQ(overlay->banner()->text(),
                  u(language[0] == 'e'
                        ? "Offline — 2 changes saved on this device, uploads when you are back online"
                        : "آفلاین؛ ۲ تغییر روی این دستگاه ذخیره شده و پس از اتصال ارسال می\u200Cشود"));
    }
    test::stopEngine(*engine);
}

TEST(SyncViews, RenderEveryBannerKindAndTheSheetInBothLanguagesAndBrightnesses)
{
    sl().reset();
    SyncSnapshot held = phaseOf(SyncPhase::error, SyncErrorKind::server);
    held.held = 3;
    SyncSnapshot skew;
    skew.clockSkew = 165s;
    const std::pair<const char *, SyncSnapshot> kinds[] = {
        {"auth", phaseOf(SyncPhase::error, SyncErrorKind::auth)},
        {"held", held},
        {"failed", phaseOf(SyncPhase::error, SyncErrorKind::server)},
        {"offline", phaseOf(SyncPhase::offline, SyncErrorKind::network)},
        {"offline-pending", phaseOf(SyncPhase::offline, SyncErrorKind::network, 2)},
        {"clock", skew},
    };
    for (const char *language : {"en", "fa"}) {
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            const QString look = QString::fromLatin1(language) +
                                 QString::fromLatin1(brightness == Brightness::dark ? "-dark" : "-light");
            {
                OverlayStage stage(language, brightness);
                for (const auto &[name, snapshot] : kinds) {
                    stage.publish(snapshot);
                    ASSERT_TRUE(stage.overlay->banner()->isVisible()) << name;
                    EXPECT_EQ(stage.overlay->banner()->layoutDirection(),
                              language[0] == 'f' ? Qt::RightToLeft : Qt::LeftToRight);
                    test::renderToPng(&stage.host,
                                      QStringLiteral("sync-banner-%1-%2").arg(QString::fromLatin1(name), look),
                                      QSize(720, 300));
                }
            }
            test::PageHost host(QString::fromLatin1(language), QSize(900, 860), brightness);
            host.show();
            SyncEngine::globalStatus().set(fullSnapshot());
            auto opening = showSyncStatusSheet(&host);
            test::drainEvents();
            test::renderToPng(&host, QStringLiteral("sync-status-sheet-") + look, QSize(900, 860));
            ModalLayer::of(&host).close(ModalLayer::of(&host).top());
            test::run(std::move(opening));
            SyncEngine::globalStatus().set(SyncSnapshot());
        }
    }
}

// With a registered engine the sheet shows its status, offers "Sync now" and names its transport: the
// table-change one for a lab seat, broadcast otherwise.
TEST(SyncStatusSheet, WithAnEngineItOffersSyncNowAndNamesTheTransport)
{
    SyncEngine::resetProvidersForTests();
    SupabaseConfig config;
    config.url = QStringLiteral("http://127.0.0.1:9");
    config.anonKey = QStringLiteral("anon");
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    auto client = std::make_shared<SupabaseClient>(config);
    SyncEngine::Options options;
    options.client = [client]() -> SupabaseClient & { return *client; };
    auto engine = std::make_shared<SyncEngine>(test::SyncWorld::openDatabase(QStringLiteral("sheet.db")), options);
    // a table to pull, so that a cycle asks the server (which is not there)
    test::RecordingHandler patients;
    engine->registerHandler(patients.make(QStringLiteral("patients")));
    sl().setAllowReassignment(true);
    sl().registerSingleton<SyncEngine>(engine);

    test::PageHost host(QStringLiteral("en"), QSize(800, 900));
    host.show();
    auto openSheet = [&]() -> SyncStatusSheet * {
        SyncStatusSheet *found = nullptr;
        test::waitUntil([&] {
            for (QWidget *w : host.findChildren<QWidget *>(QStringLiteral("syncStatusSheet")))
                if (auto *s = dynamic_cast<SyncStatusSheet *>(w); s && s->isVisible())
                    found = s;
            return found != nullptr;
        });
        return found;
    };
    for (const bool lab : {false, true}) {
        SyncEngine::labSeatProvider = [lab] { return lab; };
        auto opening = showSyncStatusSheet(&host);
        SyncStatusSheet *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->syncNowButton(), nullptr);
        EXPECT_EQ(sheet->syncNowButton()->text(), u("Sync now"));
        sheet->copyButton()->click();
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(lab ? u("(postgresChanges)") : u("(broadcast)")));
        if (!lab) {
            // a cycle that cannot reach the server: the sheet says so through the status, and the failure
            // reaches the error hook (the log)
            sheet->syncNowButton()->click();
            EXPECT_TRUE(test::waitUntil([&] { return !sheet->state().busy(); }, 15000));
            EXPECT_TRUE(sheet->syncNowButton()->isEnabled());
            EXPECT_EQ(sheet->headline(), u("Offline"));
            EXPECT_TRUE(sheet->explanation().startsWith(u("No connection.")));
            bool hasError = false;
            for (const auto &[label, value] : sheet->figures())
                hasError = hasError || label == u("Last error");
            EXPECT_TRUE(hasError);
            EXPECT_TRUE(test::waitUntil([] {
                return AppLogger::recentLines().join(QLatin1Char('\n')).contains(u("Sync now failed (network)"));
            }));
        }
        ModalLayer::of(&host).close(ModalLayer::of(&host).top());
        test::run(std::move(opening));
    }
    test::waitUntil([&] { return !engine->isCycleRunning(); }, 15000);
    SyncEngine::resetProvidersForTests();
}

// The first change saved offline brings the banner: its place opens over 200 ms and moves the page with it. A
// click sent 0, 100 and 300 ms after that save lands on the control that was under the pointer when it was sent,
// or on nothing while the page moves, never on the row above it.
TEST(SyncProgressOverlay, AClickDuringTheBannersArrivalLandsOnWhatWasAimedAtOrOnNothing)
{
    ThemeController::setAnimationFactor(1.0);
    for (const int delay : {0, 100, 300}) {
        SCOPED_TRACE(delay);
        SyncEngine::globalStatus().set(SyncSnapshot());
        test::PageHost host(QStringLiteral("en"), QSize(720, 480));
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QList<QPushButton *> rows;
        std::vector<int> clicks(8, 0);
        for (int i = 0; i < 8; ++i) {
            auto *row = new QPushButton(QStringLiteral("Row %1").arg(i), page);
            row->setFixedHeight(36);
            QObject::connect(row, &QPushButton::clicked, [&clicks, i] { ++clicks[i]; });
            rows << row;
            column->addWidget(row);
        }
        column->addStretch(1);
        auto *overlay = new SyncProgressOverlay(page, [] { return nullptr; }, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(overlay);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        test::drainEvents();
        const QPoint pointer = rows[4]->mapTo(&host, rows[4]->rect().center());
        ASSERT_EQ(host.childAt(pointer), rows[4]);

        // the save: one change waits, the server cannot be reached
        QWidget *aimed = host.childAt(pointer);
        SyncEngine::globalStatus().set(phaseOf(SyncPhase::offline, SyncErrorKind::network, 1));
        if (delay > 0) {
            test::waitUntil([] { return false; }, delay);
            aimed = host.childAt(pointer); // what the user sees under the pointer now
        }
        const int aimedRow = static_cast<int>(rows.indexOf(qobject_cast<QPushButton *>(aimed)));
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier, pointer);
        test::drainEvents();
        int landed = -1;
        for (int i = 0; i < 8; ++i)
            if (clicks[i] > 0)
                landed = i;
        EXPECT_TRUE(landed == -1 || landed == aimedRow) << "landed on row " << landed << ", aimed at " << aimedRow;
        EXPECT_NE(landed, aimedRow - 1) << "never the row above";
        EXPECT_EQ(std::count_if(clicks.begin(), clicks.end(), [](int n) { return n > 0; }), landed < 0 ? 0 : 1);
        if (delay == 300) {
            EXPECT_FALSE(overlay->moving());
            EXPECT_EQ(landed, aimedRow) << "once the banner stands, a click reaches what is under the pointer";
            EXPECT_EQ(overlay->bannerSlot()->height(), overlay->banner()->height());
        }
        if (delay == 100) {
            EXPECT_TRUE(overlay->moving());
        }
        test::waitUntil([&] { return !overlay->moving(); }, 1000);
        SyncEngine::globalStatus().set(SyncSnapshot());
    }
    ThemeController::setAnimationFactor(0);
}

// A banner already showing that grows by a line (its text changed) slides too: the page never jumps under a press.
TEST(SyncProgressOverlay, TheBannersPlaceFollowsItsHeightAndClosesWhenItGoes)
{
    OverlayStage stage;
    stage.publish(phaseOf(SyncPhase::offline, SyncErrorKind::network));
    const int oneLine = stage.overlay->bannerSlot()->height();
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(stage.page->y(), oneLine);
    stage.host.resize(300, 300); // the text takes two lines
    test::drainEvents();
    EXPECT_GT(stage.overlay->bannerSlot()->height(), oneLine);
    EXPECT_EQ(stage.page->y(), stage.overlay->bannerSlot()->height());
    stage.publish(SyncSnapshot());
    EXPECT_EQ(stage.overlay->bannerSlot()->height(), 0);
    EXPECT_EQ(stage.page->y(), 0);
    EXPECT_FALSE(stage.overlay->banner()->isVisible());
}
