#include "presentation/shared/sign_out.h"

#include "core/async/clock.h"
#include "core/secure/in_memory_secure_storage.h"
#include "core/secure/secure_local_storage.h"
#include "data/auth/daro_identity_strategy.h"
#include "data/auth/supabase_auth_repository_impl.h"
#include "data/local/lifecycle/lifecycle_fixture.h"
#include "data/remote/standin_fixture.h"
#include "data/sync/sync_engine.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A real database with an engine over it (no backend: nothing is sent), both registered as the
// application registers them.
struct UnsyncedWorld {
    std::shared_ptr<db::AppDatabase> db = test::openLifecycleDatabase();
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<SyncEngine> engine;
    QString support = test::testAppSupportDir();

    UnsyncedWorld()
    {
        SyncEngine::resetProvidersForTests();
        SupabaseConfig config;
        config.url = QStringLiteral("http://127.0.0.1:9");
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
        client = std::make_shared<SupabaseClient>(config);
        SyncEngine::Options options;
        auto c = client;
        options.client = [c]() -> SupabaseClient & { return *c; };
        engine = std::make_shared<SyncEngine>(db, options);
        sl().setAllowReassignment(true);
        sl().registerSingleton<SyncEngine>(engine);
        sl().registerSingleton<db::AppDatabase>(db);
    }
    ~UnsyncedWorld() { SyncEngine::resetProvidersForTests(); }

    void queue(const QString &table, int attempts = 0)
    {
        static int next = 0;
        test::insertRow(*db, QStringLiteral("outbox_entries"),
                        {{"remote_table", table},
                         {"row_id", QStringLiteral("row-%1").arg(++next)},
                         {"operation", "upsert"},
                         {"created_at", QDateTime::currentDateTimeUtc()},
                         {"attempts", attempts}});
    }
    QString file(const QString &name)
    {
        const QString path = QDir(support).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path;
    }
    void radiograph(const QString &id, const QString &path, const QString &url = {})
    {
        test::insertRow(*db, QStringLiteral("radiographs"),
                        {{"id", id},
                         {"clinic_id", "clinic-1"},
                         {"patient_id", "pt-" + id},
                         {"local_path", path},
                         {"remote_url", url.isEmpty() ? QVariant() : QVariant(url)}});
    }
};

// The dialog of the counts in a host of the language.
struct DialogStage {
    test::PageHost host;
    SignOutDialog *dialog;

    DialogStage(const char *language, UnsyncedCounts counts)
        : host(QString::fromLatin1(language), QSize(520, 720)), dialog(new SignOutDialog(counts, &host))
    {
        host.show();
        dialog->show();
        dialog->adjustSize();
        test::drainEvents();
    }
    QStringList texts() const
    {
        QStringList out;
        for (auto *p : dialog->paragraphs())
            out << p->text();
        return out;
    }
};

} // namespace

TEST(SignOut, UnsyncedCountsSkipAuditAlertAndParkedRowsAndCountEachExistingFileOnce)
{
    UnsyncedWorld w;
    EXPECT_EQ(test::run(unsyncedOnThisDevice()), (UnsyncedCounts{0, 0}));

    w.queue(QStringLiteral("patients"));
    w.queue(QStringLiteral("appointments"));
    w.queue(QStringLiteral("audit_log"));
    w.queue(QStringLiteral("alerts"));
    w.queue(QStringLiteral("alert_receipts"));
    w.queue(QStringLiteral("patients"), SyncEngine::kParkedAt);
    w.queue(QStringLiteral("patients"), SyncEngine::kParkedAt + 1); // failing, not yet parked

    const QString kept = w.file(QStringLiteral("clinics/clinic-1/radiographs/a.png"));
    w.radiograph(QStringLiteral("r1"), kept);
    w.radiograph(QStringLiteral("r2"), kept); // the same file listed twice
    w.radiograph(QStringLiteral("r3"), QDir(w.support).filePath(QStringLiteral("clinics/clinic-1/gone.png")));
    w.radiograph(QStringLiteral("r4"), w.file(QStringLiteral("clinics/clinic-1/radiographs/b.png")),
                 QStringLiteral("https://cdn.example/b.png")); // reached the cloud

    EXPECT_EQ(test::run(unsyncedOnThisDevice()), (UnsyncedCounts{3, 1}));
    QFile::remove(kept);
    EXPECT_EQ(test::run(unsyncedOnThisDevice()), (UnsyncedCounts{3, 0}));
}

TEST(SignOut, UnsyncedCountsAreZeroWithoutTheServices)
{
    sl().reset();
    EXPECT_EQ(test::run(unsyncedOnThisDevice()), (UnsyncedCounts{0, 0}));
}

TEST(SignOut, DialogParagraphsInTheirOneAndOtherForms)
{
    struct Case {
        const char *language;
        UnsyncedCounts counts;
        const char *title;
        QStringList starts;
        const char *confirm;
    };
    const Case cases[] = {
        {"en", {0, 0}, "Log out?", {u("This clinic's data stays on the device.")}, "Log out"},
        {"fa", {0, 0}, "از حساب خارج می\u200Cشوید؟", {u("اطلاعات کلینیک روی همین دستگاه می\u200Cماند.")}, "خروج"},
        {"en", {1, 0}, "Changes not uploaded yet",
         {u("1 change on this device has not been uploaded yet. It will upload")}, "Log out anyway"},
        {"en", {0, 1}, "Changes not uploaded yet",
         {u("1 file (an image, document or signature) never reached the cloud and exists only")}, "Log out anyway"},
        {"en", {12, 2}, "Changes not uploaded yet",
         {u("12 changes on this device have not been uploaded yet. They will upload"),
          u("2 files (images, documents or signatures) never reached the cloud and exist only")},
         "Log out anyway"},
        {"fa", {1, 1}, "تغییرات هنوز ارسال نشده\u200Cاند",
         {u("۱ تغییر روی این دستگاه هنوز ارسال نشده است."), u("۱ فایل (تصویر، سند یا امضا) هیچ\u200Cوقت به فضای ابری نرسیده و")},
         "با این حال خارج شوید"},
        {"fa", {12, 2}, "تغییرات هنوز ارسال نشده\u200Cاند",
         {u("۱۲ تغییر روی این دستگاه هنوز ارسال نشده است."),
          u("۲ فایل (تصویر، سند یا امضا) هیچ\u200Cوقت به فضای ابری نرسیده\u200Cاند و")},
         "با این حال خارج شوید"},
    };
    for (const auto &c : cases) {
        DialogStage stage(c.language, c.counts);
        const QString name = QStringLiteral("%1 %2/%3").arg(QString::fromLatin1(c.language)).arg(c.counts.changes).arg(c.counts.files);
        EXPECT_EQ(stage.dialog->title(), u(c.title)) << name.toStdString();
        const QStringList got = stage.texts();
        ASSERT_EQ(got.size(), c.starts.size()) << name.toStdString();
        for (int i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].startsWith(c.starts[i])) << name.toStdString() << " " << got[i].toStdString();
        EXPECT_EQ(stage.dialog->confirmButton()->text(), u(c.confirm));
        EXPECT_EQ(stage.dialog->cancelButton()->text(), QString::fromUtf8(c.language[0] == 'f' ? "انصراف" : "Cancel"));
    }
    // 12 px between the two paragraphs
    DialogStage both("fa", {12, 2});
    const auto paragraphs = both.dialog->paragraphs();
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[1]->geometry().top() - paragraphs[0]->geometry().bottom() - 1, 12);
}

TEST(SignOut, ConfirmAsksOnlyWhenItMustAndDismissingKeepsTheUserSignedIn)
{
    UnsyncedWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(800, 700));
    auto *page = new QWidget(&host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(page);
    host.show();

    // nothing unsynced and not asked to confirm: true without a dialog
    EXPECT_TRUE(test::run(confirmLogOut(page, false)));
    EXPECT_EQ(ModalLayer::of(page).depth(), 0);

    // the dialog has no meta-object of its own: found by name
    auto openDialog = [&]() -> SignOutDialog * {
        for (QWidget *candidate : host.findChildren<QWidget *>(QStringLiteral("signOutDialog")))
            if (auto *d = dynamic_cast<SignOutDialog *>(candidate); d && d->isVisible())
                return d;
        return nullptr;
    };
    auto answerWith = [&](const std::function<void(SignOutDialog *)> &act, bool askEvenIfSynced) {
        auto asking = confirmLogOut(page, askEvenIfSynced);
        SignOutDialog *dialog = nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (dialog = openDialog()) != nullptr; }));
        const QString title = dialog ? dialog->title() : QString();
        if (dialog)
            act(dialog);
        return std::make_pair(title, test::run(std::move(asking)));
    };
    auto confirm = [](SignOutDialog *d) { d->confirmButton()->click(); };
    auto escape = [&](SignOutDialog *d) { QTest::keyClick(d->cancelButton(), Qt::Key_Escape); };
    auto tapOutside = [&](SignOutDialog *) {
        QTest::mouseClick(&ModalLayer::of(page), Qt::LeftButton, {}, QPoint(5, 5));
    };

    // the account menu always asks
    EXPECT_EQ(answerWith(confirm, true), std::make_pair(u("Log out?"), true));
    EXPECT_EQ(answerWith(escape, true), std::make_pair(u("Log out?"), false));
    EXPECT_EQ(answerWith(tapOutside, true), std::make_pair(u("Log out?"), false));

    // something unsynced: the warning, also for the blocked-device page
    w.queue(QStringLiteral("patients"));
    EXPECT_EQ(answerWith(escape, false), std::make_pair(u("Changes not uploaded yet"), false));
    EXPECT_EQ(answerWith(confirm, false), std::make_pair(u("Changes not uploaded yet"), true));

    // the screen is gone before the counts are known
    auto *gone = new QWidget(&host);
    auto asking = confirmLogOut(gone, true);
    delete gone;
    EXPECT_FALSE(test::run(std::move(asking)));
}

namespace {

// A device signed in against the server at the address, through the real repository on a driven clock.
struct SignedInDevice {
    FakeClock clock;
    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    std::unique_ptr<SupabaseClient> client;
    std::shared_ptr<SupabaseAuthRepositoryImpl> repo;

    explicit SignedInDevice(const QString &url)
    {
        auto storage = std::make_shared<SecureLocalStorage>(secure);
        test::run(storage->persistSession(QStringLiteral(
            R"({"access_token":"a.b.c","refresh_token":"r","expires_in":3600,"user":{"id":"u-1","user_metadata":{}}})")));
        SupabaseConfig config;
        config.url = url;
        config.anonKey = QStringLiteral("anon");
        config.sessionStorage = storage;
        config.clock = &clock;
        client = std::make_unique<SupabaseClient>(config);
        test::run(client->auth().restoreSession());
        auto strategy = std::make_shared<DaroIdentityStrategy>(PreferencesStore::inMemory(),
                                                               DaroIdentityStrategy::Resolver{}, client.get());
        repo = std::make_shared<SupabaseAuthRepositoryImpl>(strategy, SupabaseAuthRepositoryImpl::MustChangeCleared{},
                                                            client.get(), clock);
    }
};

} // namespace

// Refused (nothing listens) or silent (its 5 s pass on the driven clock): either way the device is
// signed out and the router shows the sign-in page.
TEST(SignOut, LogOutNowReachesTheSignInPageWhenTheServerRefusesOrStaysSilent)
{
    test::SilentServer silent;
    for (const bool quiet : {false, true}) {
        SignedInDevice device(quiet ? silent.url() : QStringLiteral("http://127.0.0.1:9"));
        ASSERT_TRUE(device.repo->isLoggedIn());
        test::ScopedPageHost host(device.repo);
        host.record({QStringLiteral("LoginPage"), QStringLiteral("RudodazaHomePage")});
        ASSERT_TRUE(host.open(QStringLiteral("/home")));

        bool advanced = false;
        if (quiet)
            QTimer::singleShot(200, [&] {
                advanced = true;
                device.clock.advance(5s);
            });
        test::run(logOutNow(host.router().navigator()));
        EXPECT_EQ(advanced, quiet);
        EXPECT_FALSE(device.repo->isLoggedIn());
        EXPECT_EQ(host.router().location(), QStringLiteral("/login")) << (quiet ? "silent" : "refused");
    }
}

TEST(SignOut, RenderThePersianWarningWithTwelveChangesAndTwoFiles)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        test::PageHost host(QStringLiteral("fa"), QSize(600, 640), brightness);
        auto *dialog = new SignOutDialog(UnsyncedCounts{12, 2}, &host);
        host.show();
        auto shown = showModalPanel(&host, dialog);
        test::drainEvents();
        test::renderToPng(&host,
                          QStringLiteral("sign-out-warning-fa-") +
                              QString::fromLatin1(brightness == Brightness::dark ? "dark" : "light"),
                          QSize(600, 640));
        dialog->cancelButton()->click();
        EXPECT_FALSE(test::run(std::move(shown)).value_or(QVariant(true)).toBool());
    }
}
