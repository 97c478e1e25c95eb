#pragma once

#include "core/errors/app_exception.h"
#include "domain/entities/user.h"

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Sign-in, sign-up, e-mail codes, password resets and sign-out of the signed-in user.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;
    virtual QCoro::Task<User> login(QString identifier, QString password) = 0;
    virtual QCoro::Task<User> signUp(QString email, QString password, QString displayName) = 0;
    virtual QCoro::Task<User> verifyEmailCode(QString email, QString code) = 0;
    virtual QCoro::Task<> resendEmailCode(QString email) = 0;
    virtual QCoro::Task<> sendPasswordResetCode(QString email) = 0;
    virtual QCoro::Task<> resetPassword(QString email, QString code, QString newPassword) = 0;
    virtual QCoro::Task<> resetWithRecoveryCode(QString username, QString code, QString newPassword) = 0;
    virtual QCoro::Task<User> changeOwnPassword(QString newPassword) = 0;
    virtual QCoro::Task<> logout() = 0;
    virtual QCoro::Task<std::optional<User>> getCurrentUser() = 0;
    virtual bool isLoggedIn() const = 0;
};

// How a typed identifier becomes the e-mail address the auth service knows.
class AuthIdentityStrategy {
public:
    virtual ~AuthIdentityStrategy() = default;
    virtual QCoro::Task<QString> toAuthEmail(QString identifier) = 0;
    virtual bool offersEmailReset() const = 0;
    // A cached mapping the auth service refused; the next sign-in resolves the name again.
    virtual void forget(const QString &identifier) { Q_UNUSED(identifier); }
};

} // namespace orvik

namespace orvik {

// A sign-in failure the screens show by its message ("Exception: " + message is its text form).
class AuthRepositoryException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("Exception: ") + message(); }
};

} // namespace orvik
