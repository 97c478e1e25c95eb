#pragma once

#include "core/async/clock.h"
#include "data/auth/auth_repository.h"

#include <QJsonObject>

#include <exception>
#include <functional>
#include <memory>

namespace orvik {

class SupabaseClient;

// AuthRepository against the hosted backend's auth service and its `profiles` table.
class SupabaseAuthRepositoryImpl final : public AuthRepository {
public:
    // Clears the clinic session's must-change-password flag and persists it; without one given, the
    // process-wide ClinicSession's.
    using MustChangeCleared = std::function<QCoro::Task<>()>;

    SupabaseAuthRepositoryImpl(std::shared_ptr<AuthIdentityStrategy> strategy, MustChangeCleared mustChangeCleared = {},
                               SupabaseClient *client = nullptr, Clock &clock = Clock::system());

    static QJsonObject signUpMetadata(const QString &displayName);

    QCoro::Task<User> login(QString identifier, QString password) override;
    QCoro::Task<User> signUp(QString email, QString password, QString displayName) override;
    QCoro::Task<User> verifyEmailCode(QString email, QString code) override;
    QCoro::Task<> resendEmailCode(QString email) override;
    QCoro::Task<> sendPasswordResetCode(QString email) override;
    QCoro::Task<> resetPassword(QString email, QString code, QString newPassword) override;
    QCoro::Task<> resetWithRecoveryCode(QString username, QString code, QString newPassword) override;
    QCoro::Task<User> changeOwnPassword(QString newPassword) override;
    QCoro::Task<> logout() override;
    QCoro::Task<std::optional<User>> getCurrentUser() override;
    bool isLoggedIn() const override;

    // The exception an operation throws for a failure (the error mapping).
    static std::exception_ptr handleError(const QString &operation, std::exception_ptr error);

private:
    SupabaseClient &client() const;
    QCoro::Task<std::optional<QJsonObject>> readProfile(QString userId);
    static User userOf(const QString &id, const std::optional<QJsonObject> &profile);

    std::shared_ptr<AuthIdentityStrategy> strategy_;
    MustChangeCleared mustChangeCleared_;
    SupabaseClient *client_;
    Clock &clock_;
};

} // namespace orvik
