#pragma once

#include <QString>

namespace orvik {

// Texts of the entry pages around signing in: the e-mail code, the reset with a recovery code and the
// forced password change.
class AuthPagesMessages {
public:
    virtual ~AuthPagesMessages() = default;
    // the e-mail confirmation page
    virtual QString emailConfirmTitle() const = 0;
    virtual QString emailConfirmSubtitle() const = 0;
    virtual QString emailConfirmHeading() const = 0;
    virtual QString emailConfirmCodeHint() const = 0;
    virtual QString emailConfirmVerify() const = 0;
    virtual QString emailConfirmResend() const = 0;
    // shown in English in both languages
    virtual QString emailConfirmSpamHint() const = 0;
    virtual QString emailConfirmResent() const = 0;
    // the password reset page
    virtual QString recoveryResetTitle() const = 0;
    virtual QString recoveryResetSubtitle() const = 0;
    virtual QString recoveryUsernameLabel() const = 0;
    virtual QString recoveryUsernameHint() const = 0;
    virtual QString recoveryCodeLabel() const = 0;
    virtual QString recoveryCodeHint() const = 0;
    virtual QString recoveryBackToSignIn() const = 0;
    virtual QString recoveryResetDone() const = 0;
    virtual QString recoveryUsernameRequired() const = 0;
    virtual QString recoveryCodeRequired() const = 0;
    // the forced password change page
    virtual QString changePasswordTitle() const = 0;
    virtual QString changePasswordSubtitle() const = 0;
    // the new password fields of both pages
    virtual QString newPasswordLabel() const = 0;
    virtual QString newPasswordHint() const = 0;
    virtual QString confirmPasswordLabel() const = 0;
    virtual QString confirmPasswordHint() const = 0;
    virtual QString updatePasswordButton() const = 0;
    virtual QString newPasswordRequired() const = 0;
    virtual QString newPasswordTooShort() const = 0;
    virtual QString passwordsDontMatch() const = 0;
};

class AuthPagesMessagesEn : public virtual AuthPagesMessages {
public:
    QString emailConfirmTitle() const override;
    QString emailConfirmSubtitle() const override;
    QString emailConfirmHeading() const override;
    QString emailConfirmCodeHint() const override;
    QString emailConfirmVerify() const override;
    QString emailConfirmResend() const override;
    QString emailConfirmSpamHint() const override;
    QString emailConfirmResent() const override;
    QString recoveryResetTitle() const override;
    QString recoveryResetSubtitle() const override;
    QString recoveryUsernameLabel() const override;
    QString recoveryUsernameHint() const override;
    QString recoveryCodeLabel() const override;
    QString recoveryCodeHint() const override;
    QString recoveryBackToSignIn() const override;
    QString recoveryResetDone() const override;
    QString recoveryUsernameRequired() const override;
    QString recoveryCodeRequired() const override;
    QString changePasswordTitle() const override;
    QString changePasswordSubtitle() const override;
    QString newPasswordLabel() const override;
    QString newPasswordHint() const override;
    QString confirmPasswordLabel() const override;
    QString confirmPasswordHint() const override;
    QString updatePasswordButton() const override;
    QString newPasswordRequired() const override;
    QString newPasswordTooShort() const override;
    QString passwordsDontMatch() const override;
};

class AuthPagesMessagesFa : public virtual AuthPagesMessages {
public:
    QString emailConfirmTitle() const override;
    QString emailConfirmSubtitle() const override;
    QString emailConfirmHeading() const override;
    QString emailConfirmCodeHint() const override;
    QString emailConfirmVerify() const override;
    QString emailConfirmResend() const override;
    QString emailConfirmSpamHint() const override;
    QString emailConfirmResent() const override;
    QString recoveryResetTitle() const override;
    QString recoveryResetSubtitle() const override;
    QString recoveryUsernameLabel() const override;
    QString recoveryUsernameHint() const override;
    QString recoveryCodeLabel() const override;
    QString recoveryCodeHint() const override;
    QString recoveryBackToSignIn() const override;
    QString recoveryResetDone() const override;
    QString recoveryUsernameRequired() const override;
    QString recoveryCodeRequired() const override;
    QString changePasswordTitle() const override;
    QString changePasswordSubtitle() const override;
    QString newPasswordLabel() const override;
    QString newPasswordHint() const override;
    QString confirmPasswordLabel() const override;
    QString confirmPasswordHint() const override;
    QString updatePasswordButton() const override;
    QString newPasswordRequired() const override;
    QString newPasswordTooShort() const override;
    QString passwordsDontMatch() const override;
};

} // namespace orvik
