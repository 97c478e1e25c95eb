#include "core/theme/rudodaza_colors.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/sync/sync_status_rules.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

const AppLocalizations &syncEn()
{
    static const auto l = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    return *l;
}

const AppLocalizations &syncFa()
{
    static const auto l = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    return *l;
}

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

SyncSnapshot snapshotOf(SyncPhase phase, SyncErrorKind kind, int held = 0, int pending = 0)
{
    SyncSnapshot s;
    s.phase = phase;
    s.errorKind = kind;
    s.held = held;
    s.pending = pending;
    return s;
}

} // namespace

TEST(SyncStatusRules, HeadlineTakesTheFirstRuleThatHolds)
{
    struct Case {
        const char *name;
        const char *kind;
        bool hasLastSync;
        int held;
        int pending;
        const char *phase;
        SyncHeadline want;
    };
    const Case cases[] = {
        {"running cycle after a failure", "server", true, 3, 5, "syncing", SyncHeadline::syncing},
        {"auth wins over held", "auth", true, 3, 0, "error", SyncHeadline::authFailed},
        {"held with a server error", "server", true, 3, 0, "error", SyncHeadline::held},
        {"phase error alone", "none", true, 0, 2, "error", SyncHeadline::failed},
        {"unknown error while idle", "unknown", true, 0, 0, "idle", SyncHeadline::failed},
        {"offline phase", "none", true, 0, 4, "offline", SyncHeadline::offline},
        {"network error while idle", "network", false, 0, 0, "idle", SyncHeadline::offline},
        {"pending wins over a last sync", "none", true, 0, 1, "idle", SyncHeadline::pendingUpload},
        {"clean with a last sync", "none", true, 0, 0, "idle", SyncHeadline::upToDate},
        {"never synced", "none", false, 0, 0, "idle", SyncHeadline::notYetSynced},
    };
    for (const auto &c : cases)
        EXPECT_EQ(syncHeadlineFor(u(c.kind), c.hasLastSync, c.held, c.pending, u(c.phase)), c.want) << c.name;
}

TEST(SyncStatusRules, BannerIgnoresRunningCyclesAndPendingCounts)
{
    struct Case {
        const char *name;
        std::optional<std::chrono::milliseconds> skew;
        const char *kind;
        int held;
        const char *phase;
        std::optional<SyncBannerKind> want;
    };
    const Case cases[] = {
        {"auth wins over held", std::nullopt, "auth", 3, "error", SyncBannerKind::authFailed},
        {"held with a server error", std::nullopt, "server", 3, "error", SyncBannerKind::held},
        {"failure kept while a cycle runs", std::nullopt, "server", 0, "syncing", SyncBannerKind::failed},
        {"unknown error", std::nullopt, "unknown", 0, "error", SyncBannerKind::failed},
        {"phase error without a kind", std::nullopt, "none", 0, "error", std::nullopt},
        {"offline phase", std::nullopt, "none", 0, "offline", SyncBannerKind::offline},
        {"network error while syncing", std::nullopt, "network", 0, "syncing", SyncBannerKind::offline},
        {"skew of exactly 2 min", 120s, "none", 0, "idle", SyncBannerKind::clockSkew},
        {"skew of 2 min behind", -120s, "none", 0, "idle", SyncBannerKind::clockSkew},
        {"skew of 1 min 59 s", 119s, "none", 0, "idle", std::nullopt},
        {"offline wins over skew", 600s, "network", 0, "offline", SyncBannerKind::offline},
        {"clean", std::nullopt, "none", 0, "idle", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(syncBannerFor(c.skew, u(c.kind), c.held, u(c.phase)), c.want) << c.name;
}

TEST(SyncStatusRules, SnapshotFormsAgreeWithTheNamedForms)
{
    const auto s = snapshotOf(SyncPhase::syncing, SyncErrorKind::server);
    EXPECT_EQ(syncHeadlineFor(s), SyncHeadline::syncing);
    EXPECT_EQ(syncBannerFor(s), SyncBannerKind::failed);
    EXPECT_EQ(syncBannerText(syncEn(), *syncBannerFor(s), s),
              u("Sync failed — retrying automatically. Tap for details"));
}

TEST(SyncStatusRules, AgeTruncatesToWholeUnits)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-03T10:00:00Z"), Qt::ISODate);
    struct Case {
        const char *name;
        qint64 secondsAgo;
        SyncAge want;
    };
    const Case cases[] = {
        {"in the future", -30, {SyncAgeUnit::justNow, 0}},
        {"44 s", 44, {SyncAgeUnit::justNow, 0}},
        {"45 s", 45, {SyncAgeUnit::minutes, 1}},
        {"1 min 59 s", 119, {SyncAgeUnit::minutes, 1}},
        {"59 min 59 s", 3599, {SyncAgeUnit::minutes, 59}},
        {"1 h", 3600, {SyncAgeUnit::hours, 1}},
        {"23 h 59 min", 23 * 3600 + 59 * 60, {SyncAgeUnit::hours, 23}},
        {"24 h", 24 * 3600, {SyncAgeUnit::days, 1}},
        {"3 d 5 h", 77 * 3600, {SyncAgeUnit::days, 3}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(syncAge(now.addSecs(-c.secondsAgo), now), c.want) << c.name;
    EXPECT_EQ(syncAge(std::nullopt, now), (SyncAge{SyncAgeUnit::never, 0}));
}

TEST(SyncStatusRules, AgeLabelsInBothLanguages)
{
    struct Case {
        SyncAge age;
        const char *en;
        const char *fa;
    };
    const Case cases[] = {
        {{SyncAgeUnit::never, 0}, "Not synced yet", "هنوز همگام نشده"},
        {{SyncAgeUnit::justNow, 0}, "Synced just now", "هم\u200Cاکنون همگام شد"},
        {{SyncAgeUnit::minutes, 1}, "Synced 1 min ago", "۱ دقیقه پیش همگام شد"},
        {{SyncAgeUnit::hours, 23}, "Synced 23 h ago", "۲۳ ساعت پیش همگام شد"},
        {{SyncAgeUnit::days, 1}, "Synced 1 d ago", "۱ روز پیش همگام شد"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(syncAgeLabel(syncEn(), c.age), u(c.en));
        EXPECT_EQ(syncAgeLabel(syncFa(), c.age), u(c.fa));
    }
}

TEST(SyncStatusRules, HeadlineAndRailLabelsCarryTheirCounts)
{
    auto pending = [](int n) {
        auto s = snapshotOf(SyncPhase::idle, SyncErrorKind::none, 0, n);
        return s;
    };
    auto held = [](int n) { return snapshotOf(SyncPhase::error, SyncErrorKind::server, n); };
    auto upToDate = [](bool live) {
        auto s = snapshotOf(SyncPhase::idle, SyncErrorKind::none);
        s.live = live;
        return s;
    };
    struct Case {
        SyncHeadline headline;
        SyncSnapshot snapshot;
        const char *labelEn;
        const char *labelFa;
        const char *railEn;
        const char *railFa;
    };
    const Case cases[] = {
        {SyncHeadline::syncing, snapshotOf(SyncPhase::syncing, SyncErrorKind::none), "Syncing…",
         "در حال همگام\u200Cسازی…", "Syncing…", "در حال همگام\u200Cسازی…"},
        {SyncHeadline::upToDate, upToDate(true), "Up to date", "به\u200Cروز است", "Synced · live",
         "همگام\u200Cسازی زنده"},
        {SyncHeadline::upToDate, upToDate(false), "Up to date", "به\u200Cروز است", "Synced · refreshing",
         "همگام؛ به\u200Cروزرسانی دوره\u200Cای"},
        {SyncHeadline::pendingUpload, pending(1), "1 change pending", "۱ تغییر در انتظار همگام\u200Cسازی",
         "1 change waiting", "۱ تغییر در انتظار"},
        {SyncHeadline::pendingUpload, pending(1200), "1,200 changes pending",
         "۱٬۲۰۰ تغییر در انتظار همگام\u200Cسازی", "1,200 changes waiting", "۱٬۲۰۰ تغییر در انتظار"},
        {SyncHeadline::failed, held(0), "Sync failed", "همگام\u200Cسازی ناموفق بود", "Sync failed",
         "همگام\u200Cسازی ناموفق"},
        {SyncHeadline::authFailed, held(0), "Signed out on the server", "نشست شما در سرور منقضی شده",
         "Signed out on the server", "نشست شما در سرور منقضی شده"},
        {SyncHeadline::held, held(1), "1 change refused by the server", "۱ تغییر توسط سرور رد شد",
         "1 change refused", "۱ تغییر رد شد"},
        {SyncHeadline::held, held(3), "3 changes refused by the server", "۳ تغییر توسط سرور رد شد",
         "3 changes refused", "۳ تغییر رد شد"},
        {SyncHeadline::offline, pending(0), "Offline", "آفلاین", "Offline", "آفلاین"},
        {SyncHeadline::notYetSynced, pending(0), "Not synced yet", "هنوز همگام نشده", "Not synced yet",
         "هنوز همگام نشده"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(syncHeadlineLabel(syncEn(), c.headline, c.snapshot), u(c.labelEn));
        EXPECT_EQ(syncHeadlineLabel(syncFa(), c.headline, c.snapshot), u(c.labelFa));
        EXPECT_EQ(syncRailLabel(syncEn(), c.headline, c.snapshot), u(c.railEn));
        EXPECT_EQ(syncRailLabel(syncFa(), c.headline, c.snapshot), u(c.railFa));
    }
}

TEST(SyncStatusRules, BannerTextsOfEveryKind)
{
    auto offline = [](int pending) { return snapshotOf(SyncPhase::offline, SyncErrorKind::network, 0, pending); };
    auto skewed = [](std::chrono::milliseconds skew) {
        auto s = snapshotOf(SyncPhase::idle, SyncErrorKind::none);
        s.clockSkew = skew;
        return s;
    };
    struct Case {
        SyncBannerKind kind;
        SyncSnapshot snapshot;
        const char *en;
        const char *fa;
    };
    const Case cases[] = {
        {SyncBannerKind::authFailed, snapshotOf(SyncPhase::error, SyncErrorKind::auth),
         "Sync stopped — your session expired. Sign in again to keep syncing.",
         "همگام\u200Cسازی متوقف شد؛ نشست شما منقضی شده است. برای ادامه دوباره وارد شوید."},
        {SyncBannerKind::held, snapshotOf(SyncPhase::error, SyncErrorKind::server, 1),
         "1 change was refused by the server — tap for details", "۱ تغییر توسط سرور رد شد؛ برای جزئیات لمس کنید"},
        {SyncBannerKind::held, snapshotOf(SyncPhase::error, SyncErrorKind::server, 3),
         "3 changes were refused by the server — tap for details", "۳ تغییر توسط سرور رد شد؛ برای جزئیات لمس کنید"},
        {SyncBannerKind::failed, snapshotOf(SyncPhase::error, SyncErrorKind::server),
         "Sync failed — retrying automatically. Tap for details",
         "همگام\u200Cسازی ناموفق بود؛ به\u200Cطور خودکار دوباره تلاش می\u200Cشود. برای جزئیات لمس کنید"},
        {SyncBannerKind::offline, offline(0), "Offline — everything you do is saved on this device",
         "آفلاین؛ همهٔ کارهای شما روی این دستگاه ذخیره می\u200Cشود"},
        {SyncBannerKind::offline, offline(1), "Offline — 1 change saved on this device, uploads when you are back online",
         "آفلاین؛ ۱ تغییر روی این دستگاه ذخیره شده و پس از اتصال ارسال می\u200Cشود"},
        {SyncBannerKind::offline, offline(2),
         "Offline — 2 changes saved on this device, uploads when you are back online",
         "آفلاین؛ ۲ تغییر روی این دستگاه ذخیره شده و پس از اتصال ارسال می\u200Cشود"},
        {SyncBannerKind::clockSkew, skewed(120s),
         "This device's clock is off by 2 min — fix it in the system settings so changes merge in the right order",
         "ساعت این دستگاه ۲ دقیقه خطا دارد؛ آن را در تنظیمات سیستم درست کنید تا تغییرات به ترتیب درست ادغام شوند"},
        {SyncBannerKind::clockSkew, skewed(-165s),
         "This device's clock is off by 3 min — fix it in the system settings so changes merge in the right order",
         "ساعت این دستگاه ۳ دقیقه خطا دارد؛ آن را در تنظیمات سیستم درست کنید تا تغییرات به ترتیب درست ادغام شوند"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(syncBannerText(syncEn(), c.kind, c.snapshot), u(c.en));
        EXPECT_EQ(syncBannerText(syncFa(), c.kind, c.snapshot), u(c.fa));
    }
}

TEST(SyncStatusRules, ExplanationFollowsTheHeadline)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-03T10:00:00Z"), Qt::ISODate);
    auto syncing = snapshotOf(SyncPhase::syncing, SyncErrorKind::none);
    EXPECT_EQ(syncExplanation(syncEn(), SyncHeadline::syncing, syncing, now), u("Syncing…"));
    syncing.tablesDone = 3;
    syncing.tablesTotal = 12;
    EXPECT_EQ(syncExplanation(syncEn(), SyncHeadline::syncing, syncing, now), u("3 of 12 tables"));
    EXPECT_EQ(syncExplanation(syncFa(), SyncHeadline::syncing, syncing, now), u("۳ از ۱۲ جدول"));

    auto clean = snapshotOf(SyncPhase::idle, SyncErrorKind::none);
    clean.lastSyncedAt = now.addSecs(-7200);
    EXPECT_EQ(syncExplanation(syncEn(), SyncHeadline::upToDate, clean, now), u("Synced 2 h ago"));

    const auto pending = snapshotOf(SyncPhase::idle, SyncErrorKind::none, 0, 1);
    EXPECT_EQ(syncExplanation(syncEn(), SyncHeadline::pendingUpload, pending, now),
              u("Saved on this device · 1 waiting to sync"));
    EXPECT_EQ(syncExplanation(syncFa(), SyncHeadline::pendingUpload, pending, now),
              u("روی این دستگاه ذخیره شد، ۱ مورد در صف همگام\u200Cسازی"));
}

TEST(SyncStatusRules, LookColoursComeFromThePalette)
{
    const auto colours = RudodazaColors::light();
    EXPECT_EQ(syncHeadlineLook(colours, SyncHeadline::upToDate).colour, colours.brand);
    EXPECT_EQ(syncHeadlineLook(colours, SyncHeadline::pendingUpload).colour, colours.accent);
    EXPECT_EQ(syncHeadlineLook(colours, SyncHeadline::offline).colour, colours.inkMuted);
    for (auto h : {SyncHeadline::failed, SyncHeadline::authFailed, SyncHeadline::held}) {
        const auto look = syncHeadlineLook(colours, h);
        EXPECT_EQ(look.colour, colours.danger);
        EXPECT_EQ(look.icon.name, u("sync_problem"));
        EXPECT_FALSE(look.icon.glyph().isEmpty());
    }
}
