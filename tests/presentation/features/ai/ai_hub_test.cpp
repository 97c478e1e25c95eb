#include "core/async/clock.h"
#include "core/errors/ai_error.h"
#include "l10n/app_localizations.h"
#include "presentation/features/ai/pages/ai_hub_page.h"
#include "presentation/features/ai/pages/ai_patient_picker_page.h"
#include "presentation/features/ai/rules/ai_hub_rules.h"
#include "presentation/features/ai/widgets/ai_error_feedback.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/state_controls.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

QString aiLabelText(QWidget *root, const char *name)
{
    auto *label = root ? root->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QString();
}

struct HubWorld {
    QStringList refused;
    bool anyTool = true;
    Broadcaster<int> access;
    Broadcaster<SyncPhase> phases;
    QStringList opened;

    AiHubServices services()
    {
        AiHubServices s;
        s.toolAvailable = [this](AiTool tool) { return anyTool && aiToolAvailable(tool); };
        s.allows = [this](const QString &route) { return !refused.contains(route); };
        s.accessRevisions = [this] { return access.stream(); };
        s.syncPhases = [this] { return phases.stream(); };
        s.open = [this](const QString &route) { opened << route; };
        return s;
    }
};

struct ShownHub {
    std::unique_ptr<test::PageHost> host;
    AiHubPage *page = nullptr;
};

ShownHub showHub(HubWorld &world, QSize size = QSize(1280, 800), const QString &language = QStringLiteral("en"))
{
    ShownHub shown;
    shown.host = std::make_unique<test::PageHost>(language, size);
    shown.page = new AiHubPage(world.services(), shown.host.get());
    auto *layout = new QVBoxLayout(shown.host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown.page);
    shown.host->show();
    test::drainEvents();
    return shown;
}

QStringList aiCardTitles(const AiHubPage &page)
{
    QStringList titles;
    for (const AiToolCard *card : page.cards())
        titles << card->title();
    return titles;
}

} // namespace

TEST(AiHubPage, ThisBuildOffersPathologyEtiologyAndReactivationByRights)
{
    const struct {
        const char *name;
        QStringList refused;
        QStringList titles;
        bool patientSection;
        bool clinicSection;
    } cases[] = {
        {"owner", {}, {"Pathology", "Etiology", "Reactivation"}, true, true},
        {"no reactivation", {"/reactivation"}, {"Pathology", "Etiology"}, true, false},
        {"no patient tools", {"/ai/pick/pathology", "/ai/pick/etiology"}, {"Reactivation"}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HubWorld world;
        world.refused = c.refused;
        ShownHub shown = showHub(world);
        EXPECT_EQ(aiCardTitles(*shown.page), c.titles);
        EXPECT_EQ(shown.page->patientSection() != nullptr, c.patientSection);
        EXPECT_EQ(shown.page->clinicSection() != nullptr, c.clinicSection);
        if (c.patientSection) {
            EXPECT_NE(shown.page->patientSection()->findChild<QWidget *>(), nullptr);
        }
        EXPECT_EQ(shown.page->banner(), nullptr);
    }
    // the rule itself never lists the tools this build does not offer, even when every route is allowed
    EXPECT_EQ(aiHubVisibleRoutes(aiToolAvailable, [](const QString &) { return true; }),
              (QStringList{"/ai/pick/pathology", "/ai/pick/etiology", "/reactivation"}));
}

TEST(AiHubPage, ARoleChangeOnTheOpenHubChangesTheCardsAtOnce)
{
    HubWorld world;
    ShownHub shown = showHub(world);
    ASSERT_EQ(aiCardTitles(*shown.page).size(), 3);
    world.refused = {"/reactivation", "/ai/pick/etiology"};
    world.access.add(1);
    test::drainEvents();
    EXPECT_EQ(aiCardTitles(*shown.page), QStringList{QStringLiteral("Pathology")});
    EXPECT_EQ(shown.page->clinicSection(), nullptr);
}

TEST(AiHubPage, TheBannerSaysWhenAiCannotWorkAndTheCardsStayTappable)
{
    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian);
        HubWorld world;
        world.anyTool = false;
        ShownHub shown = showHub(world, QSize(1280, 800), persian ? QStringLiteral("fa") : QStringLiteral("en"));
        ASSERT_NE(shown.page->banner(), nullptr);
        EXPECT_EQ(shown.page->problem(), AiHubProblem::unavailable);
        EXPECT_EQ(aiLabelText(shown.page->banner(), "aiHubBannerTitle"),
                  persian ? QStringLiteral("هوش مصنوعی در این نسخهٔ برنامه در دسترس نیست")
                          : QStringLiteral("AI isn't available in this version of the app"));
        EXPECT_EQ(aiLabelText(shown.page->banner(), "aiHubBannerBody"),
                  persian ? QStringLiteral("کار بالینی تحت تأثیر قرار نمی‌گیرد.") : QStringLiteral("Clinical work is unaffected."));
        // no AI tool: only reactivation, which is no model call
        EXPECT_EQ(shown.page->cards().size(), 1);
        test::renderToPng(shown.host.get(), persian ? QStringLiteral("ai_hub_unavailable_fa") : QStringLiteral("ai_hub_unavailable"),
                          QSize(1280, 800));
    }
    HubWorld world;
    ShownHub shown = showHub(world);
    EXPECT_EQ(shown.page->banner(), nullptr);
    world.phases.add(SyncPhase::offline);
    test::drainEvents();
    ASSERT_NE(shown.page->banner(), nullptr);
    EXPECT_EQ(shown.page->problem(), AiHubProblem::offline);
    EXPECT_EQ(aiLabelText(shown.page->banner(), "aiHubBannerTitle"), QStringLiteral("AI needs an internet connection"));
    EXPECT_EQ(aiLabelText(shown.page->banner(), "aiHubBannerBody"),
              QStringLiteral("This device is offline. The AI tools work again as soon as it's back online; everything "
                             "else keeps working."));
    test::renderToPng(shown.host.get(), QStringLiteral("ai_hub_offline"), QSize(1280, 800));
    shown.page->cards().first()->tap();
    EXPECT_EQ(world.opened, QStringList{QStringLiteral("/ai/pick/pathology")});
    // by keyboard: Enter on a focused card opens it too
    AiToolCard *etiology = shown.page->cards().at(1);
    etiology->setFocus();
    QTest::keyClick(etiology, Qt::Key_Return);
    EXPECT_EQ(world.opened.last(), QStringLiteral("/ai/pick/etiology"));
    world.phases.add(SyncPhase::syncing);
    test::drainEvents();
    EXPECT_EQ(shown.page->banner(), nullptr);
    EXPECT_EQ(shown.page->problem(), std::nullopt);
}

TEST(AiHubPage, TwoColumnsFrom880AndOneBelow)
{
    const struct {
        const char *name;
        const char *language;
        int width;
        bool twoColumns;
    } cases[] = {
        {"wide", "en", 1280, true}, {"wide_fa", "fa", 1280, true}, {"narrow", "en", 390, false}, {"narrow_fa", "fa", 390, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HubWorld world;
        ShownHub shown = showHub(world, QSize(c.width, 844), QString::fromLatin1(c.language));
        const QList<AiToolCard *> cards = shown.page->cards();
        ASSERT_GE(cards.size(), 2);
        const bool sameRow = cards.at(0)->geometry().top() == cards.at(1)->geometry().top();
        EXPECT_EQ(sameRow, c.twoColumns);
        if (!c.twoColumns) {
            EXPECT_LT(cards.at(0)->width(), 880);
        }
        test::renderToPng(shown.host.get(), QStringLiteral("ai_hub_") + QString::fromLatin1(c.name), QSize(c.width, 844));
    }
}

TEST(AiFeedback, AFailedAiCallShowsItsKindsTextAsANoticeThatDoesNotPersist)
{
    test::PageHost host(QStringLiteral("en"));
    host.show();
    const QString expected = QStringLiteral("Your session expired. Sign in again to use AI.");
    showAiErrorFeedback(&host, std::make_exception_ptr(AiAnalysisException(QStringLiteral("401"), AiErrorKind::sessionExpired)));
    AppNotice *notice = AppNotice::current(&host);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), expected);
    EXPECT_FALSE(notice->persists());
    showAiErrorFeedback(&host, std::make_exception_ptr(std::runtime_error("missing bearer token")));
    test::drainEvents();
    notice = AppNotice::current(&host);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), expected);
    EXPECT_FALSE(notice->persists());
}

// --- the patient picker ---

namespace {

Patient pickerPerson(int n, const QString &status = QStringLiteral("active"), const QString &first = QString(),
               std::optional<QString> phone = std::nullopt)
{
    Patient p;
    p.id = QStringLiteral("p%1").arg(n);
    p.firstName = first.isNull() ? QStringLiteral("Patient%1").arg(n) : first;
    p.lastName = QStringLiteral("Last%1").arg(n);
    p.status = status;
    p.phoneNumber = phone;
    return p;
}

struct PickerWorld {
    FakeClock clock;
    QList<Patient> all;
    QStringList searches;
    int allReads = 0;
    bool fails = false;
    QMap<QString, QList<Patient>> answers;
    QMap<QString, int> slowMs; // a search that answers only after this long
    QStringList opened;

    AiPickerServices services()
    {
        AiPickerServices s;
        s.allPatients = [this]() -> QCoro::Task<QList<Patient>> {
            ++allReads;
            if (fails)
                throw std::runtime_error("database is locked");
            co_return QList<Patient>(all);
        };
        s.searchPatients = [this](QString query) -> QCoro::Task<QList<Patient>> {
            searches << query;
            if (fails)
                throw std::runtime_error("database is locked");
            if (slowMs.contains(query)) {
                auto pause = clock.sleep(std::chrono::milliseconds(slowMs.value(query)));
                co_await std::move(pause);
            }
            co_return QList<Patient>(answers.value(query));
        };
        s.isolatedPhone = [](const QString &phone) { return QChar(0x2066) + phone + QChar(0x2069); };
        s.clock = &clock;
        s.open = [this](const QString &route) { opened << route; };
        s.back = [] {};
        return s;
    }
};

struct ShownPicker {
    std::unique_ptr<test::PageHost> host;
    AiPatientPickerPage *page = nullptr;
};

ShownPicker showPicker(PickerWorld &world, const QString &language = QStringLiteral("en"), QSize size = QSize(1280, 800))
{
    ShownPicker shown;
    shown.host = std::make_unique<test::PageHost>(language, size);
    PageArguments args;
    args.values.insert(QStringLiteral("prompt"), QStringLiteral("Choose a patient for pathology analysis"));
    args.destination = [](const QString &id) { return QStringLiteral("/patients/") + id + QStringLiteral("/pathology"); };
    shown.page = new AiPatientPickerPage(args, world.services(), shown.host.get());
    auto *layout = new QVBoxLayout(shown.host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown.page);
    shown.host->show();
    test::drainEvents();
    return shown;
}

void aiPassTime(FakeClock &clock, std::chrono::milliseconds by)
{
    clock.advance(by);
    test::drainEvents();
}

QStringList aiRowIds(const AiPatientPickerPage &page)
{
    QStringList ids;
    for (const AiPickerRow &row : page.model()->rows())
        ids << row.id;
    return ids;
}

} // namespace

TEST(AiPatientPicker, TheOpeningListPutsTheWorkingSetFirstAndKeepsThirty)
{
    QList<Patient> all;
    all << pickerPerson(100, QStringLiteral("archived")) << pickerPerson(101, QStringLiteral("non_patient"));
    for (int i = 0; i < 50; ++i)
        all << pickerPerson(i, i == 3 ? QStringLiteral("inactive") : QStringLiteral("active"));
    const QList<Patient> opening = aiPickerOpeningList(all);
    ASSERT_EQ(opening.size(), 30);
    EXPECT_EQ(opening.first().id, QStringLiteral("p0"));
    EXPECT_EQ(opening.last().id, QStringLiteral("p29"));
    const QList<Patient> few = aiPickerOpeningList({pickerPerson(100, QStringLiteral("archived")), pickerPerson(1),
                                                    pickerPerson(101, QStringLiteral("non_patient")), pickerPerson(2, QStringLiteral("inactive"))});
    QStringList ids;
    for (const Patient &p : few)
        ids << p.id;
    EXPECT_EQ(ids, (QStringList{"p1", "p2", "p100", "p101"}));
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    EXPECT_EQ(aiPickerStatusLabel(*en, pickerPerson(1, QStringLiteral("archived"))), QStringLiteral("Archived"));
    EXPECT_EQ(aiPickerStatusLabel(*fa, pickerPerson(1, QStringLiteral("archived"))), QStringLiteral("بایگانی‌شده"));
    EXPECT_EQ(aiPickerStatusLabel(*en, pickerPerson(1, QStringLiteral("non_patient"))), QStringLiteral("Non-patient"));
    EXPECT_EQ(aiPickerStatusLabel(*fa, pickerPerson(1, QStringLiteral("non_patient"))), QStringLiteral("غیربیمار"));
    EXPECT_EQ(aiPickerStatusLabel(*en, pickerPerson(1, QStringLiteral("inactive"))), std::nullopt);
    const struct {
        const char *first;
        const char *initial;
    } initials[] = {{"", "?"}, {"  ", "?"}, {"Sara", "S"}, {"سارا", "س"}, {"e\u0301mile", "e\u0301"}, {"\U0001F469\u200D\u2695", "\U0001F469\u200D\u2695"}};
    for (const auto &i : initials)
        EXPECT_EQ(aiPickerInitial(QString::fromUtf8(i.first)), QString::fromUtf8(i.initial)) << i.first;
}

TEST(AiPatientPicker, QuickKeysLoadOnce250msAfterTheLastAndSpacesShowTheOpeningList)
{
    PickerWorld world;
    for (int i = 0; i < 50; ++i)
        world.all << pickerPerson(i);
    world.all.prepend(pickerPerson(100, QStringLiteral("archived")));
    ShownPicker shown = showPicker(world);
    AiPatientPickerPage *page = shown.page;
    ASSERT_EQ(page->shownView(), page->listView());
    EXPECT_EQ(world.allReads, 1);
    EXPECT_EQ(aiRowIds(*page).size(), 30);
    EXPECT_EQ(page->searchField()->placeholderText(), QStringLiteral("Search patients by name"));
    EXPECT_TRUE(page->searchField()->hasFocus());
    test::typeKeys(page->searchField(), QStringLiteral("sara "));
    aiPassTime(world.clock, 200ms);
    EXPECT_TRUE(world.searches.isEmpty());
    aiPassTime(world.clock, 50ms);
    EXPECT_EQ(world.searches, QStringList{QStringLiteral("sara")});
    // only spaces: the opening list again
    test::typeOver(page->searchField(), QStringLiteral("   "));
    aiPassTime(world.clock, 250ms);
    EXPECT_EQ(world.allReads, 2);
    EXPECT_EQ(aiRowIds(*page).size(), 30);
    EXPECT_EQ(world.searches.size(), 1);
}

TEST(AiPatientPicker, ASubmitFindingExactlyOnePatientOpensTheirPage)
{
    PickerWorld world;
    world.all = {pickerPerson(1), pickerPerson(2)};
    world.answers.insert(QStringLiteral("one"), {pickerPerson(7)});
    world.answers.insert(QStringLiteral("two"), {pickerPerson(7), pickerPerson(8)});
    ShownPicker shown = showPicker(world);
    AiPatientPickerPage *page = shown.page;
    for (const char *query : {"two", "none"}) {
        test::typeOver(page->searchField(), QString::fromLatin1(query));
        test::run(page->submit());
        EXPECT_TRUE(world.opened.isEmpty()) << query;
    }
    EXPECT_EQ(page->shownView(), static_cast<QWidget *>(page->emptyView()));
    EXPECT_EQ(aiLabelText(page->emptyView(), "emptyStateTitle"), QStringLiteral("No matching patients"));
    bool message = false;
    for (QLabel *label : page->emptyView()->findChildren<QLabel *>())
        message = message || label->text() == QStringLiteral("Try a different name or spelling.");
    EXPECT_TRUE(message);
    test::renderToPng(shown.host.get(), QStringLiteral("ai_picker_empty"), QSize(1280, 800));
    test::typeOver(page->searchField(), QStringLiteral("one"));
    QTest::keyClick(page->searchField(), Qt::Key_Return);
    test::drainEvents();
    EXPECT_EQ(world.opened, QStringList{QStringLiteral("/patients/p7/pathology")});
    // the pending keystroke's search was dropped by the submit
    const int searches = int(world.searches.size());
    aiPassTime(world.clock, 300ms);
    EXPECT_EQ(world.searches.size(), searches);
}

TEST(AiPatientPicker, RowsShowTheLetterThePhoneInTheLanguagesDigitsAndTheChip)
{
    PickerWorld world;
    world.all = {pickerPerson(1, QStringLiteral("active"), QStringLiteral("Sara"), QStringLiteral("09121234567")),
                 pickerPerson(2, QStringLiteral("archived"), QString(""), std::nullopt),
                 pickerPerson(3, QStringLiteral("non_patient"), QStringLiteral("Omid"), QStringLiteral("  "))};
    for (const bool persian : {false, true}) {
        SCOPED_TRACE(persian);
        ShownPicker shown = showPicker(world, persian ? QStringLiteral("fa") : QStringLiteral("en"));
        const QList<AiPickerRow> rows = shown.page->model()->rows();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows.at(0).initial, QStringLiteral("S"));
        EXPECT_EQ(rows.at(0).subtitle, persian ? QStringLiteral("\u2066۰۹۱۲۱۲۳۴۵۶۷\u2069") : QStringLiteral("\u206609121234567\u2069"));
        EXPECT_EQ(rows.at(0).chip, QString());
        EXPECT_EQ(rows.at(1).initial, QStringLiteral("?"));
        EXPECT_TRUE(rows.at(1).subtitle.isEmpty());
        EXPECT_EQ(rows.at(1).chip, persian ? QStringLiteral("بایگانی‌شده") : QStringLiteral("Archived"));
        EXPECT_TRUE(rows.at(2).subtitle.isEmpty());
        EXPECT_EQ(rows.at(2).chip, persian ? QStringLiteral("غیربیمار") : QStringLiteral("Non-patient"));
        EXPECT_EQ(shown.page->searchField()->placeholderText(),
                  persian ? QStringLiteral("جست‌وجوی بیمار بر اساس نام") : QStringLiteral("Search patients by name"));
        // a tap opens the patient's page and the picker stays
        shown.page->list()->clicked(shown.page->model()->index(1));
        EXPECT_EQ(world.opened.last(), QStringLiteral("/patients/p2/pathology"));
        test::renderToPng(shown.host.get(), persian ? QStringLiteral("ai_picker_results_fa") : QStringLiteral("ai_picker_results"),
                          QSize(1280, 800));
        test::renderToPng(shown.host.get(), persian ? QStringLiteral("ai_picker_results_narrow_fa") : QStringLiteral("ai_picker_results_narrow"),
                          QSize(390, 844));
    }
}

TEST(AiPatientPicker, OfTwoOverlappingLoadsTheNewestQueryStays)
{
    PickerWorld world;
    world.answers.insert(QStringLiteral("sa"), {pickerPerson(1)});
    world.answers.insert(QStringLiteral("sar"), {pickerPerson(2)});
    world.slowMs.insert(QStringLiteral("sa"), 1000);
    ShownPicker shown = showPicker(world);
    test::typeOver(shown.page->searchField(), QStringLiteral("sa"));
    aiPassTime(world.clock, 250ms);
    EXPECT_EQ(shown.page->shownView(), shown.page->loadingView());
    test::renderToPng(shown.host.get(), QStringLiteral("ai_picker_loading"), QSize(1280, 800));
    test::typeOver(shown.page->searchField(), QStringLiteral("sar"));
    aiPassTime(world.clock, 250ms);
    EXPECT_EQ(aiRowIds(*shown.page), QStringList{QStringLiteral("p2")});
    aiPassTime(world.clock, 1000ms);
    EXPECT_EQ(world.searches, (QStringList{"sa", "sar"}));
    EXPECT_EQ(aiRowIds(*shown.page), QStringList{QStringLiteral("p2")});
}

TEST(AiPatientPicker, AFailedReadShowsTheErrorWithRetryNotNoMatches)
{
    PickerWorld world;
    world.all = {pickerPerson(1)};
    world.fails = true;
    ShownPicker shown = showPicker(world);
    ASSERT_EQ(shown.page->shownView(), static_cast<QWidget *>(shown.page->errorView()));
    EXPECT_FALSE(aiLabelText(shown.page->errorView(), "errorViewMessage").isEmpty());
    EXPECT_NE(aiLabelText(shown.page->errorView(), "errorViewMessage"), QStringLiteral("No matching patients"));
    ASSERT_NE(shown.page->errorView()->retryButton(), nullptr);
    EXPECT_EQ(shown.page->errorView()->retryButton()->text(), QStringLiteral("Retry"));
    world.fails = false;
    shown.page->errorView()->retryButton()->click();
    test::drainEvents();
    EXPECT_EQ(aiRowIds(*shown.page), QStringList{QStringLiteral("p1")});
}
