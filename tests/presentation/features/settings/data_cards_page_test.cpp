#include "presentation/features/settings/admin_clinic_view.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/features/settings/widgets/data_account_cards.h"
#include "presentation/features/settings/widgets/settings_controls.h"

#include "core/prefs/preferences_store.h"
#include "core/update/update_service.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The settings page over fakes, its data cards for an owner (or not), in a host of the language.
struct DataCardsPage {
    std::shared_ptr<test::FakeSettingsStore> store = std::make_shared<test::FakeSettingsStore>();
    std::shared_ptr<test::FakeProviders> providers = std::make_shared<test::FakeProviders>();
    FakeClock clock;
    bool admin = true;
    bool owner = true;
    std::shared_ptr<UpdateService> update;

    DataCardsPage() { store->row = test::storedRow(); }

    AdminClinicView *open(test::PageHost &host)
    {
        DeviceSettingsServices device;
        device.update = update;
        device.data.clinicAdmin = [this] { return admin; };
        device.data.canDeleteAccount = [this] { return owner; };
        device.data.crashReportsOn = [] { return true; };
        device.data.setCrashReports = [](bool) -> QCoro::Task<> { co_return; };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page =
            new AdminClinicView(test::fakeClinicServices(store, providers, clock, [] { return true; }), device, &host);
        layout->addWidget(page);
        host.show();
        return test::waitUntil([page] { return !page->cubit().state().loading; }) ? page : nullptr;
    }
};

} // namespace

TEST(DataCardsOnTheSettingsPage, StandBeforeAboutForAnOwnerAndNotForOthers)
{
    DataCardsPage w;
    test::PageHost host(QStringLiteral("en"), QSize(1100, 900));
    AdminClinicView *page = w.open(host);
    ASSERT_TRUE(page);
    page->cubit().setSection(SettingSection::dataAndAccount);
    test::drainEvents();
    EXPECT_EQ(page->shownCards().mid(page->shownCards().size() - 5),
              (QStringList{QStringLiteral("demoPatient"), QStringLiteral("sampleData"), QStringLiteral("exportData"),
                           QStringLiteral("accountDeletion"), QStringLiteral("about")}));
    EXPECT_TRUE(dynamic_cast<DemoPatientCard *>(page->card(QStringLiteral("demoPatient"))));
    EXPECT_TRUE(dynamic_cast<DeleteAccountCard *>(page->card(QStringLiteral("accountDeletion"))));

    // About: the product name alone while the version is unknown, and the crash-report switch
    QWidget *about = page->card(QStringLiteral("about"));
    auto *name = about->findChild<QLabel *>(QStringLiteral("about:name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Orvik"));
    QWidget *toggle = about->findChild<QWidget *>(QStringLiteral("about:crashReports"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(dynamic_cast<CrashReportsToggle *>(toggle)->isOn());

    DataCardsPage staff;
    staff.admin = false;
    staff.owner = false;
    test::PageHost other(QStringLiteral("en"), QSize(1100, 900));
    AdminClinicView *plain = staff.open(other);
    ASSERT_TRUE(plain);
    plain->cubit().setSection(SettingSection::dataAndAccount);
    test::drainEvents();
    for (const char *card : {"demoPatient", "sampleData", "exportData", "accountDeletion"})
        EXPECT_FALSE(plain->shownCards().contains(QString::fromLatin1(card))) << card;
    EXPECT_TRUE(plain->shownCards().contains(QStringLiteral("about")));
}

TEST(DataCardsOnTheSettingsPage, TheAboutCardShowsTheVersionOnceTheUpdateServiceKnowsIt)
{
    DataCardsPage w;
    UpdateService::Sources sources;
    sources.appVersion = [] { return QStringLiteral("2.3.0"); };
    w.update = std::make_shared<UpdateService>(PreferencesStore::inMemory(), QStringLiteral("https://u.invalid/m.json"),
                                               sources);
    w.update->ensureReady();
    test::PageHost host(QStringLiteral("fa"), QSize(1100, 900));
    AdminClinicView *page = w.open(host);
    ASSERT_TRUE(page);
    auto *name = page->card(QStringLiteral("about"))->findChild<QLabel *>(QStringLiteral("about:name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Orvik v2.3.0"));
}

TEST(DataCardsOnTheSettingsPage, InPersianTheSearchBackupFindsTheExportCard)
{
    DataCardsPage w;
    test::PageHost host(QStringLiteral("fa"), QSize(1100, 900));
    AdminClinicView *page = w.open(host);
    ASSERT_TRUE(page);
    page->cubit().setSearchText(QStringLiteral("backup"));
    test::drainEvents();
    EXPECT_EQ(page->shownCards(), QStringList{QStringLiteral("exportData")});
    auto *exportCard = dynamic_cast<ExportDataCard *>(page->card(QStringLiteral("exportData")));
    ASSERT_TRUE(exportCard);
    EXPECT_EQ(exportCard->button()->text(), QStringLiteral("خروجی گرفتن"));
}
