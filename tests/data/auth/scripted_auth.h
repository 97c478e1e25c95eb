#pragma once

#include "data/auth/auth_repository.h"

#include <QStringList>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>

#include <qcorotimer.h>

namespace orvik::test {

// An auth repository that records each call with its arguments ("login|alice|pw") and answers as the
// test says: the user, a failure thrown by every call, or holding every call until released.
struct ScriptedAuth final : AuthRepository {
    QStringList calls;
    User user{QStringLiteral("user-1"), QStringLiteral("Alice"), false};
    std::optional<User> current; // what the session check finds
    std::exception_ptr failure;
    bool hold = false;
    bool signedIn = false;

    QCoro::Task<User> login(QString identifier, QString password) override
    {
        calls << QStringLiteral("login|%1|%2").arg(identifier, password);
        auto waiting = answer();
        co_await std::move(waiting);
        signedIn = true;
        co_return User(user);
    }
    QCoro::Task<User> signUp(QString email, QString password, QString displayName) override
    {
        calls << QStringLiteral("signUp|%1|%2|%3").arg(email, password, displayName);
        auto waiting = answer();
        co_await std::move(waiting);
        co_return User(user);
    }
    QCoro::Task<User> verifyEmailCode(QString email, QString code) override
    {
        calls << QStringLiteral("verifyEmailCode|%1|%2").arg(email, code);
        auto waiting = answer();
        co_await std::move(waiting);
        co_return User(user);
    }
    QCoro::Task<> resendEmailCode(QString email) override
    {
        calls << QStringLiteral("resendEmailCode|%1").arg(email);
        auto waiting = answer();
        co_await std::move(waiting);
    }
    QCoro::Task<> sendPasswordResetCode(QString email) override
    {
        calls << QStringLiteral("sendPasswordResetCode|%1").arg(email);
        auto waiting = answer();
        co_await std::move(waiting);
    }
    QCoro::Task<> resetPassword(QString email, QString code, QString newPassword) override
    {
        calls << QStringLiteral("resetPassword|%1|%2|%3").arg(email, code, newPassword);
        auto waiting = answer();
        co_await std::move(waiting);
    }
    QCoro::Task<> resetWithRecoveryCode(QString username, QString code, QString newPassword) override
    {
        calls << QStringLiteral("resetWithRecoveryCode|%1|%2|%3").arg(username, code, newPassword);
        auto waiting = answer();
        co_await std::move(waiting);
    }
    QCoro::Task<User> changeOwnPassword(QString newPassword) override
    {
        calls << QStringLiteral("changeOwnPassword|%1").arg(newPassword);
        auto waiting = answer();
        co_await std::move(waiting);
        co_return User(user);
    }
    QCoro::Task<> logout() override
    {
        calls << QStringLiteral("logout");
        auto waiting = answer();
        co_await std::move(waiting);
        signedIn = false;
    }
    QCoro::Task<std::optional<User>> getCurrentUser() override
    {
        calls << QStringLiteral("getCurrentUser");
        auto waiting = answer();
        co_await std::move(waiting);
        co_return std::optional<User>(current);
    }
    bool isLoggedIn() const override { return signedIn; }

private:
    QCoro::Task<> answer()
    {
        while (hold) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(5);
            co_await tick;
        }
        if (failure)
            std::rethrow_exception(failure);
    }
};

template <class E>
std::exception_ptr thrown(E error)
{
    return std::make_exception_ptr(std::move(error));
}

} // namespace orvik::test
