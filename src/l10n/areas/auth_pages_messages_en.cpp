#include "l10n/areas/auth_pages_messages.h"

namespace orvik {

QString AuthPagesMessagesEn::emailConfirmTitle() const { return QStringLiteral("Check your email"); }
QString AuthPagesMessagesEn::emailConfirmSubtitle() const { return QStringLiteral("We've sent a 6-digit code to"); }
QString AuthPagesMessagesEn::emailConfirmHeading() const { return QStringLiteral("Enter verification code"); }
QString AuthPagesMessagesEn::emailConfirmCodeHint() const { return QStringLiteral("000000"); }
QString AuthPagesMessagesEn::emailConfirmVerify() const { return QStringLiteral("Verify"); }
QString AuthPagesMessagesEn::emailConfirmResend() const { return QStringLiteral("Resend code"); }
QString AuthPagesMessagesEn::emailConfirmSpamHint() const
{
    return QStringLiteral("Don't see it? Check your spam or junk folder.");
}
QString AuthPagesMessagesEn::emailConfirmResent() const
{
    return QStringLiteral("Verification code resent successfully!");
}
QString AuthPagesMessagesEn::recoveryResetTitle() const { return QStringLiteral("Reset with a recovery code"); }
QString AuthPagesMessagesEn::recoveryResetSubtitle() const
{
    return QStringLiteral("Enter your username, one of your recovery codes, and a new password.");
}
QString AuthPagesMessagesEn::recoveryUsernameLabel() const { return QStringLiteral("Username"); }
QString AuthPagesMessagesEn::recoveryUsernameHint() const { return QStringLiteral("e.g. drnelvar"); }
QString AuthPagesMessagesEn::recoveryCodeLabel() const { return QStringLiteral("Recovery code"); }
QString AuthPagesMessagesEn::recoveryCodeHint() const { return QStringLiteral("e.g. ABCDE-FGHIJ"); }
QString AuthPagesMessagesEn::recoveryBackToSignIn() const { return QStringLiteral("Remembered it? Back to sign in"); }
QString AuthPagesMessagesEn::recoveryResetDone() const
{
    return QStringLiteral("Password updated! Please sign in with your new password.");
}
QString AuthPagesMessagesEn::recoveryUsernameRequired() const { return QStringLiteral("Please enter your username."); }
QString AuthPagesMessagesEn::recoveryCodeRequired() const { return QStringLiteral("Please enter a recovery code."); }
QString AuthPagesMessagesEn::changePasswordTitle() const { return QStringLiteral("Set a new password"); }
QString AuthPagesMessagesEn::changePasswordSubtitle() const
{
    return QStringLiteral("Your password was reset by an administrator. Choose a new password to continue.");
}
QString AuthPagesMessagesEn::newPasswordLabel() const { return QStringLiteral("New password"); }
QString AuthPagesMessagesEn::newPasswordHint() const { return QStringLiteral("••••••••"); }
QString AuthPagesMessagesEn::confirmPasswordLabel() const { return QStringLiteral("Confirm password"); }
QString AuthPagesMessagesEn::confirmPasswordHint() const { return QStringLiteral("Re-enter new password"); }
QString AuthPagesMessagesEn::updatePasswordButton() const { return QStringLiteral("Update password"); }
QString AuthPagesMessagesEn::newPasswordRequired() const { return QStringLiteral("Please enter a new password"); }
QString AuthPagesMessagesEn::newPasswordTooShort() const
{
    return QStringLiteral("Password must be at least 8 characters.");
}
QString AuthPagesMessagesEn::passwordsDontMatch() const { return QStringLiteral("Passwords don't match"); }

} // namespace orvik
