#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "data/datasources/remote/supabase_client.h"

#include <QString>

#include <exception>

namespace orvik {

class CreateClinicException : public AppException {
public:
    explicit CreateClinicException(QString code)
        : AppException(QStringLiteral("CreateClinicException(%1)").arg(code)), code_(std::move(code))
    {
    }
    const QString &code() const { return code_; }

private:
    QString code_;
};

class JoinClinicException : public AppException {
public:
    explicit JoinClinicException(QString code)
        : AppException(QStringLiteral("JoinClinicException(%1)").arg(code)), code_(std::move(code))
    {
    }
    const QString &code() const { return code_; }

private:
    QString code_;
};

// The code a failed join stands for: timeout, the server's own code, offline, or error.
QString joinErrorCode(std::exception_ptr error);

// Creates a clinic ("create-clinic") or joins one with an invitation code ("accept-invitation").
class CreateClinicDatasource {
public:
    explicit CreateClinicDatasource(SupabaseClient *client = nullptr, Clock &clock = Clock::system())
        : client_(client), clock_(clock)
    {
    }

    // name: trimmed by the page. Answers the new clinic's id.
    QCoro::Task<QString> create(QString name);
    // code: trimmed, upper case, Latin digits (the page's work). Answers the joined clinic's id.
    QCoro::Task<QString> joinWithCode(QString code);

private:
    SupabaseClient &client() const { return client_ ? *client_ : SupabaseClient::instance(); }

    SupabaseClient *client_;
    Clock &clock_;
};

} // namespace orvik
