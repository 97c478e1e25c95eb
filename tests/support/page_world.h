#pragma once

// Header only: the presentation tests include it (the support library itself does not link widgets' layers).

#include "core/di/service_locator.h"
#include "core/locale/locale_cubit.h"
#include "core/prefs/preferences_store.h"
#include "core/routing/redirect_guard.h"
#include "core/theme/rudodaza_theme.h"
#include "core/theme/theme_cubit.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_use_cases.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/theme/theme.h"
#include "support/test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvik::test {

// The first widget of the class under that object name inside the root (the root itself excluded); none
// when there is no such widget.
template <class T = QWidget>
T *findIn(const QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

// Types the text key by key into the widget, as a keyboard of any layout delivers it (a character with
// no key of its own, a Persian digit, too). Nothing is cleared first: the keys land where the caret or
// the selection is.
inline void typeKeys(QWidget *target, const QString &text)
{
    target->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

// Selects what the field holds and types the text over it; an empty text erases it.
inline void typeOver(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) {
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &erase);
        return;
    }
    typeKeys(edit, text);
}

// The window a page is built into when a test renders one page without the application: the
// language's catalogue installed, and that language's theme (palette, type scale, direction and the
// component style sheet), as the root view would give them. The page's holder and the fakes of what the
// holder calls are the test's.
class PageHost : public QWidget, public ThemeScope {
public:
    explicit PageHost(const QString &language, QSize size = QSize(1024, 700), Brightness brightness = Brightness::light,
                      const std::optional<QColor> &brand = std::nullopt)
        : locale_(language)
    {
        // as the root view has it: fonts and palettes pass down under a style sheet
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
        AppLocalizations::install(this, lookupAppLocalizations(locale_));
        setTheme(brightness, brand);
        resize(size);
    }
    ~PageHost() override { QApplication::setPalette(platformPalette_); }

    // Restyles the host as the root view does on a change of brightness or brand colour.
    void setTheme(Brightness brightness, const std::optional<QColor> &brand = std::nullopt)
    {
        theme_ =
            brightness == Brightness::dark ? RudodazaTheme::dark(locale_, brand) : RudodazaTheme::light(locale_, brand);
        // application-wide as well: views under a style sheet take their palette from the application's
        QApplication::setPalette(theme_.palette());
        setPalette(theme_.palette());
        setFont(theme_.baseFont());
        setLayoutDirection(theme_.layoutDirection);
        setStyleSheet(theme_.styleSheet());
    }

    const QLocale &locale() const { return locale_; }
    const RudodazaThemeData &theme() const { return theme_; }
    const RudodazaThemeData &scopedTheme() const override { return theme_; }

private:
    QPalette platformPalette_ = QApplication::palette();
    QLocale locale_;
    RudodazaThemeData theme_;
};

// The window as the application has it: the catalogue is installed on the root view, a child of the window,
// while dialogs open on the window's modal layer beside it (outside the catalogue's scope).
class AppShapedWindow : public QWidget {
public:
    explicit AppShapedWindow(const QString &language, QSize size = QSize(1280, 800))
    {
        resize(size);
        root_ = new QWidget(this);
        root_->resize(size);
        AppLocalizations::install(root_, lookupAppLocalizations(QLocale(language)));
    }
    // Where the pages stand: the context a page opens its dialogs from.
    QWidget *root() const { return root_; }

private:
    QWidget *root_ = nullptr;
};

// The guard's answers for pages tested without the application: every location is let through but
// those that depend on signing in, which follow the auth repository as the running guard does, and the
// steps a test sets (a password to change, no clinic yet).
class PageGuardInputs final : public RedirectGuardInputs {
public:
    std::function<bool()> loggedIn = [] { return true; };
    bool realClinic = true;
    bool mustChange = false;

    bool hasChosenLanguage() override { return true; }
    bool isUpdateRequired() override { return false; }
    QCoro::Task<bool> isLoggedIn() override { co_return loggedIn(); }
    bool isDeviceDenied() override { return false; }
    QCoro::Task<bool> loadSessionHasRealClinic() override { co_return realClinic; }
    bool hasLocalDataOwner() override { return false; }
    QCoro::Task<bool> localDataWipeFailed() override { co_return false; }
    bool mustChangePassword() override { return mustChange; }
    bool clinicSettingsKnown() override { return false; }
    bool setupWizardCompleted() override { return true; }
    bool canSeeSetupWizard() override { return false; }
    bool allowsLocation(const QString &) override { return true; }
};

// A page host that is also the application scope its pages look up: a router over the page guard
// above, the auth holder over the registered auth repository, the locale and display holders over
// in-memory preferences. Pages of the recorded classes stand for the places a page leads to (a label
// showing its location); the page under test is registered by the test.
class ScopedPageHost : public PageHost, public AppScope {
public:
    explicit ScopedPageHost(std::shared_ptr<AuthRepository> auth, const QString &language = QStringLiteral("en"),
                            QSize size = QSize(900, 760))
        : PageHost(language, size), auth_(std::move(auth))
    {
        prefs_->setString(LocaleCubit::kAppLocale, language);
        sl().setAllowReassignment(true);
        sl().registerSingleton<PreferencesStore>(prefs_);
        sl().registerSingleton<AuthRepository>(auth_);
        registerAuthUseCases(sl());
        guard->loggedIn = [auth = auth_] { return auth->isLoggedIn(); };
        locale_ = std::make_shared<LocaleCubit>(prefs_);
        theme_ = std::make_shared<ThemeCubit>(prefs_);
        router_ = std::make_shared<AppRouter>(guard, QList<AppRouter::RefreshSignal>{});
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router_->navigator());
    }
    ~ScopedPageHost() override
    {
        delete router_->navigator();
        bloc_.reset();
        router_.reset();
        PageRegistry::resetForTests();
        sl().reset();
    }

    const std::shared_ptr<PageGuardInputs> guard = std::make_shared<PageGuardInputs>();
    QList<PageArguments> built; // the recorded pages, as they were built

    AppRouter &router() const override { return *router_; }
    AuthBloc &authBloc() override
    {
        if (!bloc_) {
            bloc_ = std::make_unique<AuthBloc>(AuthUseCases::fromRegistry());
            bloc_->add(AuthCheckRequested{});
        }
        return *bloc_;
    }
    LocaleCubit &localeCubit() override { return *locale_; }
    ThemeCubit &themeCubit() override { return *theme_; }
    PreferencesStore &preferences() const { return *prefs_; }

    void record(const QStringList &pageClasses)
    {
        for (const QString &cls : pageClasses)
            PageRegistry::add(cls, [this](const PageArguments &args, QWidget *parent) -> QWidget * {
                built << args;
                auto *label = new QLabel(args.location, parent);
                label->setObjectName(args.pageClass);
                return label;
            });
    }
    // Shows the host at the location and waits until the router settled there.
    bool open(const QString &location)
    {
        show();
        test::run(router_->go(location));
        return router_->location() == location;
    }
    bool settlesAt(const QString &location) const
    {
        return test::waitUntil([&] { return router_->location() == location; }, 3000);
    }

private:
    std::shared_ptr<PreferencesStore> prefs_ = PreferencesStore::inMemory();
    std::shared_ptr<AuthRepository> auth_;
    std::shared_ptr<LocaleCubit> locale_;
    std::shared_ptr<ThemeCubit> theme_;
    std::shared_ptr<AppRouter> router_;
    std::unique_ptr<AuthBloc> bloc_;
};

} // namespace orvik::test
