#include "app/page_wiring.h"

#include "app/clinic_sync.h"
#include "app/device_gate_flow.h"
#include "app/root_view.h"
#include "app/setup_pages.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/theme/theme_tokens.h"
#include "core/prefs/preferences_store.h"
#include "data/local/config/clinic_config.h"
#include "domain/access/access.h"
#include "domain/access/permissions.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/patient_repository.h"
#include "presentation/features/palette/command_palette.h"
#include "data/auth/auth_repository.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/local/lifecycle/local_data_owner.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/device_id.h"
#include "presentation/features/auth/pages/device_blocked_page.h"
#include "presentation/features/auth/pages/device_not_ready_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/router/unavailable_page.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/account_menu.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/chrome/shell_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/sign_out.h"
#include "l10n/app_localizations.h"

#include <QApplication>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace orvik {

namespace {

const QString kAuthTag = QStringLiteral("Auth");

// The blocked device asks only when something is unsynced; the device that is not ready signs out at once.
void logOutAsking(QWidget *page)
{
    fireAndForget(logOutFromUi(page), kAuthTag, QStringLiteral("sign-out"));
}

void logOutAtOnce(QWidget *page)
{
    fireAndForget(logOutNow(page), kAuthTag, QStringLiteral("sign-out"));
}

// The shell's question first, even when everything reached the server.
void logOutConfirmed(QWidget *page)
{
    fireAndForget(logOutAfterAsking(page), kAuthTag, QStringLiteral("sign-out"));
}

void goHome(QWidget *page)
{
    for (QObject *o = page; o; o = o->parent()) {
        if (auto *app = qobject_cast<App *>(o)) {
            auto going = app->router().go(QStringLiteral("/home"));
            fireAndForget(std::move(going), QStringLiteral("Router"), QStringLiteral("go /home"));
            return;
        }
    }
}

// Whether clearing another clinic's data still fails for the session's clinic (true without a local data owner).
bool wipeStillFails()
{
    if (!sl().isRegistered<LocalDataOwner>())
        return true;
    return sl().get<LocalDataOwner>()->failedFor(ClinicSession::instance().clinicId);
}

QCoro::Task<QList<DeviceRecord>> fetchClinicDevices()
{
    const auto devices = sl().get<DeviceAdminDatasource>();
    auto fetching = devices->fetchClinicDevices();
    co_return co_await std::move(fetching);
}

// The title of a main screen the rail or the tab bar leads to; none for any other location.
std::optional<QString> shellScreenTitle(const AppLocalizations &l10n, const QString &route)
{
    for (const RailEntry &entry : SurfaceCatalogue::rail())
        if (surfaceRoute(QString::fromLatin1(entry.surfaceId)) == route)
            return (l10n.*entry.label)();
    for (const int slot : {0, 1, 3, 4, 5})
        if (tabSlotRoute(slot) == route)
            return tabSlotLabel(l10n, slot);
    return std::nullopt;
}

// The home location until the home screens land: the setup checklist card at the top, over the placeholder. The home
// screens take the card over through the same makeSetupChecklistCard.
QWidget *homePlaceholderBody(QWidget *placeholder, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("homePlaceholderBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, 0);
    column->setSpacing(0);
    column->addWidget(makeSetupChecklistCard(body));
    column->addWidget(placeholder, 1);
    return body;
}

// Until a main screen lands, its placeholder stands inside the shell, so that the chrome can be used.
class ShellPlaceholderPage : public QWidget, public RoutedPage {
public:
    ShellPlaceholderPage(const PageArguments &arguments, const QString &title, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("shellPlaceholder"));
        inner_ = new UnavailablePage(arguments, this);
        const bool home = arguments.matchedPath == QLatin1String("/home");
        RudodazaScaffold::Args args;
        args.body = home ? homePlaceholderBody(inner_, this) : inner_;
        args.location = arguments.matchedPath;
        args.title = title;
        // in the language in force after a change of language too
        args.titleFor = [path = arguments.matchedPath, title](const AppLocalizations &l10n) {
            return shellScreenTitle(l10n, path).value_or(title);
        };
        if (home) {
            // the home page passes its own log-out, as the home page itself will
            AccountMenuButton::Args account;
            account.onSettings = [this] { shellOpen(this, QStringLiteral("/admin/clinic")); };
            account.onLogOut = [this] { logOutAtOnce(this); };
            args.actions.append(new AccountMenuButton(std::move(account), this));
        }
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new RudodazaScaffold(std::move(args), this));
    }
    void updateArguments(const PageArguments &arguments) override { inner_->updateArguments(arguments); }

private:
    UnavailablePage *inner_ = nullptr;
};

// The title of a location outside the shell: the palette entry that leads there, else the placeholder's own.
QString outsideScreenTitle(const AppLocalizations &l10n, const QString &route)
{
    for (const PaletteEntry &entry : SurfaceCatalogue::palette())
        if (surfaceRoute(QString::fromLatin1(entry.surfaceId)) == route)
            return (l10n.*entry.label)();
    return l10n.screenUnavailableTitle();
}

// A location outside the shell whose screen has not landed (reached from the palette, a notification or a
// link) stands in the detail frame: its back arrow, Escape and Alt+Left pop, or go to "/home" when it is the
// first page. A signed-in user (held at the setup wizard, until it lands) can also sign out, after the
// shell's question.
class OutsidePlaceholderPage : public QWidget, public RoutedPage {
public:
    OutsidePlaceholderPage(const PageArguments &arguments, const AppLocalizations &l10n, bool signedIn,
                           QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("outsidePlaceholder"));
        setFocusPolicy(Qt::StrongFocus);
        inner_ = new UnavailablePage(arguments, this);
        auto *back = new AsyncIconButton(
            MaterialIcon{QStringLiteral("arrow_back"), AppFonts::IconStyle::regular, true},
            [this]() -> QCoro::Task<> { co_await goBack(this); }, l10n.authScaffoldBack(), this);
        back->setObjectName(QStringLiteral("placeholderBack"));
        RudodazaDetailScaffold::Args args;
        args.leading = back;
        args.title = outsideScreenTitle(l10n, arguments.matchedPath);
        args.body = inner_;
        if (signedIn) {
            auto *logOut = new TextButton(l10n.accountMenuLogOut(), this);
            logOut->setObjectName(QStringLiteral("placeholderLogOut"));
            connect(logOut, &QPushButton::clicked, this, [this] { logOutConfirmed(this); });
            args.actions.append(logOut);
        }
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new RudodazaDetailScaffold(std::move(args), this));
        for (const QKeySequence &keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
            auto *shortcut = new QShortcut(keys, this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this,
                    [this] { fireAndForget(goBack(this), QStringLiteral("Router"), QStringLiteral("back")); });
        }
    }
    void updateArguments(const PageArguments &arguments) override { inner_->updateArguments(arguments); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // the keys work at once, also after the palette that led here closed
        QTimer::singleShot(0, this, [this] {
            QWidget *focused = QApplication::focusWidget();
            if (isVisible() && (!focused || !isAncestorOf(focused)))
                setFocus(Qt::OtherFocusReason);
        });
    }

private:
    static QCoro::Task<> goBack(QWidget *page)
    {
        auto backing = AppScope::of(page).router().back();
        co_await std::move(backing);
    }

    UnavailablePage *inner_ = nullptr;
};

QWidget *shellPlaceholder(const PageArguments &arguments, QWidget *parent)
{
    const auto l10n = AppLocalizations::of(parent);
    if (!l10n)
        return new UnavailablePage(arguments, parent);
    if (const std::optional<QString> title = shellScreenTitle(*l10n, arguments.matchedPath))
        return new ShellPlaceholderPage(arguments, *title, parent);
    return new OutsidePlaceholderPage(arguments, *l10n, signedInUserId().has_value(), parent);
}

} // namespace

void registerShellPages()
{
    PageRegistry::setPlaceholder(shellPlaceholder);
    provideCommandPaletteServices([] {
        CommandPaletteServices services;
        services.preferences = sl().isRegistered<PreferencesStore>() ? sl().get<PreferencesStore>() : nullptr;
        services.searchPatients = [](QString query) -> QCoro::Task<QList<Patient>> {
            auto search = sl().get<PatientRepository>()->searchPatients(query);
            co_return co_await std::move(search);
        };
        services.appointmentsOf = [](QString patientId) -> QCoro::Task<QList<Appointment>> {
            auto read = sl().get<AppointmentRepository>()->getAppointmentsForPatient(patientId);
            co_return co_await std::move(read);
        };
        services.isLabMember = [] { return Permissions::current().role == UserRole::lab; };
        services.canSee = [](const QString &id) { return Access::canSee(id); };
        services.isolatedPhone = [](const QString &phone) { return ClinicConfig::instance().isolatedPhone(phone); };
        return services;
    });
    PageRegistry::add(QStringLiteral("DeviceBlockedPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        DeviceBlockedActions actions;
        actions.recheck = recheckDeviceGate;
        actions.fetchDevices = fetchClinicDevices;
        actions.installId = []() { return DeviceId::get(); };
        actions.signOut = logOutAsking;
        return new DeviceBlockedPage(std::move(actions), parent);
    });
    PageRegistry::add(QStringLiteral("DeviceNotReadyPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        DeviceNotReadyActions actions;
        actions.retry = startSync;
        actions.stillFailing = wipeStillFails;
        actions.signOut = logOutAtOnce;
        actions.goHome = goHome;
        return new DeviceNotReadyPage(std::move(actions), parent);
    });
}

} // namespace orvik
