#include "app/page_wiring.h"

#include "app/clinic_sync.h"
#include "app/device_gate_flow.h"
#include "app/root_view.h"
#include "app/setup_pages.h"
#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/theme/theme_tokens.h"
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

// A signed-in user at a location outside the shell whose screen has not landed can still sign out.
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
