#include "app/areas/administration/providers_audit_pages.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "data/repositories/offline_provider_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "presentation/features/providers/providers_page.h"
#include "presentation/features/providers/widgets/provider_card.h"
#include "presentation/features/providers/widgets/provider_editor_sheet.h"
#include "presentation/shared/kit/controls.h"
#include "support/page_world.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// One device of the clinic with its provider store, and the providers page opened on it as the
// application wires it.
struct ProvidersDevice {
    test::StandinDevice device;
    std::shared_ptr<OfflineProviderRepository> store;

    ProvidersDevice(test::SyncWorld &w, const QString &file) : device(w, QStringLiteral("owner"), file)
    {
        store = OfflineProviderRepository::create(device.db, *device.engine, device.session);
    }
    // A fresh page, as reopening it gives one.
    std::unique_ptr<test::PageHost> openPage(ProvidersPage *&page)
    {
        sl().setAllowReassignment(true);
        sl().registerSingleton<ProviderRepository>(store);
        auto host = std::make_unique<test::PageHost>(QStringLiteral("en"), QSize(1280, 800));
        auto *layout = new QVBoxLayout(host.get());
        page = new ProvidersPage(providersActions(), host.get());
        layout->addWidget(page);
        host->show();
        EXPECT_TRUE(test::waitUntil([page] { return !page->cubit().state().loading; }));
        return host;
    }
};

QStringList titles(ProvidersPage *page)
{
    QStringList out;
    for (ProviderCard *card : page->cards())
        out << card->titleText();
    return out;
}

} // namespace

TEST(ProvidersPageStandin, AProviderAddedOnOneDeviceReachesTheServerAndTheOtherDeviceAndSoDoesItsDeletion)
{
    test::SyncWorld w;
    ProvidersDevice a(w, QStringLiteral("providers-a.db"));
    ProvidersDevice b(w, QStringLiteral("providers-b.db"));
    a.device.sync();
    b.device.sync();

    ProvidersPage *pageA = nullptr;
    auto hostA = a.openPage(pageA);
    const QStringList before = titles(pageA);
    fireAndForget(pageA->edit(std::nullopt), QStringLiteral("test"), QStringLiteral("add"));
    ProviderEditorSheet *sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        sheet = test::findIn<ProviderEditorSheet>(hostA.get(), QStringLiteral("providers:editor"));
        return sheet && sheet->isVisible();
    }));
    test::typeOver(sheet->nameField()->lineEdit(), QStringLiteral("Ruvo"));
    test::typeOver(sheet->titleField()->lineEdit(), QStringLiteral("DDS"));
    sheet->colourButtons().at(2)->click();
    QPointer<ProviderEditorSheet> open(sheet);
    sheet->saveButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !open || !open->isVisible(); }));
    ASSERT_TRUE(titles(pageA).contains(QStringLiteral("Ruvo, DDS")));
    QString id;
    for (ProviderCard *card : pageA->cards())
        if (card->titleText() == QStringLiteral("Ruvo, DDS"))
            id = card->provider().id;
    ASSERT_TRUE(a.device.settle());

    const QJsonObject served = test::serverRow(w, QStringLiteral("providers"), id);
    QStringList columns = served.keys();
    columns.sort();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("active"), QStringLiteral("clinic_id"), QStringLiteral("color_value"),
                                    QStringLiteral("deleted"), QStringLiteral("id"), QStringLiteral("name"),
                                    QStringLiteral("title"), QStringLiteral("updated_at")}));
    EXPECT_EQ(served.value(QStringLiteral("name")).toString(), QStringLiteral("Ruvo"));
    EXPECT_EQ(served.value(QStringLiteral("title")).toString(), QStringLiteral("DDS"));
    EXPECT_EQ(served.value(QStringLiteral("color_value")).toDouble(), double(0xFF6A1B9Au));
    EXPECT_TRUE(served.value(QStringLiteral("active")).toBool());
    EXPECT_FALSE(served.value(QStringLiteral("deleted")).toBool());
    EXPECT_EQ(served.value(QStringLiteral("clinic_id")).toString(), w.clinicId);

    // the other device shows it after its pull, on reopening
    ProvidersPage *pageB = nullptr;
    auto hostB = b.openPage(pageB);
    EXPECT_FALSE(titles(pageB).contains(QStringLiteral("Ruvo, DDS")));
    b.device.sync();
    hostB = b.openPage(pageB);
    ASSERT_TRUE(titles(pageB).contains(QStringLiteral("Ruvo, DDS")));
    for (ProviderCard *card : pageB->cards()) {
        if (card->titleText() == QStringLiteral("Ruvo, DDS")) {
            EXPECT_EQ(card->avatar()->fill().rgba(), 0xFF6A1B9Au);
        }
    }

    // the deletion travels the same way
    for (ProviderCard *card : pageA->cards())
        if (card->provider().id == id)
            card->deleteButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return titles(pageA) == before; }));
    ASSERT_TRUE(a.device.settle());
    EXPECT_TRUE(test::serverRow(w, QStringLiteral("providers"), id).value(QStringLiteral("deleted")).toBool());
    b.device.sync();
    hostB = b.openPage(pageB);
    EXPECT_FALSE(titles(pageB).contains(QStringLiteral("Ruvo, DDS")));
    EXPECT_EQ(titles(pageB), before);
    sl().reset();
}
