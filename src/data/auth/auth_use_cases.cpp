#include "data/auth/auth_use_cases.h"

#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"

namespace orvik {

AuthUseCase::AuthUseCase(std::shared_ptr<AuthRepository> repository) : repository_(std::move(repository))
{
    if (!repository_)
        throw StateError(QStringLiteral("an auth use case needs the auth repository"));
}

QCoro::Task<User> LoginUseCase::call(QString identifier, QString password) const
{
    return repository().login(std::move(identifier), std::move(password));
}

QCoro::Task<User> SignUpUseCase::call(QString email, QString password, QString displayName) const
{
    return repository().signUp(std::move(email), std::move(password), std::move(displayName));
}

QCoro::Task<> ResendEmailCodeUseCase::call(QString email) const
{
    return repository().resendEmailCode(std::move(email));
}

QCoro::Task<User> VerifyEmailUseCase::call(QString email, QString code) const
{
    return repository().verifyEmailCode(std::move(email), std::move(code));
}

QCoro::Task<> SendPasswordResetUseCase::call(QString email) const
{
    return repository().sendPasswordResetCode(std::move(email));
}

QCoro::Task<> ResetPasswordUseCase::call(QString email, QString code, QString newPassword) const
{
    return repository().resetPassword(std::move(email), std::move(code), std::move(newPassword));
}

QCoro::Task<> ResetWithRecoveryCodeUseCase::call(QString username, QString code, QString newPassword) const
{
    return repository().resetWithRecoveryCode(std::move(username), std::move(code), std::move(newPassword));
}

QCoro::Task<User> ChangeOwnPasswordUseCase::call(QString newPassword) const
{
    return repository().changeOwnPassword(std::move(newPassword));
}

QCoro::Task<> LogoutUseCase::call() const
{
    return repository().logout();
}

QCoro::Task<std::optional<User>> CheckAuthUseCase::call() const
{
    return repository().getCurrentUser();
}

namespace {

template <class UseCase>
void addUseCase(ServiceLocator &registry)
{
    registry.registerFactory<UseCase>([] { return std::make_shared<UseCase>(sl().get<AuthRepository>()); });
}

} // namespace

void registerAuthUseCases(ServiceLocator &registry)
{
    addUseCase<LoginUseCase>(registry);
    addUseCase<SignUpUseCase>(registry);
    addUseCase<ResendEmailCodeUseCase>(registry);
    addUseCase<VerifyEmailUseCase>(registry);
    addUseCase<SendPasswordResetUseCase>(registry);
    addUseCase<ResetPasswordUseCase>(registry);
    addUseCase<ResetWithRecoveryCodeUseCase>(registry);
    addUseCase<ChangeOwnPasswordUseCase>(registry);
    addUseCase<LogoutUseCase>(registry);
    addUseCase<CheckAuthUseCase>(registry);
}

} // namespace orvik
