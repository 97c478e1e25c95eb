#include "presentation/features/setup/setup_checklist_card.h"

#include "core/theme/theme_tokens.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "presentation/features/setup/setup_checklist_fakes.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

// The card at the top of a page in the host, as the home location has it.
struct CardOnAPage {
    test::PageHost host;
    SetupChecklistCard *card = nullptr;

    CardOnAPage(test::FakeChecklistWorld &world, const QString &language = QStringLiteral("en"),
                QSize size = QSize(1280, 800), Brightness brightness = Brightness::light)
        : host(language, size, brightness)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::xxl);
        card = new SetupChecklistCard(world.actions(), kChecklistCollapsedRows, &host);
        layout->addWidget(card);
        layout->addStretch(1);
        host.show();
        test::drainEvents();
    }
    int items() const { return card->cubit().state().items ? int(card->cubit().state().items->size()) : 0; }
    OnboardingChecklistItem lastItem() const { return card->cubit().state().items->last(); }
};

ClinicSettings plainRow(const QString &onboarding = QStringLiteral("{}"))
{
    ClinicSettings s;
    s.clinicId = QStringLiteral("clinic-1");
    s.onboardingJson = onboarding;
    return s;
}

} // namespace

TEST(SetupChecklistCard, ShowsTheTasksOfTheUserAndTheClinic)
{
    struct Row {
        const char *name;
        const char *language;
        std::function<void(test::FakeChecklistWorld &)> arrange;
        bool shows;
        int items;
        const char *count;
        std::optional<OnboardingTask> last;
    };
    const std::vector<Row> rows{
        {"a user without the settings right and no capture path sees the sensor alone", "en",
         [](test::FakeChecklistWorld &w) { w.admin = false; }, true, 1, "0 of 1 done", OnboardingTask::imaging},
        {"the same in Persian", "fa", [](test::FakeChecklistWorld &w) { w.admin = false; }, true, 1, "۰ از ۱ انجام شد",
         OnboardingTask::imaging},
        {"an admin of a clinic that does not bill insurance has eight tasks", "en",
         [](test::FakeChecklistWorld &w) { w.row = plainRow(); }, true, 8, "0 of 8 done", OnboardingTask::imaging},
        {"nine when it bills insurance", "en",
         [](test::FakeChecklistWorld &w) { w.row = plainRow(QStringLiteral(R"({"insurance":true})")); }, true, 9,
         "0 of 9 done", OnboardingTask::insurance},
        {"every listed task done, booking off: the booking link is appended", "en",
         [](test::FakeChecklistWorld &w) {
             w.row = test::FakeChecklistWorld::everythingDone();
             w.providers = 2;
             w.capture = true;
         },
         true, 9, "8 of 9 done", OnboardingTask::booking},
        {"booking enabled as well: nothing", "en",
         [](test::FakeChecklistWorld &w) {
             w.row = test::FakeChecklistWorld::everythingDone();
             w.row->publicBookingEnabled = true;
             w.providers = 2;
             w.capture = true;
         },
         false, 9, "", std::nullopt},
        {"the settings unreadable: the configuration's row is used", "en",
         [](test::FakeChecklistWorld &w) {
             w.readFails = true;
             w.configRow = test::FakeChecklistWorld::everythingDone(true);
             w.providers = 1;
             w.capture = true;
         },
         true, 10, "9 of 10 done", OnboardingTask::booking},
        {"without any row contact, branding and booking are not done", "en",
         [](test::FakeChecklistWorld &w) { w.providers = 1; }, true, 8, "1 of 8 done", OnboardingTask::imaging},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeChecklistWorld world;
        row.arrange(world);
        CardOnAPage page(world, QString::fromLatin1(row.language));
        EXPECT_EQ(page.card->showing(), row.shows);
        EXPECT_EQ(page.items(), row.items);
        if (row.shows) {
            EXPECT_EQ(page.card->headerCount(), QString::fromUtf8(row.count));
            EXPECT_EQ(page.lastItem().task, *row.last);
        } else {
            EXPECT_EQ(page.card->height(), 0);
        }
    }
}

TEST(SetupChecklistCard, FourOrMoreRowsShowTheFirstThreeUntilShowAll)
{
    test::FakeChecklistWorld world;
    world.providers = 1; // the first row is done, and still counts among the three
    world.row = plainRow();
    CardOnAPage page(world);
    ASSERT_EQ(page.card->shownRows().size(), 3);
    EXPECT_EQ(page.card->shownRows().first(), page.card->rowOf(OnboardingTask::providers));
    ASSERT_NE(page.card->moreButton(), nullptr);
    EXPECT_EQ(page.card->moreButton()->text(), QStringLiteral("Show all"));
    page.card->moreButton()->click();
    test::drainEvents();
    EXPECT_EQ(page.card->shownRows().size(), 8);
    EXPECT_EQ(page.card->moreButton()->text(), QStringLiteral("Show less"));
    page.card->moreButton()->click();
    test::drainEvents();
    EXPECT_EQ(page.card->shownRows().size(), 3);

    // three rows: no button
    test::FakeChecklistWorld few;
    few.admin = false;
    CardOnAPage single(few, QStringLiteral("fa"));
    EXPECT_EQ(single.card->shownRows().size(), 1);
    EXPECT_EQ(single.card->moreButton(), nullptr);
}

TEST(SetupChecklistCard, ServicesOnPlansWithoutAPriceKeepTheFeesRowOpen)
{
    struct Row {
        const char *name;
        int unpriced;
        const char *language;
        const char *line;
    };
    const Row rows[] = {
        {"five", 5, "en", "5 services on your treatment plans have no price yet."},
        {"five in Persian", 5, "fa", "۵ خدمتِ طرح\u200Cهای درمان هنوز تعرفه ندارد."},
        {"one", 1, "en", "1 service on your treatment plans has no price yet."},
    };
    const QList<DentalProcedure> &procedures = builtInProcedures();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test::FakeChecklistWorld world;
        world.row = test::FakeChecklistWorld::everythingDone();
        // a fee on the first service; the planned ones after it have none
        world.codes.insert(procedures.first().code);
        for (int i = 1; i <= row.unpriced; ++i)
            world.codes.insert(procedures.at(i).code);
        CardOnAPage page(world, QString::fromLatin1(row.language));
        ASSERT_TRUE(page.card->showing());
        EXPECT_EQ(page.card->cubit().state().unpriced, row.unpriced);
        const auto items = *page.card->cubit().state().items;
        EXPECT_FALSE(items.at(1).done);
        EXPECT_EQ(items.at(1).task, OnboardingTask::fees);
        EXPECT_EQ(page.card->lineOf(OnboardingTask::fees), QString::fromUtf8(row.line));
    }
}

TEST(SetupChecklistCard, ABurstOfPlanAndProviderChangesStartsOneLoadAfterItsLastChange)
{
    test::FakeChecklistWorld world;
    world.row = plainRow();
    CardOnAPage page(world);
    ASSERT_EQ(world.reads(), 1);
    for (int i = 0; i < 3; ++i) {
        world.inputs.add({QStringLiteral("treatment_plans")});
        test::drainEvents();
        world.clock.advance(200ms);
        test::drainEvents();
    }
    EXPECT_EQ(world.reads(), 1);
    world.clock.advance(99ms);
    test::drainEvents();
    EXPECT_EQ(world.reads(), 1);
    world.clock.advance(1ms);
    test::drainEvents();
    EXPECT_EQ(world.reads(), 2);
    // a new revision of the configuration loads at once
    world.revision.set(1);
    test::drainEvents();
    EXPECT_EQ(world.reads(), 3);
    // never while hidden here
    page.card->hideButton()->click();
    test::drainEvents();
    world.inputs.add({QStringLiteral("providers")});
    world.clock.advance(1s);
    test::drainEvents();
    EXPECT_EQ(world.reads(), 3);
}

TEST(SetupChecklistCard, TickingByHandMarksTheTaskForTheClinicAndAsksForRemindersOnce)
{
    test::FakeChecklistWorld world;
    world.row = plainRow(QStringLiteral(R"({"wizard":true,"focus":["endo"]})"));
    world.row->clinicPhone = QStringLiteral("021 555");
    CardOnAPage page(world);
    page.card->moreButton()->click();
    test::drainEvents();
    QAbstractButton *team = page.card->tickOf(OnboardingTask::team);
    ASSERT_TRUE(team->isVisibleTo(page.card));
    EXPECT_EQ(team->toolTip(), QStringLiteral("Invite your team"));
    // a task that ticks itself from facts has no button
    EXPECT_FALSE(page.card->tickOf(OnboardingTask::providers)->isVisibleTo(page.card));
    team->click();
    test::drainEvents();
    ASSERT_TRUE(world.row);
    EXPECT_EQ(world.row->onboardingJson, QStringLiteral(R"({"wizard":true,"done":["team"],"focus":["endo"]})"));
    EXPECT_EQ(world.row->clinicPhone, QStringLiteral("021 555"));
    EXPECT_TRUE(page.card->cubit().state().items->at(4).done);
    EXPECT_FALSE(page.card->cubit().state().busy);

    page.card->tickOf(OnboardingTask::reminders)->click();
    test::drainEvents();
    page.card->tickOf(OnboardingTask::reminders)->click();
    test::drainEvents();
    EXPECT_EQ(world.permissionAsks, 1);
    EXPECT_EQ(world.calls.count(QStringLiteral("patch")), 3);
}

TEST(SetupChecklistCard, OpeningATaskLoadsAgainWhenItsScreenCloses)
{
    test::FakeChecklistWorld world;
    world.admin = false;
    // the sensor setup is done meanwhile: a TWAIN source chosen
    world.onOpen = [&world](const QString &) { world.capture = true; };
    CardOnAPage page(world);
    ASSERT_TRUE(page.card->showing());
    static_cast<QAbstractButton *>(page.card->rowOf(OnboardingTask::imaging))->click();
    test::drainEvents();
    EXPECT_TRUE(world.calls.contains(QStringLiteral("open|/radiology-setup")));
    EXPECT_FALSE(page.card->showing());
    EXPECT_EQ(page.card->height(), 0);
}

TEST(SetupChecklistCard, HideEmptiesTheCardHereAndTheSwitchBringsItBackBothStayingInStep)
{
    test::FakeChecklistWorld world;
    world.row = plainRow();
    CardOnAPage page(world);
    auto *visibility = new SetupChecklistVisibilitySwitch(&page.host);
    page.host.layout()->addWidget(visibility);
    test::drainEvents();
    ASSERT_TRUE(page.card->showing());
    EXPECT_TRUE(visibility->toggle()->isChecked());
    EXPECT_EQ(page.card->hideButton()->text(), QStringLiteral("Hide"));

    page.card->hideButton()->click();
    test::drainEvents();
    EXPECT_FALSE(page.card->showing());
    EXPECT_TRUE(SetupChecklistCard::isHiddenHere());
    EXPECT_EQ(world.prefs->getBool(QStringLiteral("setup_checklist_dismissed")), true);
    EXPECT_FALSE(visibility->toggle()->isChecked());

    // another card (another page, or another device's own flag) is unaffected until it is told
    visibility->toggle()->click();
    test::drainEvents();
    EXPECT_TRUE(page.card->showing());
    EXPECT_FALSE(SetupChecklistCard::isHiddenHere());
    EXPECT_FALSE(world.prefs->containsKey(QStringLiteral("setup_checklist_dismissed")));

    visibility->toggle()->click();
    test::drainEvents();
    EXPECT_FALSE(page.card->showing());

    // wiping the clinic's local data removes the flag
    LocalDataWipe::clearClinicPrefs(*world.prefs);
    EXPECT_FALSE(SetupChecklistCard::isHiddenHere());
}

TEST(SetupChecklistCard, AFlagChangedWhileTheCardWasAwayIsTakenWhenItShowsAgain)
{
    test::FakeChecklistWorld world;
    world.row = plainRow();
    CardOnAPage page(world);
    page.card->hide();
    // the old settings switch writes the preference without telling anyone
    world.prefs->setBool(QStringLiteral("setup_checklist_dismissed"), true);
    page.card->show();
    test::drainEvents();
    EXPECT_FALSE(page.card->showing());
    page.card->hide();
    world.prefs->remove(QStringLiteral("setup_checklist_dismissed"));
    page.card->show();
    test::drainEvents();
    EXPECT_TRUE(page.card->showing());
}

TEST(SetupChecklistCard, LooksCollapsedExpandedAndForAUserWithOneTask)
{
    struct Look {
        const char *language;
        Brightness brightness;
        QSize size;
    };
    const Look looks[] = {
        {"en", Brightness::light, QSize(1280, 800)},
        {"fa", Brightness::dark, QSize(1280, 800)},
        {"en", Brightness::dark, QSize(420, 860)},
        {"fa", Brightness::light, QSize(420, 860)},
    };
    const QList<DentalProcedure> &procedures = builtInProcedures();
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const QString name =
            QStringLiteral("%1_%2_%3x%4")
                .arg(language, QString::fromLatin1(look.brightness == Brightness::dark ? "dark" : "light"))
                .arg(look.size.width())
                .arg(look.size.height());
        SCOPED_TRACE(name.toStdString());
        {
            test::FakeChecklistWorld world;
            world.row = plainRow(QStringLiteral(R"({"wizard":true,"done":["team"],"insurance":true})"));
            world.row->clinicPhone = QStringLiteral("021 5550 1234");
            world.row->clinicAddress = QStringLiteral("Tehran");
            world.row->procedureCatalogJson = ProcedureCatalog::withFee(std::nullopt, procedures.first().code, 850000);
            world.providers = 1;
            for (int i = 0; i < 5; ++i)
                world.codes.insert(procedures.at(i).code);
            CardOnAPage page(world, language, look.size, look.brightness);
            ASSERT_TRUE(page.card->showing());
            EXPECT_EQ(page.card->shownRows().size(), 3);
            test::renderToPng(&page.host, QStringLiteral("setup_checklist_collapsed_") + name, look.size);
            page.card->moreButton()->click();
            test::drainEvents();
            EXPECT_EQ(page.card->shownRows().size(), 9);
            test::renderToPng(&page.host, QStringLiteral("setup_checklist_expanded_") + name, look.size);
        }
        {
            test::FakeChecklistWorld world;
            world.admin = false;
            CardOnAPage page(world, language, look.size, look.brightness);
            ASSERT_TRUE(page.card->showing());
            test::renderToPng(&page.host, QStringLiteral("setup_checklist_single_") + name, look.size);
        }
    }
}
