#include "presentation/features/auth/auth_pages.h"

#include "data/auth/scripted_auth.h"
#include "presentation/features/auth/pages/choose_language_page.h"
#include "presentation/features/onboarding/pages/create_clinic_page.h"
#include "core/locale/locale_cubit.h"
#include "presentation/shared/sign_out.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct Look {
    const char *language;
    Brightness brightness;
    QSize size;
};

const Look kLooks[] = {
    {"en", Brightness::light, {1280, 800}}, {"en", Brightness::dark, {1280, 800}},
    {"fa", Brightness::light, {1280, 800}}, {"fa", Brightness::dark, {1280, 800}},
    {"en", Brightness::light, {420, 860}},  {"en", Brightness::dark, {420, 860}},
    {"fa", Brightness::light, {420, 860}},  {"fa", Brightness::dark, {420, 860}},
};

QString lookName(const char *page, const Look &look)
{
    return QStringLiteral("%1_%2_%3_%4x%5")
        .arg(QString::fromLatin1(page), QString::fromLatin1(look.language),
             look.brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
        .arg(look.size.width())
        .arg(look.size.height());
}

} // namespace

// Each page outside a clinic session as a user meets it, in both languages and themes, wide and narrow.
TEST(EntryPagesLooks, EveryPageInBothLanguagesThemesAndWidths)
{
    struct Page {
        const char *name;
        const char *location;
        QVariant extra;
        bool mustChange = false; // signed in with a password an administrator reset
    };
    const Page pages[] = {
        {"entry_login", "/login", {}},
        {"entry_email_confirmation", "/email-confirmation", QStringLiteral("new@clinic.io")},
        {"entry_forgot_password", "/forgot-password", {}},
        {"entry_change_password", "/change-password", {}, true},
    };
    for (const Look &look : kLooks)
        for (const Page &page : pages) {
            const QString name = lookName(page.name, look);
            SCOPED_TRACE(name.toStdString());
            auto auth = std::make_shared<test::ScriptedAuth>();
            auth->signedIn = page.mustChange;
            test::ScopedPageHost host(auth, QString::fromLatin1(look.language), look.size);
            host.setTheme(look.brightness);
            host.guard->mustChange = page.mustChange;
            registerAuthPages(AuthPageActions{});
            host.record({QStringLiteral("RudodazaHomePage")});
            host.show();
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    return host.authBloc().stateAs<AuthUnauthenticated>() != nullptr
                        || host.authBloc().stateAs<AuthAuthenticated>() != nullptr;
                },
                3000));
            test::run(host.router().go(QString::fromLatin1(page.location), page.extra));
            ASSERT_TRUE(host.settlesAt(QString::fromLatin1(page.location)));
            test::drainEvents();
            EXPECT_FALSE(test::renderToPng(&host, name, look.size).isEmpty());
        }
}

TEST(EntryPagesLooks, TheLanguagePageInBothLanguagesThemesAndWidths)
{
    for (const Look &look : kLooks) {
        const QString name = lookName("entry_language", look);
        SCOPED_TRACE(name.toStdString());
        test::PageHost host(QString::fromLatin1(look.language), look.size, look.brightness);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ChooseLanguagePage(&host));
        host.show();
        test::drainEvents();
        EXPECT_FALSE(test::renderToPng(&host, name, look.size).isEmpty());
    }
}

TEST(EntryPagesLooks, TheCreateOrJoinPageInBothLanguagesThemesAndWidths)
{
    for (const Look &look : kLooks) {
        const QString name = lookName("entry_create_clinic", look);
        SCOPED_TRACE(name.toStdString());
        auto auth = std::make_shared<test::ScriptedAuth>();
        auth->signedIn = true;
        test::ScopedPageHost host(auth, QString::fromLatin1(look.language), look.size);
        host.setTheme(look.brightness);
        host.guard->realClinic = false;
        PageRegistry::add(QStringLiteral("CreateClinicPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
            return new CreateClinicPage(CreateClinicActions{}, parent);
        });
        ASSERT_TRUE(host.open(QStringLiteral("/onboarding/create-clinic")));
        test::drainEvents();
        EXPECT_FALSE(test::renderToPng(&host, name, look.size).isEmpty());
    }
}

TEST(EntryPagesLooks, TheSignOutQuestionInBothLanguagesThemesAndWidths)
{
    for (const Look &look : kLooks) {
        const QString name = lookName("sign_out_dialog", look);
        SCOPED_TRACE(name.toStdString());
        test::PageHost host(QString::fromLatin1(look.language), look.size, look.brightness);
        auto *dialog = new SignOutDialog(UnsyncedCounts{12, 2}, &host);
        host.show();
        auto shown = showModalPanel(&host, dialog);
        test::drainEvents();
        EXPECT_FALSE(test::renderToPng(&host, name, look.size).isEmpty());
        dialog->cancelButton()->click();
        test::run(std::move(shown));
    }
}

// One Tab less for everyone: Enter or Space takes the first language at once.
TEST(ChooseLanguagePage, OpensWithItsFirstChoiceFocused)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        test::PageHost host(QString::fromLatin1(language), QSize(900, 760));
        auto *layout = new QVBoxLayout(&host);
        auto *page = new ChooseLanguagePage(&host);
        layout->addWidget(page);
        host.show();
        test::drainEvents();
        const QString first = LocaleCubit::supportedLanguageCodes().constFirst();
        auto *button = page->findChild<QPushButton *>(QStringLiteral("language_") + first);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(host.focusWidget(), button);
    }
}
