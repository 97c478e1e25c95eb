#include "app/bootstrap.h"
#include "app/bootstrap_gate.h"
#include "app/startup_error_view.h"
#include "core/async/clock.h"
#include "core/di/service_locator.h"
#include "core/errors/database_errors.h"
#include "core/logging/app_logger.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "presentation/shared/inline_error_view.h"
#include "presentation/shared/splash_screen.h"
#include "support/test_env.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString writeEnv(const QString &text)
{
    const QString path = test::testHome() + QStringLiteral("/.env");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return path;
}

QStringList labelsOf(QWidget *w)
{
    QStringList out;
    for (auto *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

BootstrapOptions optionsFor(const QString &envPath)
{
    BootstrapOptions o;
    o.envFilePath = envPath;
    o.secureStorage = std::make_shared<InMemorySecureStorage>();
    return o;
}

QCoro::Task<> noFrameWait(QWidget *)
{
    co_return;
}

} // namespace

TEST(Bootstrap, EmptyAnonKeyShowsTheStartUpErrorScreenAndSetsUpNothing)
{
    AppLogger::init();
    const QString env = writeEnv(QStringLiteral("SUPABASE_URL_IR=http://127.0.0.1:1\nSUPABASE_ANON_KEY_IR=\n"));
    bool built = false;
    BootstrapGate gate([env] { return bootstrapApp(optionsFor(env)); },
                       [&] {
                           built = true;
                           return new QWidget;
                       },
                       noFrameWait);
    ASSERT_TRUE(test::waitUntil([&] { return gate.phase() == BootstrapGate::Phase::Failed; }));
    EXPECT_FALSE(built);
    EXPECT_FALSE(sl().isRegistered<PreferencesStore>());

    auto *view = qobject_cast<StartupErrorView *>(gate.currentView());
    ASSERT_NE(view, nullptr);
    const QStringList labels = labelsOf(view);
    EXPECT_TRUE(labels.contains(QStringLiteral("⚠️  App failed to start")));
    EXPECT_TRUE(labels.contains(
        QStringLiteral("Bad state: Missing Supabase credentials in .env (SUPABASE_URL_IR / SUPABASE_ANON_KEY_IR).")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Stack trace:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Log file: ") + *AppLogger::logFilePath()));
    EXPECT_FALSE(view->texts().stack.isEmpty());

    QFile log(*AppLogger::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("║ SUPABASE_URL_IR or SUPABASE_ANON_KEY_IR is missing from .env!")));
    EXPECT_TRUE(text.contains(QStringLiteral("║ Fatal error during startup")));

    const QString png = test::renderToPng(&gate, QStringLiteral("startup_error_missing_credentials"));
    EXPECT_FALSE(png.isEmpty());
}

TEST(Bootstrap, MissingEnvFileFailsWithTheGeneralHeading)
{
    const auto texts = [] {
        try {
            test::run(bootstrapApp(optionsFor(test::testHome() + QStringLiteral("/none/.env"))));
        } catch (...) {
            return StartupErrorView::textsFor(std::current_exception(), std::nullopt);
        }
        return StartupErrorView::Texts{};
    }();
    EXPECT_EQ(texts.heading, QStringLiteral("⚠️  App failed to start"));
    EXPECT_TRUE(texts.errorText.startsWith(QStringLiteral("Environment file not found: ")));
    EXPECT_EQ(texts.stack.isEmpty(), false);
}

TEST(Bootstrap, SucceedsWithCredentialsAndRunsOverridesLast)
{
    const QString env = writeEnv(QStringLiteral("SUPABASE_URL_IR=http://127.0.0.1:1\nSUPABASE_ANON_KEY_IR=anon\n"));
    auto replacement = std::make_shared<InMemorySecureStorage>();
    auto options = optionsFor(env);
    options.overrides = [&](ServiceLocator &registry) { registry.registerSingleton<SecureStorage>(replacement); };
    BootstrapGate gate([options] { return bootstrapApp(options); }, [] { return new QLabel(QStringLiteral("root")); },
                       noFrameWait);
    ASSERT_TRUE(test::waitUntil([&] { return gate.phase() == BootstrapGate::Phase::Running; }));
    EXPECT_EQ(qobject_cast<QLabel *>(gate.currentView())->text(), QStringLiteral("root"));
    EXPECT_TRUE(sl().isRegistered<PreferencesStore>());
    EXPECT_EQ(sl().get<SecureStorage>().get(), replacement.get());
    const QString log = AppLogger::recentLines().join(QLatin1Char('\n'));
    for (const char *line :
         {"Environment loaded", "Region: daro", "Supabase URL: http://127.0.0.1:1", "Dependency injection ready"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
}

TEST(Bootstrap, FirstFrameGateGivesUpAfterThreeSecondsOnTheClock)
{
    FakeClock clock;
    int bootstraps = 0;
    // never shown, so never painted
    BootstrapGate gate(
        [&]() -> QCoro::Task<> {
            ++bootstraps;
            co_return;
        },
        [] { return new QLabel(QStringLiteral("root")); },
        [&clock](QWidget *widget) { return awaitFirstFrame(widget, clock); });
    clock.advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(gate.phase(), BootstrapGate::Phase::WaitingForFrame);
    EXPECT_EQ(bootstraps, 0);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return gate.phase() == BootstrapGate::Phase::Running; }));
    EXPECT_EQ(bootstraps, 1);
}

// Nothing unthemed shows first: the gate's first frame is the splash in its own colours.
TEST(Bootstrap, TheFirstFrameIsTheSplashInItsColours)
{
    FakeClock clock;
    BootstrapGate gate([]() -> QCoro::Task<> { co_return; }, [] { return new QLabel(QStringLiteral("root")); },
                       [&clock](QWidget *widget) { return awaitFirstFrame(widget, clock); });
    gate.resize(400, 300);
    const QImage first = gate.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(first.pixel(3, 3), SplashScreen::kGround);
    EXPECT_EQ(first.pixel(396, 296), SplashScreen::kGround);
    clock.advance(std::chrono::milliseconds(3000));
}

TEST(StartupErrorView, DatabaseErrorsPickTheirTexts)
{
    struct Case {
        std::exception_ptr cause;
        const char *english;
        const char *persian;
    };
    const Case cases[] = {
        {std::make_exception_ptr(MissingCipherKeyException()), "This device no longer has the key",
         "این دستگاه دیگر کلیدی را که از نسخهٔ محلی داده\u200Cهای مطب محافظت می\u200Cکند ندارد"},
        {std::make_exception_ptr(AppException(QStringLiteral("KEYCHAIN locked: errSecInteractionNotAllowed"))),
         "The app couldn't unlock its encrypted data.", "برنامه نتوانست داده\u200Cهای رمزگذاری\u200Cشده را باز کند"},
        {std::make_exception_ptr(AppException(QStringLiteral("disk I/O error"))),
         "The encrypted local database couldn't be opened.", "پایگاه دادهٔ محلی رمزگذاری\u200Cشده باز نشد."},
    };
    for (const auto &c : cases) {
        const auto error = std::make_exception_ptr(DatabaseUnavailableException(c.cause));
        const auto t = StartupErrorView::textsFor(error, QStringLiteral("#0 frame"));
        EXPECT_EQ(t.heading, QStringLiteral("🔒  Couldn't open the local database"));
        EXPECT_TRUE(t.english.startsWith(QString::fromUtf8(c.english))) << c.english;
        EXPECT_TRUE(t.persian.startsWith(QString::fromUtf8(c.persian))) << c.persian;
        EXPECT_EQ(t.errorText, errorText(c.cause));
        EXPECT_FALSE(t.showsStack);
    }
    StartupErrorView view(
        std::make_exception_ptr(DatabaseUnavailableException(std::make_exception_ptr(MissingCipherKeyException()))),
        std::nullopt);
    EXPECT_FALSE(test::renderToPng(&view, QStringLiteral("startup_error_missing_key")).isEmpty());
}

TEST(InlineErrorView, AFailingBuildShowsTheBoxAndIsLogged)
{
    QWidget *w = guardedBuild([]() -> QWidget * { throw StateError(QStringLiteral("page broke")); });
    auto *box = qobject_cast<InlineErrorView *>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("⚠️ Bad state: page broke"));
    EXPECT_TRUE(AppLogger::recentLines().join(QString()).contains(QStringLiteral("page broke")));
    delete w;
}
