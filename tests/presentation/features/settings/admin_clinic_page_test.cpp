#include "presentation/features/admin/admin_shell_page.h"
#include "presentation/features/admin/pages/admin_team_view.h"
#include "presentation/features/settings/admin_clinic_view.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/features/settings/widgets/reminder_email_preview.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/settings/widgets/timezone_picker_dialog.h"

#include "core/prefs/preferences_store.h"
#include "data/auth/scripted_auth.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

template <class T>
T *find(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

QLineEdit *lineOf(QWidget *root, const QString &name)
{
    auto *field = find<AppTextField>(root, name);
    return field ? field->lineEdit() : nullptr;
}

// The settings page over fakes; shell pages go to a scoped host whose router knows the admin routes.
struct SettingsWorld {
    std::shared_ptr<test::FakeSettingsStore> store = std::make_shared<test::FakeSettingsStore>();
    std::shared_ptr<test::FakeProviders> providers = std::make_shared<test::FakeProviders>();
    FakeClock clock;
    bool canEdit = true;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();

    SettingsWorld() { store->row = test::storedRow(); }

    AdminClinicView *view(QWidget *parent)
    {
        DeviceSettingsServices device;
        device.currency = [] { return std::pair<QString, bool>(QStringLiteral("$"), false); };
        device.deviceZone = []() -> QCoro::Task<QString> { co_return QStringLiteral("Asia/Tehran"); };
        return new AdminClinicView(test::fakeClinicServices(store, providers, clock, [this] { return canEdit; }),
                                   device, parent);
    }
    void registerShell()
    {
        PageRegistry::add(QStringLiteral("AdminShellPage"), [this](const PageArguments &args, QWidget *parent) {
            return new AdminShellPage(
                AdminShellPage::tabOf(args.text(QStringLiteral("tab"))),
                [this](AdminTab tab, QWidget *slot) -> QWidget * {
                    if (tab == AdminTab::team)
                        return new AdminTeamView(AdminTeamViewActions{}, slot);
                    return view(slot);
                },
                parent);
        });
    }
};

std::shared_ptr<test::ScriptedAuth> signedIn()
{
    auto auth = std::make_shared<test::ScriptedAuth>();
    auth->signedIn = true;
    return auth;
}

AdminShellPage *shellOf(test::ScopedPageHost &host)
{
    return dynamic_cast<AdminShellPage *>(host.router().currentPage());
}

AdminClinicView *settingsOf(test::ScopedPageHost &host)
{
    AdminShellPage *shell = shellOf(host);
    return shell ? dynamic_cast<AdminClinicView *>(shell->body()) : nullptr;
}

bool loaded(AdminClinicView *page)
{
    return test::waitUntil([page] { return page && !page->cubit().state().loading; });
}

// The page alone, filling the host, shown and loaded.
AdminClinicView *openIn(SettingsWorld &w, test::PageHost &host)
{
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    AdminClinicView *page = w.view(&host);
    layout->addWidget(page);
    host.show();
    return loaded(page) ? page : nullptr;
}

} // namespace

TEST(AdminShell, RoutesOpenTheirTabsAndBackGoesWhereItCame)
{
    for (const char *language : {"en", "fa"}) {
        SettingsWorld w;
        test::ScopedPageHost host(signedIn(), QString::fromLatin1(language), QSize(1280, 800));
        host.record({QStringLiteral("RudodazaHomePage"), QStringLiteral("PatientListPage")});
        w.registerShell();
        host.show();
        test::run(host.router().go(QStringLiteral("/admin")));
        ASSERT_TRUE(host.settlesAt(QStringLiteral("/admin/team")));
        EXPECT_EQ(find<QLabel>(shellOf(host), QStringLiteral("admin:title"))->text(),
                  QString::fromLatin1(language) == QStringLiteral("fa") ? QStringLiteral("تیم") : QStringLiteral("Team"));
        EXPECT_EQ(shellOf(host)->bottomBar(), nullptr);
        test::run(host.router().go(QStringLiteral("/settings")));
        ASSERT_TRUE(host.settlesAt(QStringLiteral("/admin/clinic")));
        EXPECT_EQ(find<QLabel>(shellOf(host), QStringLiteral("admin:title"))->text(),
                  QString::fromLatin1(language) == QStringLiteral("fa") ? QStringLiteral("تنظیمات")
                                                                        : QStringLiteral("Settings"));
        // first in the stack: back goes home
        test::run(shellOf(host)->goBack());
        EXPECT_TRUE(host.settlesAt(QStringLiteral("/home")));
        // opened above another page: back returns there
        test::run(host.router().go(QStringLiteral("/patients")));
        test::run(host.router().push(QStringLiteral("/admin/clinic")));
        ASSERT_TRUE(host.settlesAt(QStringLiteral("/admin/clinic")));
        test::run(shellOf(host)->goBack());
        EXPECT_TRUE(host.settlesAt(QStringLiteral("/patients")));
    }
}

TEST(AdminShell, UnsavedEditsAskBeforeEveryWayOut)
{
    SettingsWorld w;
    test::ScopedPageHost host(signedIn(), QStringLiteral("en"), QSize(1280, 800));
    host.record({QStringLiteral("RudodazaHomePage"), QStringLiteral("PatientListPage")});
    w.registerShell();
    host.show();
    test::run(host.router().go(QStringLiteral("/admin/clinic")));
    ASSERT_TRUE(host.settlesAt(QStringLiteral("/admin/clinic")));
    AdminClinicView *page = settingsOf(host);
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(shellOf(host)->bottomBar(), nullptr);

    typeInto(lineOf(page, QStringLiteral("setting:clinicName")), QStringLiteral("Lotus Dental Care"));
    test::drainEvents();
    ASSERT_EQ(shellOf(host)->bottomBar(), page->saveBar());
    // the bar is pinned below the scrolling content, inside the window
    const QRect bar(page->saveBar()->mapTo(&host, QPoint(0, 0)), page->saveBar()->size());
    EXPECT_EQ(bar.bottom(), host.height() - 1);
    EXPECT_LE(page->scrollArea()->mapTo(&host, QPoint(0, page->scrollArea()->height())).y(), bar.top());
    test::renderToPng(&host, QStringLiteral("settings_save_bar_en"), host.size());

    auto answer = [&host](const char *button) {
        EXPECT_TRUE(test::waitUntil([&host] { return ModalLayer::of(&host).depth() == 1; }));
        auto *panel = ModalLayer::of(&host).top();
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(find<DirectedText>(panel, QString()), nullptr);
        find<QPushButton>(panel, QString::fromLatin1(button))->click();
    };

    // the back button: keep editing keeps the page and its edits
    auto back = shellOf(host)->goBack();
    test::drainEvents();
    test::renderToPng(&host, QStringLiteral("settings_leave_dialog_en"), host.size());
    answer("settings:keepEditing");
    test::run(std::move(back));
    EXPECT_EQ(host.router().location(), QStringLiteral("/admin/clinic"));
    EXPECT_EQ(lineOf(settingsOf(host), QStringLiteral("setting:clinicName"))->text(),
              QStringLiteral("Lotus Dental Care"));

    // a navigation from elsewhere asks too
    auto going = host.router().go(QStringLiteral("/patients"));
    test::drainEvents();
    answer("settings:keepEditing");
    test::run(std::move(going));
    EXPECT_EQ(host.router().location(), QStringLiteral("/admin/clinic"));

    // first in the stack, leaving without saving goes home and stores nothing
    auto leaving = shellOf(host)->goBack();
    test::drainEvents();
    answer("settings:leave");
    test::run(std::move(leaving));
    EXPECT_TRUE(host.settlesAt(QStringLiteral("/home")));
    EXPECT_TRUE(w.store->saves.isEmpty());
}

TEST(AdminClinicPage, OutsideTheShellTheBarSitsBelowTheContentAndSaveStores)
{
    SettingsWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *page = openIn(w, host);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->saveBar()->isVisible());
    typeInto(lineOf(page, QStringLiteral("setting:operatories:entry")), QStringLiteral("Op 3"));
    test::drainEvents();
    ASSERT_TRUE(page->saveBar()->isVisible());
    page->saveBar()->saveButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !w.store->saves.isEmpty() && !page->cubit().state().saving; }));
    EXPECT_EQ(w.store->saves.front().first.operatories, (QStringList{"Op 1", "Op 2", "Op 3"}));
    EXPECT_FALSE(page->saveBar()->isVisible());
    ASSERT_NE(AppNotice::current(&host), nullptr);
    EXPECT_EQ(AppNotice::current(&host)->message(), QStringLiteral("Settings saved."));
}

TEST(AdminClinicPage, ReadOnlyNoResultsAndTheHoursLine)
{
    SettingsWorld w;
    w.canEdit = false;
    w.providers->providers = {Provider{QStringLiteral("p1"), QStringLiteral("دکتر آوا"), QString(), std::nullopt, true}};
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *page = openIn(w, host);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(find<QWidget>(page, QStringLiteral("settings:readOnly"))->isVisible());
    EXPECT_FALSE(lineOf(page, QStringLiteral("setting:clinicName"))->isEnabled());
    EXPECT_FALSE(find<QWidget>(page, QStringLiteral("setting:toothNumbering:universal"))->isEnabled());
    EXPECT_TRUE(find<QWidget>(page, QStringLiteral("language:fa"))->isEnabled());
    EXPECT_TRUE(find<QComboBox>(page, QStringLiteral("mySchedule:provider"))->isEnabled());
    EXPECT_TRUE(find<QWidget>(page, QStringLiteral("alerts:notify"))->isEnabled());
    typeInto(lineOf(page, QStringLiteral("setting:clinicName")), QStringLiteral("x"));
    EXPECT_FALSE(page->saveBar()->isVisible());
    test::renderToPng(&host, QStringLiteral("settings_read_only_en"), host.size());

    typeInto(find<AppTextField>(page, QStringLiteral("settings:search"))->lineEdit(), QStringLiteral("mutedAlertKinds"));
    test::drainEvents();
    EXPECT_TRUE(page->shownCards().isEmpty());
    auto *none = find<QLabel>(page, QStringLiteral("settings:noResults"));
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), QStringLiteral("No settings match \u201CmutedAlertKinds\u201D."));
    test::renderToPng(&host, QStringLiteral("settings_no_results_en"), host.size());

    w.canEdit = true;
    page->cubit().refreshRights();
    typeInto(find<AppTextField>(page, QStringLiteral("settings:search"))->lineEdit(), QStringLiteral("schedule hours"));
    test::drainEvents();
    EXPECT_EQ(page->shownCards(), QStringList{QStringLiteral("generated:dayStartHour")});
    auto *hours = find<QWidget>(page, QStringLiteral("settings:hoursError"));
    EXPECT_FALSE(hours->isVisible());
    page->cubit().setValue(QStringLiteral("dayEndHour"), 6);
    test::run(page->save());
    EXPECT_TRUE(hours->isVisible());
    page->cubit().setValue(QStringLiteral("dayStartHour"), 7);
    EXPECT_FALSE(hours->isVisible());
}

TEST(AdminClinicPage, EditorsReportAsTheUserActs)
{
    SettingsWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    AdminClinicView *page = openIn(w, host);
    ASSERT_NE(page, nullptr);
    const AdminClinicState &state = page->cubit().state();

    // weekdays: Sunday first in English; the last day cannot be deselected
    auto *days = find<QWidget>(page, QStringLiteral("setting:workingDays:7"));
    ASSERT_NE(days, nullptr);
    page->cubit().setValue(QStringLiteral("workingDays"), QVariantList{4});
    find<QAbstractButton>(page, QStringLiteral("setting:workingDays:4"))->click();
    EXPECT_EQ(state.editing.workingDays, (QList<int>{4}));
    ASSERT_NE(AppNotice::current(&host), nullptr);
    EXPECT_EQ(AppNotice::current(&host)->message(), QStringLiteral("Pick at least one day."));
    page->cubit().setValue(QStringLiteral("workingDays"), QVariantList{});
    find<QAbstractButton>(page, QStringLiteral("setting:workingDays:1"))->click();
    EXPECT_EQ(state.editing.workingDays, (QList<int>{2, 3, 4, 5, 6, 7}));

    // a choice tapped again reports it again
    find<QAbstractButton>(page, QStringLiteral("setting:toothNumbering:fdi"))->click();
    EXPECT_EQ(state.editing.toothNumbering, QStringLiteral("fdi"));
    EXPECT_TRUE(find<QAbstractButton>(page, QStringLiteral("setting:toothNumbering:fdi"))->isChecked());

    // the last chair has no delete button
    page->cubit().setValue(QStringLiteral("operatories"), QStringList{QStringLiteral("Op 1")});
    EXPECT_EQ(find<QWidget>(page, QStringLiteral("setting:operatories:Op 1:remove")), nullptr);
    page->cubit().setValue(QStringLiteral("operatories"), QStringList{QStringLiteral("Op 1"), QStringLiteral("Op 2")});
    EXPECT_NE(find<QWidget>(page, QStringLiteral("setting:operatories:Op 1:remove")), nullptr);

    // a number: the goal framed by the currency, an invalid text reported as nothing
    auto *goal = find<AppTextField>(page, QStringLiteral("setting:dailyProductionGoal"));
    typeInto(goal->lineEdit(), QStringLiteral("1,500"));
    EXPECT_EQ(state.editing.dailyProductionGoal, 1500);
    // typed key by key: the last valid number ("12") stays while the error shows
    typeInto(goal->lineEdit(), QStringLiteral("12a"));
    EXPECT_EQ(state.editing.dailyProductionGoal, 12);
    EXPECT_EQ(goal->error(), QStringLiteral("Type a whole number."));
    EXPECT_NE(find<QLabel>(goal, QString()), nullptr);

    // the switch in its own card is titled with its help and has no help line
    auto *insurance = find<QAbstractButton>(page, QStringLiteral("setting:billsInsurance"));
    ASSERT_NE(insurance, nullptr);
    auto *row = dynamic_cast<SwitchRow *>(insurance->parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title()->text(), QStringLiteral("Adds insurer contracts to your setup checklist."));
    EXPECT_EQ(row->subtitle(), nullptr);

    // a time zone of blanks reads "Not set"
    page->cubit().setValue(QStringLiteral("defaultTimezone"), QStringLiteral("   "));
    auto *zone = find<QAbstractButton>(page, QStringLiteral("setting:defaultTimezone"));
    EXPECT_EQ(zone->accessibleName(), QStringLiteral("Not set"));

    // the near-cap counter of a 1,000-character setting
    auto *address = find<AppTextField>(page, QStringLiteral("setting:clinicAddress"));
    address->textEdit()->setFocus();
    address->textEdit()->setPlainText(QString(799, QLatin1Char('a')));
    auto counterShown = [address] {
        for (auto *child : address->parentWidget()->findChildren<QWidget *>()) {
            auto *text = dynamic_cast<DirectedText *>(child);
            if (text && text->isVisibleTo(address->parentWidget()) && text->text().contains(QLatin1Char('/')))
                return text->text();
        }
        return QString();
    };
    EXPECT_EQ(counterShown(), QString());
    address->textEdit()->setPlainText(QString(800, QLatin1Char('a')));
    EXPECT_EQ(counterShown(), QStringLiteral("800/1000"));
}

TEST(TimezonePickerDialog, ListsFiltersAndOffersTheDevice)
{
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    host.show();
    TimezonePickerDialog::DeviceZone device = []() -> QCoro::Task<QString> { co_return QStringLiteral("Asia/Tehran"); };
    auto picking = TimezonePickerDialog::ask(&host, QStringLiteral("Europe/London"), device);
    test::drainEvents();
    auto *dialog = dynamic_cast<TimezonePickerDialog *>(ModalLayer::of(&host).top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(420, 460));
    auto *deviceRow = find<QWidget>(dialog, QStringLiteral("timezone:device"));
    EXPECT_TRUE(test::waitUntil([deviceRow] { return deviceRow->isVisible(); }));
    auto *list = find<QListView>(dialog, QStringLiteral("timezone:list"));
    EXPECT_EQ(list->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(list->uniformItemSizes());
    test::renderToPng(&host, QStringLiteral("settings_timezone_dialog_fa"), host.size());

    auto *search = find<AppTextField>(dialog, QStringLiteral("timezone:search"));
    typeInto(search->lineEdit(), QStringLiteral("new york"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data(TimezoneFilterModel::kKeyRole).toString(),
              QStringLiteral("timezone:America/New_York"));
    EXPECT_FALSE(deviceRow->isVisible());
    typeInto(search->lineEdit(), QStringLiteral("zzzz"));
    EXPECT_TRUE(find<QLabel>(dialog, QStringLiteral("timezone:noMatch"))->isVisible());
    typeInto(search->lineEdit(), QStringLiteral("TEHRAN"));
    EXPECT_TRUE(deviceRow->isVisible());
    list->clicked(list->model()->index(0, 0));
    EXPECT_EQ(test::run(std::move(picking)), QStringLiteral("Asia/Tehran"));
}

// On the window's modal layer, outside the page's catalogue, as in the application: the search still filters.
TEST(TimezonePickerDialog, SearchesOnTheWindowsModalLayer)
{
    test::AppShapedWindow window(QStringLiteral("en"));
    window.show();
    TimezonePickerDialog::DeviceZone device = []() -> QCoro::Task<QString> { co_return QStringLiteral("Asia/Tehran"); };
    auto picking = TimezonePickerDialog::ask(window.root(), QStringLiteral("Europe/London"), device);
    test::drainEvents();
    auto *dialog = dynamic_cast<TimezonePickerDialog *>(ModalLayer::of(window.root()).top());
    ASSERT_NE(dialog, nullptr);
    auto *search = find<AppTextField>(dialog, QStringLiteral("timezone:search"));
    test::typeKeys(search->lineEdit(), QStringLiteral("new york"));
    test::drainEvents();
    EXPECT_EQ(dialog->matches(), QStringList{QStringLiteral("America/New_York")});
    ModalLayer::of(window.root()).close(dialog);
    EXPECT_EQ(test::run(std::move(picking)), std::nullopt);
}

TEST(ReminderEmailPreviewView, APersianFooterReadsRightToLeftInTheEnglishInterface)
{
    test::PageHost host(QStringLiteral("en"), QSize(420, 400));
    auto *layout = new QVBoxLayout(&host);
    auto *preview = new ReminderEmailPreview(&host);
    layout->addWidget(preview);
    ReminderEmailCopy copy;
    copy.greeting = QStringLiteral("Hello {name},");
    copy.footerNote = QStringLiteral("لطفاً ده دقیقه زودتر برسید.");
    copy.signOff = QStringLiteral("Warmly, the team");
    copy.replyTo = QStringLiteral("front@clinic.ir");
    preview->setCopy(copy);
    host.show();
    test::drainEvents();
    auto *greeting = find<QLabel>(preview, QStringLiteral("emailPreview:line0"));
    auto *placeholder = find<QLabel>(preview, QStringLiteral("emailPreview:line1"));
    auto *footer = find<QLabel>(preview, QStringLiteral("emailPreview:line2"));
    EXPECT_EQ(greeting->text(), QStringLiteral("Hello Lirien Dastrel,"));
    EXPECT_TRUE(placeholder->font().italic());
    EXPECT_EQ(placeholder->palette().color(QPalette::WindowText), host.theme().colors.inkMuted);
    EXPECT_EQ(footer->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(greeting->layoutDirection(), Qt::LeftToRight);
    for (QLabel *label : preview->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("front@clinic.ir")));
    test::renderToPng(&host, QStringLiteral("settings_email_preview_en"), host.size());
}

TEST(AdminClinicPage, ScreensInBothLanguagesAndThemes)
{
    for (const char *language : {"en", "fa"})
        for (const auto brightness : {Brightness::light, Brightness::dark})
            for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
                SettingsWorld w;
                w.providers->providers = {Provider{QStringLiteral("p1"), QStringLiteral("Ava Corvale"),
                                                   QStringLiteral("DDS"), std::nullopt, true}};
                test::PageHost host(QString::fromLatin1(language), size, brightness);
                AdminClinicView *page = openIn(w, host);
                ASSERT_NE(page, nullptr);
                test::drainEvents();
                const QString name =
                    QStringLiteral("settings_page_%1_%2_%3")
                        .arg(QString::fromLatin1(language),
                             brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(size.width());
                test::renderToPng(&host, name, size);
                page->cubit().setValue(QStringLiteral("dayEndHour"), 6);
                test::run(page->save());
                test::drainEvents();
                // further down: the schedule cards and the hours line
                auto *card = page->card(QStringLiteral("generated:dayStartHour"));
                page->scrollArea()->verticalScrollBar()->setValue(card->mapTo(page->scrollArea()->widget(), QPoint()).y());
                test::renderToPng(&host, name + QStringLiteral("_hours"), size);
                EXPECT_TRUE(find<QWidget>(page, QStringLiteral("settings:hoursError"))->isVisible())
                    << name.toStdString();
            }
}

// Not a timed test: prints how one search keystroke on the whole page compares with a 16 ms frame.
TEST(AdminClinicPageBenchmark, DISABLED_OneSearchKeystroke)
{
    SettingsWorld w;
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    AdminClinicView *page = openIn(w, host);
    ASSERT_NE(page, nullptr);
    QLineEdit *search = find<AppTextField>(page, QStringLiteral("settings:search"))->lineEdit();
    search->setFocus();
    const QString letters = QStringLiteral("یادآوری");
    QElapsedTimer timer;
    constexpr int rounds = 20;
    qint64 total = 0;
    for (int r = 0; r < rounds; ++r) {
        search->clear();
        page->cubit().setSearchText(QString());
        for (QChar c : letters) {
            timer.start();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(search, &press);
            QCoreApplication::processEvents();
            total += timer.nsecsElapsed();
        }
    }
    const double perKey = total / 1e6 / (rounds * letters.size());
    std::printf("one search keystroke: %.2f ms, %.2f of a 16 ms frame\n", perKey, perKey / 16.0);
}
