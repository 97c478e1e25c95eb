#include "presentation/features/providers/providers_page.h"

#include "core/async/fire_and_forget.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/store_world.h"
#include "presentation/features/providers/widgets/provider_card.h"
#include "presentation/features/providers/widgets/provider_editor_sheet.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

Provider provider(const QString &id, const QString &name, const QString &title = {},
                  std::optional<std::uint32_t> colour = std::nullopt, bool active = true)
{
    Provider p;
    p.id = id;
    p.name = name;
    p.title = title;
    p.colorValue = colour;
    p.active = active;
    return p;
}

// The page over the real provider store on an encrypted database.
struct ProvidersWorld : test::StoreWorld {
    std::shared_ptr<OfflineProviderRepository> store;

    explicit ProvidersWorld(const QString &file = QStringLiteral("providers-page.db")) : test::StoreWorld(file)
    {
        store = OfflineProviderRepository::create(db, *engine);
    }
    ~ProvidersWorld() { SyncEngine::deviceGateDeniesWrites = nullptr; }

    void add(const Provider &p) { test::run(store->saveProvider(p)); }
    QStringList stored()
    {
        QStringList names;
        for (const Provider &p : test::run(store->getProviders(false)))
            names << p.displayName() + (p.active ? QString() : QStringLiteral(" (inactive)"));
        return names;
    }
    ProvidersActions actions()
    {
        ProvidersActions a;
        auto s = store;
        a.read = [s]() { return s->getProviders(false); };
        a.save = [s](Provider p) { return s->saveProvider(std::move(p)); };
        a.remove = [s](QString id) { return s->deleteProvider(std::move(id)); };
        return a;
    }
    ProvidersPage *open(test::PageHost &host)
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new ProvidersPage(actions(), &host);
        layout->addWidget(page);
        host.show();
        EXPECT_TRUE(test::waitUntil([page] { return !page->cubit().state().loading; }));
        test::drainEvents();
        return page;
    }
};

ProviderEditorSheet *openSheet(ProvidersPage *page, std::optional<Provider> p)
{
    fireAndForget(page->edit(std::move(p)), QStringLiteral("test"), QStringLiteral("edit"));
    ProviderEditorSheet *sheet = nullptr;
    test::waitUntil([&] {
        sheet = test::findIn<ProviderEditorSheet>(page->window(), QStringLiteral("providers:editor"));
        return sheet && sheet->isVisible();
    });
    return sheet;
}

ProviderCard *cardNamed(ProvidersPage *page, const QString &title)
{
    for (ProviderCard *card : page->cards())
        if (card->titleText() == title)
            return card;
    return nullptr;
}

QStringList titles(ProvidersPage *page)
{
    QStringList out;
    for (ProviderCard *card : page->cards())
        out << card->titleText();
    return out;
}

// Saves what the sheet holds and waits for it to close (or not).
bool saveAndClose(ProviderEditorSheet *sheet)
{
    QPointer<ProviderEditorSheet> open(sheet);
    sheet->saveButton()->click();
    return test::waitUntil([&] { return !open || !open->isVisible(); }, 3000);
}

} // namespace

TEST(ProvidersPage, AnEmptyClinicInvitesTheFirstProviderInEitherLanguage)
{
    struct Row {
        const char *language;
        QString title;
        QString action;
        QString pageTitle;
    };
    const Row rows[] = {
        {"en", QStringLiteral("No providers yet."), QStringLiteral("Add provider"), QStringLiteral("Providers")},
        {"fa", QStringLiteral("هنوز پزشکی ثبت نشده است."), QStringLiteral("افزودن درمانگر"), QStringLiteral("پزشکان")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        ProvidersWorld w(QStringLiteral("providers-first-%1.db").arg(QString::fromLatin1(row.language)));
        test::PageHost host(QString::fromLatin1(row.language), QSize(1280, 800));
        ProvidersPage *page = w.open(host);
        EXPECT_EQ(page->shownView(), 1);
        EXPECT_EQ(page->emptyState()->title()->text(), row.title);
        EXPECT_EQ(page->emptyState()->actionButton()->text(), row.action);
        EXPECT_EQ(page->addButton()->text(), row.action);
        EXPECT_TRUE(test::findIn<QLabel>(page, QStringLiteral("detailTitle")) == nullptr ||
                    test::findIn<QLabel>(page, QStringLiteral("detailTitle"))->text() == row.pageTitle);

        // the empty state's own action opens the editor for a new provider
        page->emptyState()->actionButton()->click();
        ProviderEditorSheet *sheet = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            sheet = test::findIn<ProviderEditorSheet>(&host, QStringLiteral("providers:editor"));
            return sheet && sheet->isVisible();
        }));
        EXPECT_EQ(sheet->heading()->text(), row.action);
        ModalLayer::of(&host).close(ModalLayer::of(&host).top());
        test::drainEvents();
    }
}

TEST(ProvidersPage, CardsShowTheDisplayNameTheAvatarAndTheInactiveMark)
{
    ProvidersWorld w;
    w.add(provider(QStringLiteral("p1"), QStringLiteral("Ruvo"), QStringLiteral("DDS")));
    w.add(provider(QStringLiteral("p2"), QStringLiteral("sara"), QString(), 0xFF2E7D32u));
    w.add(provider(QStringLiteral("p3"), QStringLiteral("Amir"), QStringLiteral("DMD"), std::nullopt, false));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ProvidersPage *page = w.open(host);
    ASSERT_EQ(page->shownView(), 2);
    // by name, the inactive one listed too
    EXPECT_EQ(titles(page), (QStringList{QStringLiteral("Amir, DMD"), QStringLiteral("Ruvo, DDS"), QStringLiteral("sara")}));

    ProviderCard *ruvo = cardNamed(page, QStringLiteral("Ruvo, DDS"));
    ASSERT_NE(ruvo, nullptr);
    EXPECT_EQ(ruvo->avatar()->letter(), QStringLiteral("R"));
    EXPECT_EQ(ruvo->avatar()->fill(), Theme::mc(page).surfaceSunken);
    EXPECT_EQ(ruvo->avatar()->ink(), Theme::mc(page).inkSoft);
    EXPECT_TRUE(ruvo->subtitle()->isHidden());

    ProviderCard *sara = cardNamed(page, QStringLiteral("sara"));
    ASSERT_NE(sara, nullptr);
    EXPECT_EQ(sara->avatar()->letter(), QStringLiteral("S"));
    EXPECT_EQ(sara->avatar()->fill().rgba(), 0xFF2E7D32u);
    EXPECT_EQ(sara->avatar()->ink(), Theme::mc(page).onBrand);
    EXPECT_GE(contrastRatio(sara->avatar()->ink(), sara->avatar()->fill()), 4.5);

    ProviderCard *amir = cardNamed(page, QStringLiteral("Amir, DMD"));
    ASSERT_NE(amir, nullptr);
    EXPECT_FALSE(amir->subtitle()->isHidden());
    EXPECT_EQ(amir->subtitle()->text(), QStringLiteral("Inactive"));
}

TEST(ProvidersPage, AProviderAddedWithTheThirdColourIsStoredAndShownInIt)
{
    ProvidersWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ProvidersPage *page = w.open(host);
    ProviderEditorSheet *sheet = openSheet(page, std::nullopt);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->heading()->text(), QStringLiteral("Add provider"));
    EXPECT_TRUE(sheet->activeSwitch()->isChecked());
    ASSERT_EQ(sheet->colourButtons().size(), 8);
    for (auto *button : sheet->colourButtons())
        EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(sheet->colourButtons().at(2)->accessibleName(), QStringLiteral("Purple"));
    EXPECT_EQ(sheet->colourButtons().at(7)->accessibleName(), QStringLiteral("Brown"));

    test::typeOver(sheet->nameField()->lineEdit(), QStringLiteral("  Ruvo "));
    test::typeOver(sheet->titleField()->lineEdit(), QStringLiteral("DDS"));
    sheet->colourButtons().at(2)->click();
    // a chosen colour cannot be unset, only replaced
    sheet->colourButtons().at(2)->click();
    EXPECT_TRUE(sheet->colourButtons().at(2)->isChecked());
    ASSERT_TRUE(saveAndClose(sheet));

    EXPECT_EQ(w.stored(), QStringList{QStringLiteral("Ruvo, DDS")});
    ProviderCard *card = cardNamed(page, QStringLiteral("Ruvo, DDS"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->avatar()->fill().rgba(), 0xFF6A1B9Au);
    EXPECT_EQ(page->shownView(), 2);
}

TEST(ProvidersPage, ANameOfSpacesSavesNothingAndKeepsTheSheet)
{
    ProvidersWorld w;
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ProvidersPage *page = w.open(host);
    ProviderEditorSheet *sheet = openSheet(page, std::nullopt);
    ASSERT_NE(sheet, nullptr);
    test::typeOver(sheet->nameField()->lineEdit(), QStringLiteral("    "));
    QPointer<ProviderEditorSheet> open(sheet);
    sheet->saveButton()->click();
    test::drainEvents();
    ASSERT_TRUE(open && open->isVisible());
    EXPECT_TRUE(w.stored().isEmpty());
    EXPECT_TRUE(w.payloads(QStringLiteral("providers")).isEmpty());
}

TEST(ProvidersPage, EditingToInactiveKeepsTheCardWithItsMark)
{
    ProvidersWorld w;
    w.add(provider(QStringLiteral("p1"), QStringLiteral("Ruvo"), QStringLiteral("DDS"), 0xFF1565C0u));
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 800));
    ProvidersPage *page = w.open(host);
    ProviderCard *card = cardNamed(page, QStringLiteral("Ruvo, DDS"));
    ASSERT_NE(card, nullptr);
    ProviderEditorSheet *sheet = openSheet(page, card->provider());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->heading()->text(), QStringLiteral("ویرایش درمانگر"));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Ruvo"));
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("DDS"));
    EXPECT_TRUE(sheet->colourButtons().at(0)->isChecked());
    sheet->activeSwitch()->click();
    ASSERT_TRUE(saveAndClose(sheet));

    EXPECT_EQ(w.stored(), QStringList{QStringLiteral("Ruvo, DDS (inactive)")});
    // the same card, updated in place
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_EQ(page->cards().first(), card);
    EXPECT_FALSE(card->subtitle()->isHidden());
    EXPECT_EQ(card->subtitle()->text(), QStringLiteral("غیرفعال"));
    EXPECT_EQ(card->avatar()->fill().rgba(), 0xFF1565C0u);
}

TEST(ProvidersPage, DeleteRemovesTheCardAtOnceAndQueuesTheDeletion)
{
    ProvidersWorld w;
    w.add(provider(QStringLiteral("p1"), QStringLiteral("Ruvo")));
    w.add(provider(QStringLiteral("p2"), QStringLiteral("Sara")));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ProvidersPage *page = w.open(host);
    ProviderCard *ruvo = cardNamed(page, QStringLiteral("Ruvo"));
    ASSERT_NE(ruvo, nullptr);
    EXPECT_EQ(ruvo->deleteButton()->accessibleName(), QStringLiteral("Delete \u2068Ruvo\u2069"));
    ruvo->deleteButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->cards().size() == 1; }));
    EXPECT_EQ(titles(page), QStringList{QStringLiteral("Sara")});
    EXPECT_EQ(w.stored(), QStringList{QStringLiteral("Sara")});
    const QStringList queued = w.payloads(QStringLiteral("providers"));
    ASSERT_FALSE(queued.isEmpty());
    EXPECT_TRUE(queued.last().contains(QStringLiteral(R"("id":"p1")")));
    EXPECT_TRUE(queued.last().contains(QStringLiteral(R"("deleted":true)")));

    cardNamed(page, QStringLiteral("Sara"))->deleteButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page->shownView() == 1; }));
    EXPECT_TRUE(page->cards().isEmpty());
}

TEST(ProvidersPage, ARefusedWriteShowsTheFailureAndKeepsTheSheetAndTheList)
{
    ProvidersWorld w;
    w.add(provider(QStringLiteral("p1"), QStringLiteral("Ruvo")));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ProvidersPage *page = w.open(host);
    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    const QString refused = QStringLiteral("This change isn't allowed for your account on this device, so it was not saved.");

    ProviderEditorSheet *sheet = openSheet(page, std::nullopt);
    ASSERT_NE(sheet, nullptr);
    test::typeOver(sheet->nameField()->lineEdit(), QStringLiteral("Sara"));
    sheet->colourButtons().at(4)->click();
    QPointer<ProviderEditorSheet> open(sheet);
    sheet->saveButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return AppNotice::current(&host) != nullptr; }));
    EXPECT_EQ(AppNotice::current(&host)->message(), refused);
    ASSERT_TRUE(open && open->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Sara"));
    EXPECT_TRUE(sheet->colourButtons().at(4)->isChecked());
    EXPECT_FALSE(sheet->saveButton()->busy());
    EXPECT_EQ(titles(page), QStringList{QStringLiteral("Ruvo")});
    ModalLayer::of(&host).close(ModalLayer::of(&host).top());
    test::drainEvents();

    cardNamed(page, QStringLiteral("Ruvo"))->deleteButton()->click();
    test::waitUntil([&] { return page->cubit().state().busy.isEmpty(); });
    test::drainEvents();
    EXPECT_EQ(titles(page), QStringList{QStringLiteral("Ruvo")});
    EXPECT_EQ(w.stored(), QStringList{QStringLiteral("Ruvo")});
    EXPECT_TRUE(cardNamed(page, QStringLiteral("Ruvo"))->deleteButton()->isEnabled());
}

TEST(ProvidersPage, TilesAreAtLeast340WideInAtMostFourColumnsInside1760)
{
    struct Row {
        int width;
        int columns;
    };
    const Row rows[] = {{420, 1}, {1280, 3}, {2400, 4}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        ProvidersWorld w(QStringLiteral("providers-grid-%1.db").arg(row.width));
        for (int i = 0; i < 6; ++i)
            w.add(provider(QStringLiteral("p%1").arg(i), QStringLiteral("Provider %1").arg(i)));
        test::PageHost host(QStringLiteral("en"), QSize(row.width, 800));
        ProvidersPage *page = w.open(host);
        const QList<ProviderCard *> cards = page->cards();
        ASSERT_EQ(cards.size(), 6);
        QSet<int> lefts;
        for (ProviderCard *card : cards) {
            lefts.insert(card->mapTo(page, QPoint(0, 0)).x());
            EXPECT_GE(card->width(), 340);
        }
        EXPECT_EQ(lefts.size(), row.columns);
        EXPECT_LE(page->grid()->width(), 1760);
        if (row.columns > 1) {
            const int gap = cards.at(1)->mapTo(page, QPoint(0, 0)).x() - cards.at(0)->mapTo(page, QPoint(0, 0)).x() -
                cards.at(0)->width();
            EXPECT_EQ(gap, 14);
        }
        const int rowGap = cards.at(row.columns)->mapTo(page, QPoint(0, 0)).y() -
            cards.at(0)->mapTo(page, QPoint(0, 0)).y() - cards.at(0)->height();
        EXPECT_EQ(rowGap, 14);
    }
}

TEST(ProvidersPage, Looks)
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
    for (const Look &look : looks) {
        const QString language = QString::fromLatin1(look.language);
        const QString tag = QStringLiteral("%1_%2_%3x%4")
                                .arg(language, look.brightness == Brightness::dark ? "dark" : "light")
                                .arg(look.size.width())
                                .arg(look.size.height());
        SCOPED_TRACE(tag.toStdString());
        {
            ProvidersWorld w(QStringLiteral("providers-empty-%1.db").arg(tag));
            test::PageHost host(language, look.size, look.brightness);
            ProvidersPage *page = w.open(host);
            EXPECT_EQ(page->shownView(), 1);
            EXPECT_FALSE(test::renderToPng(&host, QStringLiteral("providers_empty_") + tag, look.size).isEmpty());
            ProviderEditorSheet *sheet = openSheet(page, std::nullopt);
            ASSERT_NE(sheet, nullptr);
            EXPECT_FALSE(test::renderToPng(&host, QStringLiteral("providers_sheet_new_") + tag, look.size).isEmpty());
        }
        ProvidersWorld w(QStringLiteral("providers-list-%1.db").arg(tag));
        w.add(provider(QStringLiteral("p1"), QStringLiteral("دکتر سارا رحیمی"), QStringLiteral("متخصص ارتودنسی"),
                       0xFF00838Fu));
        w.add(provider(QStringLiteral("p2"), QStringLiteral("Ruvo"), QStringLiteral("DDS")));
        w.add(provider(QStringLiteral("p3"), QStringLiteral("Dr. Alexandra Montgomery-Whitfield"),
                       QStringLiteral("DDS, MS, Periodontics and Implant Surgery"), 0xFFAD1457u, false));
        w.add(provider(QStringLiteral("p4"), QStringLiteral("Kian"), QString(), 0xFFEF6C00u));
        test::PageHost host(language, look.size, look.brightness);
        ProvidersPage *page = w.open(host);
        ASSERT_EQ(page->cards().size(), 4);
        EXPECT_FALSE(test::renderToPng(&host, QStringLiteral("providers_list_") + tag, look.size).isEmpty());
        ProviderEditorSheet *sheet = openSheet(page, page->cards().at(0)->provider());
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(test::renderToPng(&host, QStringLiteral("providers_sheet_edit_") + tag, look.size).isEmpty());
    }
}

TEST(ProvidersPage, ALanguageChangeRetextsTheCardsWithoutRebuildingThem)
{
    ProvidersWorld w;
    w.add(provider(QStringLiteral("p1"), QStringLiteral("Ruvo"), QStringLiteral("DDS"), std::nullopt, false));
    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    ProvidersPage *page = w.open(host);
    ProviderCard *card = cardNamed(page, QStringLiteral("Ruvo, DDS"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->subtitle()->text(), QStringLiteral("Inactive"));
    const auto objects = page->findChildren<QObject *>().size();

    AppLocalizations::install(&host, lookupAppLocalizations(QLocale(QLocale::Persian)));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    test::drainEvents();
    EXPECT_EQ(cardNamed(page, QStringLiteral("Ruvo, DDS")), card);
    EXPECT_EQ(card->subtitle()->text(), QStringLiteral("غیرفعال"));
    EXPECT_EQ(page->addButton()->text(), QStringLiteral("افزودن درمانگر"));
    EXPECT_EQ(test::findIn<QLabel>(page, QStringLiteral("detailTitle"))->text(), QStringLiteral("پزشکان"));
    EXPECT_EQ(page->findChildren<QObject *>().size(), objects);
}
