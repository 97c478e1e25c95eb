#pragma once

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// What the redirect guard asks, one question at a time and only when a step needs it: the session load
// and the local-data decision have effects (the latter may wipe another clinic's data), so a signed-out
// user never reaches them. The router's implementation reads the preferences, the update service, the
// auth repository, the device gate, the clinic session, the local data owner, the clinic configuration
// and Access.
class RedirectGuardInputs {
public:
    virtual ~RedirectGuardInputs() = default;

    virtual bool hasChosenLanguage() = 0;
    virtual bool isUpdateRequired() = 0;
    virtual QCoro::Task<bool> isLoggedIn() = 0;
    virtual bool isDeviceDenied() = 0;
    // Loads the clinic session when it has no clinic id yet (never fails), then tells whether it names a
    // real clinic.
    virtual QCoro::Task<bool> loadSessionHasRealClinic() = 0;
    // Whether a local data owner is registered at all.
    virtual bool hasLocalDataOwner() = 0;
    // Settles who owns the local data for the session's clinic; true when that failed (a wipe of another
    // clinic's data, or reading the owner).
    virtual QCoro::Task<bool> localDataWipeFailed() = 0;
    virtual bool mustChangePassword() = 0;
    // The clinic's settings row arrived, or is known to be absent.
    virtual bool clinicSettingsKnown() = 0;
    virtual bool setupWizardCompleted() = 0;
    // Access.canSee("onboarding.setup") for the signed-in member.
    virtual bool canSeeSetupWizard() = 0;
    // Access.allowsLocation(path) for the signed-in member.
    virtual bool allowsLocation(const QString &path) = 0;
};

namespace routes {
inline const QString language = QStringLiteral("/language");
inline const QString login = QStringLiteral("/login");
inline const QString emailConfirmation = QStringLiteral("/email-confirmation");
inline const QString forgotPassword = QStringLiteral("/forgot-password");
inline const QString deviceBlocked = QStringLiteral("/device-blocked");
inline const QString deviceNotReady = QStringLiteral("/device-not-ready");
inline const QString updateRequired = QStringLiteral("/update-required");
inline const QString changePassword = QStringLiteral("/change-password");
inline const QString createClinic = QStringLiteral("/onboarding/create-clinic");
inline const QString setupWizard = QStringLiteral("/onboarding/setup");
inline const QString home = QStringLiteral("/home");
} // namespace routes

// The location's path without its query.
QString locationPath(const QString &location);

// The top-level guard of every navigation: the location to go to instead, or none to stay.
QCoro::Task<std::optional<QString>> redirectFor(QString location, RedirectGuardInputs &inputs);

// The route-level redirects ("/", "/settings", "/admin"), or none.
std::optional<QString> routeRedirect(const QString &location);

// Where a navigation ends: the guard, then the route's own redirect, again for each new location.
struct NavigationOutcome {
    QString location; // the location to build (the last one reached)
    bool notFound = false; // the chain was too long or came back on itself
    int redirects = 0;
};

inline constexpr int kMaxRedirects = 5;

QCoro::Task<NavigationOutcome> resolveNavigation(QString location, RedirectGuardInputs &inputs);

} // namespace orvik
