#include "presentation/features/auth/auth_pages.h"
#include "app/root_view.h"
#include "app/sign_in_world_fixture.h"

#include "core/locale/locale_cubit.h"
#include "data/auth/auth_use_cases.h"
#include "data/auth/scripted_auth.h"
#include "presentation/features/auth/pages/choose_language_page.h"
#include "presentation/features/auth/pages/login_page.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::RouterWorld;
using orvik::test::SignInWorld;

// The sign-in page alone is tested in the presentation tests; here the language choice, which redraws
// the whole interface in the chosen language before the sign-in page.
TEST(ChooseLanguagePage, StoresTheChoiceAndGoesOn)
{
    {
        SCOPED_TRACE("Persian while Persian is shown: stored, no redraw in another language");
        SignInWorld w(std::nullopt);
        w.show();
        ASSERT_TRUE(w.settlesAt(QStringLiteral("/language")));
        EXPECT_EQ(w.app->localeCubit().languageCode(), QStringLiteral("fa"));
        int emitted = 0;
        const Subscription counting = w.app->localeCubit().state().changes().listen([&](const QString &) { ++emitted; });
        QTest::mouseClick(w.child<QPushButton>("language_fa"), Qt::LeftButton);
        EXPECT_TRUE(w.settlesAt(QStringLiteral("/login")));
        EXPECT_EQ(w.world.prefs->getString(LocaleCubit::kAppLocale), QStringLiteral("fa"));
        EXPECT_EQ(emitted, 0);
    }
    {
        SCOPED_TRACE("English switches the interface and goes on");
        SignInWorld w(std::nullopt);
        w.show();
        ASSERT_TRUE(w.settlesAt(QStringLiteral("/language")));
        QTest::mouseClick(w.child<QPushButton>("language_en"), Qt::LeftButton);
        EXPECT_TRUE(w.settlesAt(QStringLiteral("/login")));
        EXPECT_EQ(w.world.prefs->getString(LocaleCubit::kAppLocale), QStringLiteral("en"));
        EXPECT_EQ(w.app->localeCubit().languageCode(), QStringLiteral("en"));
        LoginPage *page = w.loginPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->findChild<RudodazaAuthScaffold *>()->title(), QStringLiteral("Welcome back"));
    }
}

TEST(ChooseLanguagePage, EachLanguageSpeaksForItselfInEitherInterfaceAndRenders)
{
    for (const QString &shownIn : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(shownIn.toStdString());
        SignInWorld w(std::nullopt);
        // the interface language before a choice: the clinic's default
        w.world.prefs->setString(LocaleCubit::kClinicDefaultLocale, shownIn);
        w.show();
        ASSERT_TRUE(w.settlesAt(QStringLiteral("/language")));
        ASSERT_EQ(w.app->localeCubit().languageCode(), shownIn);
        auto *english = w.child<QPushButton>("language_en");
        auto *persian = w.child<QPushButton>("language_fa");
        EXPECT_EQ(english->text(), QStringLiteral("English"));
        EXPECT_EQ(english->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(persian->text(), QStringLiteral("فارسی"));
        EXPECT_EQ(persian->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(w.shown("prompt_en"), QStringLiteral("Choose your language"));
        EXPECT_EQ(w.child<QLabel>("prompt_en")->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(w.shown("prompt_fa"), QStringLiteral("زبان خود را انتخاب کنید"));
        EXPECT_EQ(w.child<QLabel>("prompt_fa")->layoutDirection(), Qt::RightToLeft);
        EXPECT_FALSE(test::renderToPng(w.app->router().currentPage(), QStringLiteral("choose_language_page_") + shownIn,
                                       QSize(900, 760))
                         .isEmpty());
    }
}
