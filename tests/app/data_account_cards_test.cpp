#include "presentation/features/settings/widgets/data_account_cards.h"

#include "app/injection.h"
#include "core/monitoring/crash_report_prefs.h"
#include "core/monitoring/crash_reporter.h"
#include "core/prefs/preferences_store.h"
#include "core/secure/in_memory_secure_storage.h"
#include "core/update/update_service.h"
#include "data/auth/scripted_auth.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/offline_account_deletion_request_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/services/clinic_data_export.h"
#include "data/services/demo_seed_service.h"
#include "data/services/sample_data_service.h"
#include "data/sync/sync_fixture.h"
#include "domain/access/access_fixture.h"
#include "platform/files/system_document_folders.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QDir>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <qcorosignal.h>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

template <class T>
T *findNamed(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

template <class T>
T *topPanel(QWidget *window)
{
    T *panel = nullptr;
    test::waitUntil([&] {
        panel = dynamic_cast<T *>(ModalLayer::of(window).top());
        return panel != nullptr;
    });
    return panel;
}

QString noticeText(QWidget *window)
{
    AppNotice *notice = nullptr;
    test::waitUntil([&] { return (notice = AppNotice::current(window)) != nullptr; });
    return notice ? notice->message() : QString();
}

// Seeding and removing the demo patient write some hundred rows: on a busy machine that takes a while.
constexpr int kDemoWaitMs = 30000;

bool waitForNotice(QWidget *window, const QString &text, int timeoutMs = kDemoWaitMs)
{
    return test::waitUntil(
        [&] {
            AppNotice *notice = AppNotice::current(window);
            return notice && notice->message() == text;
        },
        timeoutMs);
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// The card, alone in a host of its language, shown.
template <class Card>
Card *hosted(test::PageHost &host, const DataAccountServices &services)
{
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *card = new Card(services, &host);
    layout->addWidget(card);
    layout->addStretch(1);
    host.show();
    return card;
}

// The application's registry over this test's fresh folders, signed in to clinic c1 with the role's rights.
struct RegistryWorld {
    std::unique_ptr<test::SignedInFixture> signedIn;
    std::shared_ptr<SyncEngine> engine;
    std::shared_ptr<db::AppDatabase> database;

    RegistryWorld()
    {
        sl().registerSingleton<PreferencesStore>(PreferencesStore::inMemory());
        sl().registerSingleton<SecureStorage>(std::make_shared<InMemorySecureStorage>());
        test::run(setupInjection());
        sl().setAllowReassignment(true);
        signedIn = std::make_unique<test::SignedInFixture>();
        engine = sl().get<SyncEngine>();
        database = sl().get<db::AppDatabase>();
        ClinicSession::instance().clinicId = QStringLiteral("c1");
        ClinicSession::instance().userId = QStringLiteral("u1");
        signInAs(UserRole::dentist, true);
    }
    ~RegistryWorld()
    {
        // the cycles the writes set off and the cards' last reads end before the database goes (a scoped
        // page host may have emptied the registry already)
        test::stopEngine(*engine);
        test::drainEvents();
        ClinicSession::instance().clinicId.clear();
        ClinicSession::instance().userId.reset();
        ClinicSession::instance().isOwner = false;
        ClinicSession::instance().role = UserRole::receptionist;
        sl().reset();
    }
    void signInAs(UserRole role, bool owner = false)
    {
        *signedIn->member = test::memberOf(role, owner, role == UserRole::dentist);
        signedIn->member->clinicId = QStringLiteral("c1");
        ClinicSession::instance().role = role;
        ClinicSession::instance().isOwner = owner;
    }
    DataAccountServices services()
    {
        DataAccountServices s;
        s.demo = sl().get<DemoSeedService>();
        s.samples = sl().get<SampleDataService>();
        s.clinicAdmin = [] { return ClinicSession::instance().isAdmin(); };
        return s;
    }
    void insertSampleLines(int count, const QString &prefix = QStringLiteral("seed-"))
    {
        for (int i = 0; i < count; ++i)
            test::run(sl().get<db::AppDatabase>()->execute(
                QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, "
                               "clinic_id, updated_at, deleted) VALUES (?, 'p-1', 'Charge', 10, 1767225600, 'x', "
                               "'c1', 1767225600, 0)"),
                {prefix + QString::number(i)}, {QStringLiteral("ledger_entries")}));
    }
};

} // namespace

// ---- crash reports and the version ----

TEST(CrashReportsToggle, IsOnByDefaultAndFlipsBeforeTheChoiceIsStored)
{
    CrashReporter::resetForTests();
    test::PageHost host(QStringLiteral("en"));
    QList<bool> asked;
    QObject never; // the choice is never stored while the test looks
    DataAccountServices services;
    services.setCrashReports = [&asked, &never](bool on) -> QCoro::Task<> {
        asked << on;
        co_await qCoro(&never, &QObject::objectNameChanged);
    };
    auto *toggle = hosted<CrashReportsToggle>(host, services);
    ASSERT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->row()->toggle()->isChecked());
    EXPECT_EQ(toggle->row()->title()->text(), QStringLiteral("Send error reports"));

    toggle->row()->toggle()->click();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(toggle->row()->toggle()->isChecked());
    EXPECT_EQ(asked, QList<bool>{false});
    toggle->row()->toggle()->click();
    EXPECT_TRUE(toggle->row()->toggle()->isChecked());
    EXPECT_EQ(asked, (QList<bool>{false, true}));
}

TEST(CrashReportsToggle, StoresTheDevicesChoiceThroughTheCrashReporter)
{
    CrashReporter::resetForTests();
    auto prefs = PreferencesStore::inMemory();
    test::run(CrashReporter::startFromCache(std::make_shared<CrashReportPrefs>(prefs), QString(), QString(), {}));
    test::PageHost host(QStringLiteral("fa"));
    auto *toggle = hosted<CrashReportsToggle>(host, DataAccountServices{});
    ASSERT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->row()->title()->text(), QStringLiteral("ارسال گزارش خطا"));
    toggle->row()->toggle()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !CrashReporter::userEnabled(); }));
    EXPECT_EQ(prefs->getBool(QString::fromLatin1(CrashReportPrefs::kEnabled)), std::optional<bool>(false));

    // a new page reads the stored choice
    test::PageHost again(QStringLiteral("en"));
    EXPECT_FALSE(hosted<CrashReportsToggle>(again, DataAccountServices{})->isOn());
    CrashReporter::resetForTests();
}

TEST(AppVersionLabel, IsVAndTheVersionOnceKnownAndEmptyBefore)
{
    EXPECT_EQ(appVersionLabel(nullptr), QString());
    UpdateService::Sources sources;
    sources.appVersion = [] { return QStringLiteral("1.4.2"); };
    UpdateService known(PreferencesStore::inMemory(), QStringLiteral("https://updates.invalid/m.json"), sources);
    EXPECT_EQ(appVersionLabel(&known), QString()); // not read yet: nothing is waited for
    known.ensureReady();
    EXPECT_EQ(appVersionLabel(&known), QStringLiteral("v1.4.2"));

    UpdateService::Sources broken;
    broken.appVersion = []() -> QString { throw StateError(QStringLiteral("no package information")); };
    UpdateService unknown(PreferencesStore::inMemory(), QStringLiteral("https://updates.invalid/m.json"), broken);
    unknown.ensureReady();
    EXPECT_EQ(appVersionLabel(&unknown), QString());
}

// ---- the demo patient ----

TEST(DemoPatientCard, AddsHerAfterTheConfirmationAndOpensHerProfile)
{
    RegistryWorld w;
    auto auth = std::make_shared<test::ScriptedAuth>();
    auth->signedIn = true;
    test::ScopedPageHost host(auth);
    host.record({QStringLiteral("PatientProfilePage"), QStringLiteral("HomePage")});
    ASSERT_TRUE(host.open(QStringLiteral("/home")));
    auto *card = new DemoPatientCard(w.services(), host.router().currentPage());
    card->show();
    ASSERT_TRUE(test::waitUntil([&] { return !card->busy(); }));
    EXPECT_FALSE(card->present());
    EXPECT_TRUE(card->removeButton()->isHidden());
    EXPECT_EQ(card->addButton()->text(), QStringLiteral("Add Pelusan Quorin"));

    card->addButton()->click();
    auto *question = topPanel<CardQuestionDialog>(host.window());
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title(), QStringLiteral("Add the demo patient?"));
    // no chairs configured: the first default chair; the visit three days ahead at ten
    const DemoPlannedVisit visit = sl().get<DemoSeedService>()->plannedVisit();
    ASSERT_EQ(visit.chair, QStringLiteral("Op 1"));
    ASSERT_EQ(visit.start.toLocalTime().time(), QTime(10, 0));
    const QString body = question->lines().value(0);
    EXPECT_TRUE(body.startsWith(QStringLiteral("\u2068Pelusan Quorin\u2069 joins your real patient list with a visit "
                                               "booked for ")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral(" at 10:00 in \u2068Op 1\u2069, sample charges"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLocale(QStringLiteral("en")).dayName(visit.start.toLocalTime().date().dayOfWeek())))
        << body.toStdString();
    EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("Add Pelusan Quorin"));
    question->confirmButton()->click();

    ASSERT_TRUE(waitForNotice(host.window(), QStringLiteral("\u2068Pelusan Quorin\u2069 was added to your patients.")));
    ASSERT_TRUE(test::waitUntil([&] { return card->present() && !card->busy(); }, kDemoWaitMs));
    EXPECT_FALSE(card->removeButton()->isHidden());
    EXPECT_TRUE(test::run(sl().get<PatientRepository>()->getPatientById(DemoSeedService::kPatientId)));

    AppNotice *notice = AppNotice::current(host.window());
    ASSERT_TRUE(notice && notice->actionButton());
    EXPECT_EQ(notice->actionButton()->text(), QStringLiteral("Open"));
    notice->actionButton()->click();
    EXPECT_TRUE(host.settlesAt(QStringLiteral("/patients/demo-pelusan-quorin")));
    test::stopEngine(*w.engine); // before the host empties the registry
}

TEST(DemoPatientCard, APartialRemovalSaysSoAndKeepsTheRemoveButton)
{
    RegistryWorld w;
    test::run(sl().get<DemoSeedService>()->seedPelusan());
    w.signInAs(UserRole::manager); // an admin without the chart, prescribing and imaging rights
    test::PageHost host(QStringLiteral("en"));
    auto *card = hosted<DemoPatientCard>(host, w.services());
    ASSERT_TRUE(test::waitUntil([&] { return card->present(); }));
    ASSERT_FALSE(card->removeButton()->isHidden());

    card->removeButton()->click();
    auto *question = topPanel<CardQuestionDialog>(&host);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title(), QStringLiteral("Remove demo patient"));
    EXPECT_EQ(question->confirmButton()->tone(), PrimaryButton::Tone::danger);
    question->confirmButton()->click();
    EXPECT_TRUE(waitForNotice(&host,
                              QStringLiteral("Most of the demo was removed. A few records need a permission you "
                                             "don't have (the chart, a signed prescription or a film) \u2014 "
                                             "someone who has it can press \u201CRemove demo patient\u201D "
                                             "again.")));
    ASSERT_TRUE(test::waitUntil([&] { return !card->busy(); }, kDemoWaitMs));
    EXPECT_TRUE(card->present());
    EXPECT_FALSE(card->removeButton()->isHidden());

    // someone with every right finishes it
    w.signInAs(UserRole::dentist, true);
    card->removeButton()->click();
    topPanel<CardQuestionDialog>(&host)->confirmButton()->click();
    EXPECT_TRUE(waitForNotice(&host, QStringLiteral("Demo patient removed.")));
    EXPECT_TRUE(test::waitUntil([&] { return !card->present() && !card->busy(); }, kDemoWaitMs));
    EXPECT_TRUE(card->removeButton()->isHidden());
}

TEST(DemoPatientCard, CancellingAddsNothingAndAFailureShowsTheSharedMessage)
{
    RegistryWorld w;
    test::PageHost host(QStringLiteral("en"));
    auto *card = hosted<DemoPatientCard>(host, w.services());
    card->addButton()->click();
    topPanel<CardQuestionDialog>(&host)->cancelButton()->click();
    test::drainEvents();
    EXPECT_FALSE(test::run(sl().get<DemoSeedService>()->demoPatientPresent()));

    // a receptionist's first write is refused by the patient store
    w.signInAs(UserRole::lab);
    card->addButton()->click();
    topPanel<CardQuestionDialog>(&host)->confirmButton()->click();
    const QString shown = noticeText(&host);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, QStringLiteral("\u2068Pelusan Quorin\u2069 was added to your patients."));
    EXPECT_TRUE(test::waitUntil([&] { return !card->busy(); }));
}

// ---- sample data ----

TEST(SampleDataCard, CountsClearsAndReportsTheEntries)
{
    struct Case {
        const char *language;
        int lines;
        const char *label;
        const char *removed;
    };
    const Case cases[] = {
        {"en", 0, "No sample data", nullptr},
        {"en", 1, "Remove 1 sample entry", "Removed 1 sample entry"},
        {"en", 12, "Remove 12 sample entries", "Removed 12 sample entries"},
        {"fa", 12, "حذف ۱۲ ردیف نمونه", "۱۲ ردیف نمونه حذف شد"},
    };
    RegistryWorld w;
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.lines));
        w.insertSampleLines(c.lines, QStringLiteral("seed-%1-").arg(++round));
        test::PageHost host(QString::fromLatin1(c.language));
        auto *card = hosted<SampleDataCard>(host, w.services());
        ASSERT_TRUE(test::waitUntil([&] { return card->count() == c.lines; }));
        EXPECT_EQ(card->button()->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(card->button()->isEnabled(), c.lines > 0);
        if (!c.removed)
            continue;
        card->button()->click();
        auto *question = topPanel<CardQuestionDialog>(&host);
        ASSERT_TRUE(question);
        question->confirmButton()->click();
        EXPECT_TRUE(waitForNotice(&host, QString::fromUtf8(c.removed)));
        ASSERT_TRUE(test::waitUntil([&] { return card->count() == 0; }));
        EXPECT_FALSE(card->button()->isEnabled());
        EXPECT_EQ(test::run(sl().get<SampleDataService>()->sampleLedgerCount()), 0);
    }
}

// ---- the export ----

namespace {

// The export against the registry's own database and engine, into a folder of the test.
struct ExportWorld : RegistryWorld {
    QTemporaryDir downloads;
    FixedDocumentFolders folders;
    RecordingFileOpener opener;

    ExportWorld() { folders.downloadsFolder = downloads.path(); }
    DataAccountServices exportServices(std::function<QCoro::Task<ExportSyncState>()> state)
    {
        DataAccountServices s = services();
        s.exporter = std::make_shared<ClinicDataExport>(folders, opener);
        s.syncState = std::move(state);
        return s;
    }
    QStringList files() const { return QDir(downloads.path()).entryList(QDir::Files); }
};

} // namespace

TEST(ExportDataCard, WritesAndOpensTheFileOrSaysItFailed)
{
    ExportWorld w;
    ExportSyncState synced;
    synced.lastSyncedAt = QDateTime::currentDateTimeUtc();
    test::PageHost host(QStringLiteral("en"));
    auto *card =
        hosted<ExportDataCard>(host, w.exportServices([synced]() -> QCoro::Task<ExportSyncState> { co_return synced; }));
    EXPECT_EQ(card->button()->text(), QStringLiteral("Export"));
    card->button()->click();
    // synced since start and nothing pending: no question
    EXPECT_TRUE(waitForNotice(&host, QStringLiteral("Export ready.")));
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    ASSERT_EQ(w.files().size(), 1);
    EXPECT_TRUE(w.files().front().startsWith(QStringLiteral("clinic-export-c1-")));
    EXPECT_EQ(w.opener.opened, QStringList{QDir(w.downloads.path()).filePath(w.files().front())});
    EXPECT_TRUE(test::waitUntil([&] { return !card->busy(); }));

    // a receptionist may not export: the fixed failure text, no file
    w.signInAs(UserRole::receptionist);
    card->button()->click();
    EXPECT_TRUE(waitForNotice(&host, QStringLiteral("Couldn't export the data. Try again.")));
    EXPECT_EQ(w.files().size(), 1);
    EXPECT_TRUE(card->button()->isEnabled());
}

TEST(ExportDataCard, TheStaleCopyQuestionFollowsThisDevicesSyncState)
{
    test::SyncWorld sw;
    test::StandinDevice device(sw, QStringLiteral("owner"), QStringLiteral("export-stale.db"));
    ExportWorld w;
    auto state = [&device]() -> QCoro::Task<ExportSyncState> {
        auto reading = ClinicDataExport::syncStateOf(*device.engine, *device.db);
        co_return co_await std::move(reading);
    };
    const QString notSynced = QStringLiteral("This device hasn't completed a sync since the app opened \u2014 the file "
                                             "may miss changes made on your other devices.");
    test::PageHost host(QStringLiteral("en"));
    auto *card = hosted<ExportDataCard>(host, w.exportServices(state));

    // never synced, nothing pending: the first line only; Cancel exports nothing
    card->button()->click();
    auto *question = topPanel<CardQuestionDialog>(&host);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title(), QStringLiteral("Export this device's copy?"));
    EXPECT_EQ(question->lines(), QStringList{notSynced});
    EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("Export anyway"));
    question->cancelButton()->click();
    test::drainEvents();
    EXPECT_TRUE(w.files().isEmpty());

    // synced, then three changes held on the device: the changes line only
    device.sync();
    device.holdPushes = true;
    device.session.isOwner = true;
    auto requests = OfflineAccountDeletionRequestRepository::create(device.db, *device.engine, device.session);
    for (int i = 0; i < 3; ++i) {
        AccountDeletionRequest r;
        r.id = QStringLiteral("stale-%1").arg(i);
        r.createdAt = QDateTime::currentDateTimeUtc();
        test::run(requests->create(r));
    }
    card->button()->click();
    question = topPanel<CardQuestionDialog>(&host);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->lines(),
              QStringList{QStringLiteral("3 changes made on this device haven't reached the server yet \u2014 they are "
                                         "in the file, but not on your other devices.")});
    question->confirmButton()->click();
    EXPECT_TRUE(waitForNotice(&host, QStringLiteral("Export ready.")));
    EXPECT_EQ(w.files().size(), 1);

    // the same in Persian, with Persian digits
    test::PageHost fa(QStringLiteral("fa"));
    auto *persian = hosted<ExportDataCard>(fa, w.exportServices(state));
    persian->button()->click();
    question = topPanel<CardQuestionDialog>(&fa);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->lines(),
              QStringList{QStringLiteral("۳ تغییرِ این دستگاه هنوز به سرور نرسیده است؛ در فایل هست، اما روی "
                                         "دستگاه\u200Cهای دیگر نیست.")});
    question->cancelButton()->click();
}

TEST(ExportDataCard, AnUnreadableSyncStateNeverBlocksTheExport)
{
    ExportWorld w;
    test::PageHost host(QStringLiteral("en"));
    auto *card = hosted<ExportDataCard>(host, w.exportServices([]() -> QCoro::Task<ExportSyncState> {
        throw StateError(QStringLiteral("engine gone"));
        co_return ExportSyncState{};
    }));
    card->button()->click();
    EXPECT_TRUE(waitForNotice(&host, QStringLiteral("Export ready.")));
    EXPECT_EQ(w.files().size(), 1);
}

// ---- the account deletion request ----

namespace {

// The owner's device of a stand-in clinic with the deletion store over it.
struct DeletionDevice {
    test::SyncWorld &world;
    test::StandinDevice device;
    std::shared_ptr<OfflineAccountDeletionRequestRepository> store;
    FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 30), Qt::UTC)};

    DeletionDevice(test::SyncWorld &w, const QString &file) : world(w), device(w, QStringLiteral("owner"), file)
    {
        device.session.isOwner = true;
        device.session.clinicName = QStringLiteral("Lotus Dental");
        store = OfflineAccountDeletionRequestRepository::create(device.db, *device.engine, device.session);
    }
    DataAccountServices services()
    {
        DataAccountServices s;
        s.deletions = store;
        auto client = device.client;
        s.signedInUserId = [client] { return std::optional<QString>(client->auth().currentSession()->user.id); };
        s.clinicName = [this] { return device.session.clinicName; };
        s.clock = &clock;
        return s;
    }
};

} // namespace

TEST(DeleteAccountCard, TheServerReceivesTheRequestAndTheWithdrawal)
{
    test::SyncWorld w;
    DeletionDevice d(w, QStringLiteral("deletion-card.db"));
    d.device.sync();
    test::PageHost host(QStringLiteral("en"));
    auto *card = hosted<DeleteAccountCard>(host, d.services());
    ASSERT_TRUE(test::waitUntil([&] { return !card->loading(); }));
    EXPECT_FALSE(card->requestButton()->isHidden());
    EXPECT_TRUE(card->pendingBox()->isHidden());

    card->requestButton()->click();
    auto *dialog = topPanel<DeleteAccountDialog>(&host);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    EXPECT_EQ(dialog->confirmField()->labelView()->text(), QStringLiteral("To confirm, type \u201CDELETE\u201D"));
    // any case, blanks around it
    typeInto(dialog->confirmField()->lineEdit(), QStringLiteral("  delete "));
    ASSERT_TRUE(dialog->submitButton()->isEnabled());
    dialog->submitButton()->click();
    ASSERT_TRUE(waitForNotice(&host, QStringLiteral("Deletion requested. We'll be in touch to confirm.")));
    ASSERT_TRUE(test::waitUntil([&] { return card->openRequest().has_value(); }));
    EXPECT_TRUE(card->requestButton()->isHidden());
    EXPECT_FALSE(card->pendingBox()->isHidden());

    d.device.sync();
    const QString id = card->openRequest()->id;
    QJsonObject row = test::serverRow(w, QStringLiteral("account_deletion_requests"), id);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_TRUE(row.value(QStringLiteral("updated_at")).isString());
    row.remove(QStringLiteral("updated_at"));
    const QString user = d.device.client->auth().currentSession()->user.id;
    const QJsonObject expected{{QStringLiteral("id"), id},
                               {QStringLiteral("clinic_id"), w.clinicId},
                               {QStringLiteral("requested_by"), user},
                               {QStringLiteral("reason"), QString()},
                               {QStringLiteral("contact"), QString()},
                               {QStringLiteral("status"), QStringLiteral("pending")},
                               {QStringLiteral("clinic_name"), QStringLiteral("Lotus Dental")},
                               {QStringLiteral("created_at"), QStringLiteral("2026-03-04T09:30:00.000Z")},
                               {QStringLiteral("deleted"), false}};
    EXPECT_EQ(row, expected) << QJsonDocument(row).toJson().toStdString();

    // withdrawing: no question, "cancelled" on the server, the button back
    card->withdrawButton()->click();
    ASSERT_TRUE(waitForNotice(&host, QStringLiteral("Deletion request withdrawn.")));
    ASSERT_TRUE(test::waitUntil([&] { return !card->openRequest(); }));
    EXPECT_FALSE(card->requestButton()->isHidden());
    d.device.sync();
    EXPECT_EQ(test::serverRow(w, QStringLiteral("account_deletion_requests"), id).value(QStringLiteral("status")),
              QStringLiteral("cancelled"));
}

TEST(DeleteAccountCard, AnAcknowledgedRequestStillShowsAsOpen)
{
    test::SyncWorld w;
    DeletionDevice d(w, QStringLiteral("deletion-ack.db"));
    d.device.sync();
    AccountDeletionRequest filed;
    filed.id = QStringLiteral("req-ack");
    filed.reason = QStringLiteral("moving abroad");
    filed.contact = QStringLiteral("owner@lotus.example");
    filed.clinicName = QStringLiteral("Lotus Dental");
    filed.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    test::run(d.store->create(filed));
    d.device.sync();
    // the backend's operators mark it seen
    QJsonObject seen = test::serverRow(w, QStringLiteral("account_deletion_requests"), filed.id);
    seen.insert(QStringLiteral("status"), QStringLiteral("acknowledged"));
    seen.remove(QStringLiteral("updated_at"));
    test::run(d.device.client->from(QStringLiteral("account_deletion_requests"))
                  .upsert(QJsonDocument(seen).toJson(QJsonDocument::Compact)));
    d.device.sync();
    ASSERT_EQ(test::run(d.store->getAll()).value(0).status, QStringLiteral("acknowledged"));

    test::PageHost host(QStringLiteral("en"));
    auto *card = hosted<DeleteAccountCard>(host, d.services());
    ASSERT_TRUE(test::waitUntil([&] { return !card->loading(); }));
    ASSERT_TRUE(card->openRequest());
    EXPECT_EQ(card->openRequest()->id, filed.id);
    EXPECT_FALSE(card->pendingBox()->isHidden());
    EXPECT_FALSE(card->withdrawButton()->isHidden());
}

TEST(DeleteAccountDialog, InPersianOnlyTheWordHazfEnablesTheRequest)
{
    test::PageHost host(QStringLiteral("fa"));
    host.show();
    auto *dialog = new DeleteAccountDialog(&host);
    EXPECT_EQ(dialog->confirmField()->labelView()->text(), QStringLiteral("برای تأیید، «حذف» را بنویسید"));
    EXPECT_EQ(dialog->contactField()->lineEdit()->layoutDirection(), Qt::LeftToRight);
    struct Typed {
        const char *text;
        bool enables;
    };
    const Typed typed[] = {{"delete", false}, {"DELETE", false}, {"حذ", false}, {"حذف", true}, {" حذف ", true}};
    for (const Typed &t : typed) {
        dialog->confirmField()->lineEdit()->clear();
        typeInto(dialog->confirmField()->lineEdit(), QString::fromUtf8(t.text));
        EXPECT_EQ(dialog->submitButton()->isEnabled(), t.enables) << t.text;
    }
    delete dialog;
}

// On the window's modal layer, outside the page's catalogue, as in the application: the word still enables it.
TEST(DeleteAccountDialog, TheWordEnablesTheRequestOnTheWindowsModalLayer)
{
    test::AppShapedWindow window(QStringLiteral("en"));
    window.show();
    auto asking = DeleteAccountDialog::ask(window.root());
    test::drainEvents();
    auto *dialog = dynamic_cast<DeleteAccountDialog *>(ModalLayer::of(window.root()).top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    test::typeKeys(dialog->confirmField()->lineEdit(), QStringLiteral("DELETE"));
    EXPECT_TRUE(dialog->submitButton()->isEnabled());
    dialog->cancelButton()->click();
    EXPECT_EQ(test::run(std::move(asking)), std::nullopt);
}

TEST(DeleteAccountCard, AFailedRequestShowsTheSharedMessageAndKeepsTheButton)
{
    test::SyncWorld w;
    DeletionDevice d(w, QStringLiteral("deletion-refused.db"));
    d.device.session.isOwner = false; // only the owner may file it
    test::PageHost host(QStringLiteral("en"));
    auto *card = hosted<DeleteAccountCard>(host, d.services());
    ASSERT_TRUE(test::waitUntil([&] { return !card->loading(); }));
    card->requestButton()->click();
    auto *dialog = topPanel<DeleteAccountDialog>(&host);
    ASSERT_TRUE(dialog);
    typeInto(dialog->confirmField()->lineEdit(), QStringLiteral("DELETE"));
    dialog->submitButton()->click();
    EXPECT_FALSE(noticeText(&host).isEmpty());
    test::drainEvents();
    EXPECT_FALSE(card->openRequest());
    EXPECT_FALSE(card->requestButton()->isHidden());
    EXPECT_TRUE(test::run(d.store->getAll()).isEmpty());
}

// ---- how they look ----

TEST(DataAccountCardsLook, RendersTheCardsAndDialogsInBothLanguagesLightAndDark)
{
    struct Look {
        const char *language;
        Brightness brightness;
        const char *name;
    };
    const Look looks[] = {{"en", Brightness::light, "en_light"},
                          {"en", Brightness::dark, "en_dark"},
                          {"fa", Brightness::light, "fa_light"},
                          {"fa", Brightness::dark, "fa_dark"}};
    RegistryWorld w;
    test::run(sl().get<DemoSeedService>()->seedPelusan());
    w.insertSampleLines(12);
    const auto deletions = sl().get<AccountDeletionRequestRepository>();
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        DataAccountServices s = w.services();
        ExportSyncState never;
        s.syncState = [never]() -> QCoro::Task<ExportSyncState> { co_return never; };
        s.deletions = deletions;
        s.clinicName = [] { return QStringLiteral("Lotus Dental"); };

        test::PageHost host(QString::fromLatin1(look.language), QSize(760, 1180), look.brightness);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(16);
        auto *demo = new DemoPatientCard(s, &host);
        auto *sample = new SampleDataCard(s, &host);
        auto *exporter = new ExportDataCard(s, &host);
        auto *deletion = new DeleteAccountCard(s, &host);
        for (QWidget *card : {static_cast<QWidget *>(demo), static_cast<QWidget *>(sample),
                              static_cast<QWidget *>(exporter), static_cast<QWidget *>(deletion)})
            layout->addWidget(card);
        layout->addStretch(1);
        host.show();
        ASSERT_TRUE(test::waitUntil([&] { return demo->present() && sample->count() == 12 && !deletion->loading(); },
                                    kDemoWaitMs));
        EXPECT_FALSE(
            test::renderToPng(&host, QStringLiteral("data_cards_%1").arg(QLatin1String(look.name)), QSize(760, 1180))
                .isEmpty());

        // the demo confirmation over the page
        demo->addButton()->click();
        auto *question = topPanel<CardQuestionDialog>(&host);
        ASSERT_TRUE(question);
        test::renderToPng(&host, QStringLiteral("data_cards_demo_dialog_%1").arg(QLatin1String(look.name)),
                          QSize(760, 1180));
        question->cancelButton()->click();
        test::drainEvents();

        // the deletion dialog, its contact typed and the word not yet complete, then complete
        deletion->requestButton()->click();
        auto *dialog = topPanel<DeleteAccountDialog>(&host);
        ASSERT_TRUE(dialog);
        typeInto(dialog->contactField()->lineEdit(), QStringLiteral("owner@lotus.example"));
        const bool fa = QLatin1String(look.language) == QLatin1String("fa");
        typeInto(dialog->confirmField()->lineEdit(), fa ? QStringLiteral("حذ") : QStringLiteral("DELE"));
        EXPECT_FALSE(dialog->submitButton()->isEnabled());
        test::renderToPng(&host, QStringLiteral("data_cards_delete_dialog_%1").arg(QLatin1String(look.name)),
                          QSize(760, 1180));
        typeInto(dialog->confirmField()->lineEdit(), fa ? QStringLiteral("ف") : QStringLiteral("TE"));
        EXPECT_TRUE(dialog->submitButton()->isEnabled());
        test::renderToPng(&host, QStringLiteral("data_cards_delete_dialog_ready_%1").arg(QLatin1String(look.name)),
                          QSize(760, 1180));
        dialog->submitButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return deletion->openRequest().has_value(); }));
        test::drainEvents();
        test::renderToPng(&host, QStringLiteral("data_cards_pending_%1").arg(QLatin1String(look.name)), QSize(760, 1180));
        test::run(deletions->cancel(deletion->openRequest()->id)); // the next look starts without one
    }
}
