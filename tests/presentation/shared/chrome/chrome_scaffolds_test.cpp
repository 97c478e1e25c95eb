#include "l10n/app_localizations.h"
#include "presentation/shared/chrome/account_menu.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/not_found_page.h"
#include "presentation/shared/sign_out.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using orvik::AccountAction;
using orvik::AccountMenuButton;
using orvik::AppLocalizations;
using orvik::SignOutDialog;
using orvik::ModalLayer;
using orvik::NotFoundPage;
using orvik::RudodazaAuthScaffold;
using orvik::RudodazaDetailScaffold;
using orvik::test::PageHost;

SignOutDialog *openChromeConfirm(QWidget *window)
{
    SignOutDialog *found = nullptr;
    orvik::test::waitUntil([&] {
        found = dynamic_cast<SignOutDialog *>(ModalLayer::of(window).top());
        return found != nullptr;
    });
    return found;
}

} // namespace

TEST(AccountMenu, OffersLogOutOnlyWithALogOutAction)
{
    const struct {
        const char *language;
        bool offerLogOut;
        QStringList labels;
    } rows[] = {
        {"en", false, {QStringLiteral("Settings")}},
        {"en", true, {QStringLiteral("Settings"), QStringLiteral("Log out")}},
        {"fa", true, {QStringLiteral("تنظیمات"), QStringLiteral("خروج")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.language) + (row.offerLogOut ? " with log-out" : " without"));
        const auto l10n = orvik::lookupAppLocalizations(QLocale(QString::fromLatin1(row.language)));
        QStringList labels;
        QList<AccountAction> actions;
        for (const orvik::AccountMenuItem &item : orvik::accountMenuItems(*l10n, row.offerLogOut)) {
            labels << item.label;
            actions << item.action;
            EXPECT_FALSE(item.icon.glyph().isEmpty()) << item.icon.name.toStdString();
        }
        EXPECT_EQ(labels, row.labels);
        EXPECT_EQ(actions.first(), AccountAction::settings);
    }

    // the button's menu: the same items, 48 px each; the shell's rail passes no log-out
    PageHost host(QStringLiteral("en"));
    int settings = 0;
    auto *plain = new AccountMenuButton({.onSettings = [&] { ++settings; }}, &host);
    auto *withLogOut = new AccountMenuButton({.onSettings = [] {}, .onLogOut = [] {}}, &host);
    host.show();
    EXPECT_EQ(plain->toolTip(), QStringLiteral("Profile"));
    QMenu *menu = plain->openMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actionGeometry(menu->actions().first()).height(), orvik::kAccountMenuItemHeight);
    menu->actions().first()->trigger();
    EXPECT_TRUE(orvik::test::waitUntil([&] { return settings == 1; }));
    menu->close();
    QMenu *full = withLogOut->openMenu();
    ASSERT_EQ(full->actions().size(), 2);
    EXPECT_EQ(full->actions().at(1)->text(), QStringLiteral("Log out"));
    EXPECT_EQ(full->actionGeometry(full->actions().at(1)).height(), orvik::kAccountMenuItemHeight);
    full->close();
}

TEST(AccountMenu, LogOutAlwaysAsksFirstAndRunsOnlyOnYes)
{
    PageHost host(QStringLiteral("en"), QSize(800, 600));
    host.show();
    int loggedOut = 0;
    int settings = 0;
    const auto logOut = [&] { ++loggedOut; };
    const auto openSettings = [&] { ++settings; };

    // settings runs at once and asks nothing
    orvik::test::run(orvik::runAccountAction(&host, AccountAction::settings, logOut, openSettings));
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);

    // without a log-out action nothing happens
    orvik::test::run(orvik::runAccountAction(&host, AccountAction::logOut, {}, openSettings));
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);

    // dismissed, then cancelled: still signed in
    for (const bool dismiss : {true, false}) {
        auto asking = orvik::runAccountAction(&host, AccountAction::logOut, logOut, openSettings);
        SignOutDialog *dialog = openChromeConfirm(&host);
        ASSERT_NE(dialog, nullptr);
        if (dismiss)
            ModalLayer::of(&host).close(dialog);
        else
            dialog->cancelButton()->click();
        orvik::test::run(std::move(asking));
        EXPECT_EQ(loggedOut, 0);
    }
    auto asking = orvik::runAccountAction(&host, AccountAction::logOut, logOut, openSettings);
    SignOutDialog *dialog = openChromeConfirm(&host);
    ASSERT_NE(dialog, nullptr);
    // everything is synced, and still the question is asked
    EXPECT_TRUE(dialog->title().contains(QStringLiteral("Log out")));
    dialog->confirmButton()->click();
    orvik::test::run(std::move(asking));
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(settings, 1);
}

TEST(NotFoundPage, ShowsTheTrimmedPathLeftToRightAndLeadsHome)
{
    const struct {
        const char *language;
        const char *brightness;
        QString title;
        QString body;
        QString home;
    } rows[] = {
        {"en", "light", QStringLiteral("Page not found"),
         QStringLiteral("This page doesn't exist. It may have been moved, or the link is out of date."),
         QStringLiteral("Go to home")},
        {"fa", "dark", QStringLiteral("صفحه پیدا نشد"),
         QStringLiteral("این صفحه وجود ندارد. ممکن است جابه\u200Cجا شده باشد یا پیوند قدیمی باشد."),
         QStringLiteral("رفتن به خانه")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        const bool dark = QByteArray(row.brightness) == "dark";
        PageHost host(QString::fromLatin1(row.language), QSize(900, 640),
                      dark ? orvik::Brightness::dark : orvik::Brightness::light);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new NotFoundPage(QStringLiteral("  /patients/p1/nowhere \n"), &host);
        layout->addWidget(page);
        host.show();
        EXPECT_EQ(page->titleText(), row.title);
        EXPECT_EQ(page->bodyText(), row.body);
        EXPECT_EQ(page->homeButton()->text(), row.home);
        EXPECT_EQ(page->detailText(), QStringLiteral("/patients/p1/nowhere"));
        EXPECT_TRUE(page->detailLabel()->isVisible());
        EXPECT_EQ(page->detailLabel()->layoutDirection(), Qt::LeftToRight);
        // the path is isolated left to right inside the Persian page
        EXPECT_TRUE(page->detailLabel()->text().startsWith(QChar(0x2066)));
        int home = 0;
        QObject::connect(page, &NotFoundPage::homeRequested, page, [&] { ++home; });
        page->homeButton()->click();
        EXPECT_EQ(home, 1);
        orvik::test::renderToPng(&host, QStringLiteral("not_found_page_%1_%2")
                                            .arg(QString::fromLatin1(row.language), QString::fromLatin1(row.brightness)));
    }
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        PageHost host(QStringLiteral("en"));
        auto *page = new NotFoundPage(blank, &host);
        host.show();
        EXPECT_FALSE(page->detailLabel()->isVisible());
    }
}

TEST(RudodazaAuthScaffold, KeepsTwentyPixelsBeforeTheChildAtEveryColumnWidth)
{
    for (const int maxWidth : {440, 480, 560}) {
        SCOPED_TRACE(maxWidth);
        for (const bool brand : {false, true}) {
            PageHost host(QStringLiteral("en"), QSize(1100, 800));
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *frame = new RudodazaAuthScaffold(&host);
            frame->setMaxWidth(maxWidth);
            frame->setShowBrand(brand);
            auto *child = new QLabel(QStringLiteral("form"), frame->column());
            frame->content(false)->addWidget(child);
            layout->addWidget(frame);
            host.show();
            orvik::test::drainEvents();
            EXPECT_EQ(frame->column()->width(), maxWidth);
            // the brand mark (56) and its 20 px, then always 20 px
            const int expected = brand ? RudodazaAuthScaffold::kBrandSize + 20 + 20 : 20;
            EXPECT_EQ(child->geometry().top(), expected);
            // a title and a subtitle each add their own line and 8 px
            frame->setTitle(QStringLiteral("Title"));
            frame->setSubtitle(QStringLiteral("Subtitle"));
            orvik::test::drainEvents();
            auto *title = frame->findChild<QLabel *>(QStringLiteral("pageTitle"));
            auto *subtitle = frame->findChild<QLabel *>(QStringLiteral("pageSubtitle"));
            EXPECT_EQ(subtitle->geometry().top(), title->geometry().bottom() + 1);
            EXPECT_EQ(child->geometry().top(), subtitle->geometry().bottom() + 1 + 20);
            EXPECT_EQ(subtitle->contentsMargins().bottom(), 8);
        }
    }
}

TEST(RudodazaAuthScaffold, PutsItsBackButtonAtTheTopStartCorner)
{
    for (const char *language : {"en", "fa"}) {
        for (const char *brightness : {"light", "dark"}) {
            SCOPED_TRACE(std::string(language) + " " + brightness);
            const bool dark = QByteArray(brightness) == "dark";
            PageHost host(QString::fromLatin1(language), QSize(900, 700),
                          dark ? orvik::Brightness::dark : orvik::Brightness::light);
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *frame = new RudodazaAuthScaffold(&host);
            int back = 0;
            frame->setOnBack([&] { ++back; });
            frame->setTitle(QString::fromLatin1(language) == QLatin1String("fa") ? QStringLiteral("ورود")
                                                                                   : QStringLiteral("Sign in"));
            auto *field = new QLineEdit(frame->column());
            frame->content(true)->addWidget(field);
            layout->addWidget(frame);
            host.show();
            orvik::test::drainEvents();
            QToolButton *button = frame->backButton();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->y(), 8);
            if (QByteArray(language) == "fa")
                EXPECT_EQ(frame->width() - button->geometry().right() - 1, 8);
            else
                EXPECT_EQ(button->x(), 8);
            button->click();
            EXPECT_EQ(back, 1);
            orvik::test::renderToPng(&host, QStringLiteral("auth_scaffold_%1_%2").arg(QString::fromLatin1(language),
                                                                                      QString::fromLatin1(brightness)));
        }
    }
}

TEST(RudodazaDetailScaffold, OpensThePaletteOnlyWhileTheFocusIsInside)
{
    PageHost host(QStringLiteral("en"), QSize(900, 640));
    auto *layout = new QVBoxLayout(&host);
    auto *outside = new QLineEdit(&host);
    outside->setObjectName(QStringLiteral("outside"));
    layout->addWidget(outside);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    auto *inside = new QLineEdit(body);
    bodyLayout->addWidget(inside);
    RudodazaDetailScaffold::Args args;
    args.title = QStringLiteral("Chart");
    args.body = body;
    auto *frame = new RudodazaDetailScaffold(std::move(args), &host);
    layout->addWidget(frame, 1);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_EQ(frame->title(), QStringLiteral("Chart"));

    // nothing inside the page has the focus yet
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_K, Qt::ControlModifier);
    orvik::test::drainEvents();
    EXPECT_EQ(ModalLayer::of(&host).depth(), 0);
    EXPECT_FALSE(frame->hasFocus());

    for (const Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::MetaModifier}) {
        inside->setFocus();
        QTest::keyClick(inside, Qt::Key_K, modifier);
        EXPECT_TRUE(orvik::test::waitUntil([&] { return ModalLayer::of(&host).depth() == 1; }));
        ModalLayer::of(&host).close(ModalLayer::of(&host).top());
        orvik::test::drainEvents();
    }
}
