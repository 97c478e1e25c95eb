#include "l10n/areas/auth_messages.h"

namespace orvik {

QString AuthMessagesEn::signInSubtitle() const { return QStringLiteral("Welcome back"); }
QString AuthMessagesEn::signInIdentifierLabel() const { return QStringLiteral("Username or email"); }
QString AuthMessagesEn::signInIdentifierHint() const { return QStringLiteral("Your username or email"); }
QString AuthMessagesEn::signInPasswordLabel() const { return QStringLiteral("Password"); }
QString AuthMessagesEn::signInPasswordHint() const { return QStringLiteral("••••••••"); }
QString AuthMessagesEn::signInForgotPassword() const { return QStringLiteral("Forgot password?"); }
QString AuthMessagesEn::signInButton() const { return QStringLiteral("Sign in"); }
QString AuthMessagesEn::signInFooter() const
{
    return QStringLiteral("Accounts are created for you by your clinic owner. Contact them to get access.");
}
QString AuthMessagesEn::signInDeviceRemovedNotice() const
{
    return QStringLiteral("This device was removed from the clinic, so the clinic's data on it was erased and you "
                          "were signed out. To use it again, ask the clinic owner to allow it again (Devices, then "
                          "Removed devices).");
}
QString AuthMessagesEn::signInIdentifierRequired() const { return QStringLiteral("Please enter your username or email."); }
QString AuthMessagesEn::signInEmailInvalid() const { return QStringLiteral("Enter a valid email address"); }
QString AuthMessagesEn::signInPasswordRequired() const { return QStringLiteral("Please enter your password"); }
QString AuthMessagesEn::authEmailAlreadyRegistered() const
{
    return QStringLiteral("This email already has an account. Sign in instead, or use “Forgot password”.");
}
QString AuthMessagesEn::authConnectionFailed() const
{
    return QStringLiteral("Could not connect to the server. Check your internet connection and try again.");
}
QString AuthMessagesEn::authConnectionFailedTo(const QString &host) const
{
    return QStringLiteral("Could not connect to ") + host
        + QStringLiteral(". Check your internet connection and try again.");
}
QString AuthMessagesEn::languageOwnName() const { return QStringLiteral("English"); }
QString AuthMessagesEn::languageChoicePrompt() const { return QStringLiteral("Choose your language"); }

} // namespace orvik
