#pragma once

#include <QString>

namespace orvik {

// Texts of signing in: the sign-in page, the language choice and the sign-in failures shown there.
class AuthMessages {
public:
    virtual ~AuthMessages() = default;
    // the sign-in page
    virtual QString signInSubtitle() const = 0;
    virtual QString signInIdentifierLabel() const = 0;
    virtual QString signInIdentifierHint() const = 0;
    virtual QString signInPasswordLabel() const = 0;
    virtual QString signInPasswordHint() const = 0;
    virtual QString signInForgotPassword() const = 0;
    virtual QString signInButton() const = 0;
    virtual QString signInFooter() const = 0;
    virtual QString signInDeviceRemovedNotice() const = 0;
    virtual QString signInIdentifierRequired() const = 0;
    virtual QString signInEmailInvalid() const = 0;
    virtual QString signInPasswordRequired() const = 0;
    // sign-in failures that have a text of their own
    virtual QString authEmailAlreadyRegistered() const = 0;
    virtual QString authConnectionFailed() const = 0;
    virtual QString authConnectionFailedTo(const QString &host) const = 0;
    // the language choice: each catalogue names its own language and asks in it
    virtual QString languageOwnName() const = 0;
    virtual QString languageChoicePrompt() const = 0;
};

class AuthMessagesEn : public virtual AuthMessages {
public:
    QString signInSubtitle() const override;
    QString signInIdentifierLabel() const override;
    QString signInIdentifierHint() const override;
    QString signInPasswordLabel() const override;
    QString signInPasswordHint() const override;
    QString signInForgotPassword() const override;
    QString signInButton() const override;
    QString signInFooter() const override;
    QString signInDeviceRemovedNotice() const override;
    QString signInIdentifierRequired() const override;
    QString signInEmailInvalid() const override;
    QString signInPasswordRequired() const override;
    QString authEmailAlreadyRegistered() const override;
    QString authConnectionFailed() const override;
    QString authConnectionFailedTo(const QString &host) const override;
    QString languageOwnName() const override;
    QString languageChoicePrompt() const override;
};

class AuthMessagesFa : public virtual AuthMessages {
public:
    QString signInSubtitle() const override;
    QString signInIdentifierLabel() const override;
    QString signInIdentifierHint() const override;
    QString signInPasswordLabel() const override;
    QString signInPasswordHint() const override;
    QString signInForgotPassword() const override;
    QString signInButton() const override;
    QString signInFooter() const override;
    QString signInDeviceRemovedNotice() const override;
    QString signInIdentifierRequired() const override;
    QString signInEmailInvalid() const override;
    QString signInPasswordRequired() const override;
    QString authEmailAlreadyRegistered() const override;
    QString authConnectionFailed() const override;
    QString authConnectionFailedTo(const QString &host) const override;
    QString languageOwnName() const override;
    QString languageChoicePrompt() const override;
};

} // namespace orvik
