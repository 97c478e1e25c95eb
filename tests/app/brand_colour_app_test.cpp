#include "app/root_view.h"
#include "app/router_world_fixture.h"

#include "core/async/clock.h"
#include "core/utils/color_hex.h"
#include "presentation/features/settings/settings_fakes_fixture.h"
#include "presentation/shared/kit/controls.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace orvik;

TEST(BrandColour, APresetSavedAsTheBrandColourRecoloursTheRunningApplication)
{
    test::RouterWorld world;
    FakeClock clock;
    App app(createAppRouter(), nullptr, &clock);
    app.resize(600, 400);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));

    // a primary button of the running application, drawn in the theme in force
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new PrimaryButton(QStringLiteral("Save"), &window);
    button->setFixedSize(160, 40);
    layout->addWidget(button);
    window.show();
    auto sample = [button] { return button->grab().toImage().pixelColor(12, 20); };
    const QColor before = sample();

    auto store = std::make_shared<test::FakeSettingsStore>();
    store->row = test::storedRow();
    auto services = test::fakeClinicServices(store, std::make_shared<test::FakeProviders>(), clock, [] { return true; });
    services.applyConfig = [](const ClinicSettings &saved) { ClinicConfig::instance().apply(saved); };
    AdminClinicCubit state(std::move(services));
    test::run(state.load());
    state.setBrandColour(QStringLiteral("#EC4899"));
    test::run(state.save(lookupAppLocalizations(QLocale(QStringLiteral("en")))));
    ASSERT_EQ(store->saves.size(), 1);
    EXPECT_EQ(store->saves.front().first.brandColor, QStringLiteral("#EC4899"));

    test::drainEvents();
    const QColor after = sample();
    EXPECT_NE(after, before);
    EXPECT_EQ(colorToHex(after), QStringLiteral("#EC4899"));
    EXPECT_EQ(app.theme().colors.brand, QColor(0xEC, 0x48, 0x99));
}
