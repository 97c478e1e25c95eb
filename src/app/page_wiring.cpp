#include "app/page_wiring.h"

#include "app/clinic_sync.h"
#include "app/device_gate_flow.h"
#include "app/root_view.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/prefs/preferences_store.h"
#include "data/local/config/clinic_config.h"
#include "domain/access/access.h"
#include "domain/access/permissions.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/patient_repository.h"
#include "presentation/features/palette/command_palette.h"
#include "data/auth/auth_repository.h"
#include "data/datasources/remote/device_admin_datasource.h"
#include "data/sync/device_id.h"
#include "presentation/features/auth/pages/device_blocked_page.h"
#include "presentation/features/auth/pages/device_not_ready_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/router/unavailable_page.h"
#include "presentation/shared/chrome/account_menu.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/chrome/shell_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/sign_out.h"
#include "l10n/app_localizations.h"

#include <QHBoxLayout>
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

// Until a main screen lands, its placeholder stands inside the shell, so that the chrome can be used.
class ShellPlaceholderPage : public QWidget, public RoutedPage {
public:
    ShellPlaceholderPage(const PageArguments &arguments, const QString &title, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("shellPlaceholder"));
        inner_ = new UnavailablePage(arguments, this);
        RudodazaScaffold::Args args;
        args.body = inner_;
        args.location = arguments.matchedPath;
        args.title = title;
        if (arguments.matchedPath == QLatin1String("/home")) {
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

// A signed-in user held at a location outside the shell (the setup wizard, until it lands) can still sign out.
class SignedInPlaceholderPage : public QWidget, public RoutedPage {
public:
    SignedInPlaceholderPage(const PageArguments &arguments, const AppLocalizations &l10n, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("signedInPlaceholder"));
        auto *logOut = new TextButton(l10n.accountMenuLogOut(), this);
        logOut->setObjectName(QStringLiteral("placeholderLogOut"));
        connect(logOut, &QPushButton::clicked, this, [this] { logOutAsking(this); });
        inner_ = new UnavailablePage(arguments, this);
        auto *top = new QHBoxLayout;
        top->setContentsMargins(16, 12, 16, 0);
        top->addStretch(1);
        top->addWidget(logOut);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addLayout(top);
        layout->addWidget(inner_, 1);
    }
    void updateArguments(const PageArguments &arguments) override { inner_->updateArguments(arguments); }

private:
    UnavailablePage *inner_ = nullptr;
};

QWidget *shellPlaceholder(const PageArguments &arguments, QWidget *parent)
{
    const auto l10n = AppLocalizations::of(parent);
    if (!l10n)
        return new UnavailablePage(arguments, parent);
    if (const std::optional<QString> title = shellScreenTitle(*l10n, arguments.matchedPath))
        return new ShellPlaceholderPage(arguments, *title, parent);
    if (signedInUserId())
        return new SignedInPlaceholderPage(arguments, *l10n, parent);
    return new UnavailablePage(arguments, parent);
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
        actions.stillFailing = DeviceNotReadyPage::wipeStillFails;
        actions.signOut = logOutAtOnce;
        actions.goHome = goHome;
        return new DeviceNotReadyPage(std::move(actions), parent);
    });
}

} // namespace orvik
