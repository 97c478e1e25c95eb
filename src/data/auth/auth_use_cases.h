#pragma once

#include "data/auth/auth_repository.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The sign-in operations the screens run, one class each so the registry can hand them out one by one.
// Each forwards to the auth repository and lets its failures through unchanged.
class AuthUseCase {
public:
    explicit AuthUseCase(std::shared_ptr<AuthRepository> repository);

protected:
    AuthRepository &repository() const { return *repository_; }

private:
    std::shared_ptr<AuthRepository> repository_;
};

class LoginUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<User> call(QString identifier, QString password) const;
};

class SignUpUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<User> call(QString email, QString password, QString displayName) const;
};

class ResendEmailCodeUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString email) const;
};

class VerifyEmailUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<User> call(QString email, QString code) const;
};

class SendPasswordResetUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString email) const;
};

class ResetPasswordUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString email, QString code, QString newPassword) const;
};

class ResetWithRecoveryCodeUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call(QString username, QString code, QString newPassword) const;
};

class ChangeOwnPasswordUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<User> call(QString newPassword) const;
};

// No limit of its own: the repository bounds the server call and always ends signed out, so a deadline here
// could only report a failure for a sign-out that succeeded.
class LogoutUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    QCoro::Task<> call() const;
};

class CheckAuthUseCase : public AuthUseCase {
public:
    using AuthUseCase::AuthUseCase;
    // The signed-in user, or none.
    QCoro::Task<std::optional<User>> call() const;
};

} // namespace orvik

namespace orvik {

class ServiceLocator;

// The ten operations as registry entries, each built over the registered AuthRepository at its lookup.
void registerAuthUseCases(ServiceLocator &registry);

} // namespace orvik
