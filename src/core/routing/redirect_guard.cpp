#include "core/routing/redirect_guard.h"

#include <QSet>

namespace orvik {

QString locationPath(const QString &location)
{
    const qsizetype query = location.indexOf(QLatin1Char('?'));
    return query < 0 ? location : location.left(query);
}

QCoro::Task<std::optional<QString>> redirectFor(QString location, RedirectGuardInputs &inputs)
{
    using Answer = std::optional<QString>;
    const QString path = locationPath(location);
    const auto stayUnless = [&path](const QString &target) -> Answer {
        return path == target ? Answer() : Answer(target);
    };

    if (!inputs.hasChosenLanguage())
        co_return stayUnless(routes::language);
    if (path == routes::language)
        co_return routes::login;

    if (inputs.isUpdateRequired())
        co_return stayUnless(routes::updateRequired);
    if (path == routes::updateRequired)
        co_return routes::home;

    const bool loggedIn = co_await inputs.isLoggedIn();
    if (!loggedIn) {
        if (path == routes::login || path == routes::emailConfirmation || path == routes::forgotPassword)
            co_return std::nullopt;
        co_return routes::login;
    }

    if (inputs.isDeviceDenied())
        co_return stayUnless(routes::deviceBlocked);
    if (path == routes::deviceBlocked)
        co_return routes::home;

    const bool realClinic = co_await inputs.loadSessionHasRealClinic();

    if (realClinic && inputs.hasLocalDataOwner()) {
        const bool wipeFailed = co_await inputs.localDataWipeFailed();
        if (wipeFailed)
            co_return stayUnless(routes::deviceNotReady);
        if (path == routes::deviceNotReady)
            co_return routes::home;
    }

    // While the password must change its page stands: the later steps would otherwise send it to
    // onboarding, which this step sends back, for ever.
    if (inputs.mustChangePassword())
        co_return stayUnless(routes::changePassword);
    if (path == routes::changePassword)
        co_return routes::home;

    if (!realClinic)
        co_return stayUnless(routes::createClinic);
    if (path == routes::login || path == routes::createClinic)
        co_return routes::home;

    if (!path.startsWith(routes::setupWizard) && inputs.clinicSettingsKnown() && !inputs.setupWizardCompleted()
        && inputs.canSeeSetupWizard())
        co_return routes::setupWizard;

    if (inputs.allowsLocation(path))
        co_return std::nullopt;
    co_return routes::home;
}

std::optional<QString> routeRedirect(const QString &location)
{
    const QString path = locationPath(location);
    if (path == QLatin1String("/"))
        return routes::login;
    if (path == QLatin1String("/settings"))
        return QStringLiteral("/admin/clinic");
    if (path == QLatin1String("/admin"))
        return QStringLiteral("/admin/team");
    return std::nullopt;
}

QCoro::Task<NavigationOutcome> resolveNavigation(QString location, RedirectGuardInputs &inputs)
{
    NavigationOutcome outcome{location};
    QSet<QString> visited{locationPath(location)};
    while (true) {
        std::optional<QString> next = co_await redirectFor(outcome.location, inputs);
        if (!next)
            next = routeRedirect(outcome.location);
        if (!next)
            co_return outcome;
        ++outcome.redirects;
        const QString path = locationPath(*next);
        if (outcome.redirects > kMaxRedirects || visited.contains(path)) {
            outcome.location = *next;
            outcome.notFound = true;
            co_return outcome;
        }
        visited.insert(path);
        outcome.location = *next;
    }
}

} // namespace orvik
