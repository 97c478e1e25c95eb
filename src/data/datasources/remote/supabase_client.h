#pragma once

#include "core/async/clock.h"
#include "core/secure/secure_local_storage.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/rest_query.h"
#include "data/datasources/remote/supabase_auth.h"

#include <QJsonValue>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace orvik {

struct SupabaseConfig {
    QString url; // SUPABASE_URL_IR
    QString anonKey; // SUPABASE_ANON_KEY_IR
    std::shared_ptr<SecureLocalStorage> sessionStorage;
    Clock *clock = &Clock::system();
    // The limit of every request that names none of its own.
    std::chrono::milliseconds defaultTimeout{30000};
};

struct RequestOptions {
    std::optional<std::chrono::milliseconds> timeout;
    AbortSignalPtr abort;
};

struct FunctionResponse {
    int status = 0;
    QJsonValue data; // the answer's JSON, or its text when it is not JSON
};

// The one client of the hosted backend: auth, REST tables, remote procedures, server functions.
// Every request carries `apikey` and `Authorization: Bearer <access token | anon key>` and a time limit.
class SupabaseClient {
public:
    explicit SupabaseClient(SupabaseConfig config);

    // Start-up: creates the process-wide client and restores the kept session.
    static QCoro::Task<std::shared_ptr<SupabaseClient>> initialize(SupabaseConfig config);
    static SupabaseClient &instance();
    static bool isInitialized();
    static void setInstance(std::shared_ptr<SupabaseClient> client);

    SupabaseAuth &auth() { return *auth_; }
    RestQuery from(const QString &table) { return RestQuery(this, table); }
    // POST /rest/v1/rpc/<name> with a JSON object of parameters; failures are RestException.
    QCoro::Task<QJsonValue> rpc(QString name, QByteArray params, RequestOptions options = {});
    // POST /functions/v1/<name>; an error status or no answer is FunctionException.
    QCoro::Task<FunctionResponse> invoke(QString name, QByteArray body, RequestOptions options = {});

    QString url() const { return config_.url; }
    QString restUrl() const { return config_.url + QStringLiteral("/rest/v1"); }
    QString anonKey() const { return config_.anonKey; }
    Clock &clock() const { return *config_.clock; }

    // Adds the key, the bearer and the default limit, and sends.
    QCoro::Task<HttpResponse> sendAuthorized(HttpRequest request);
    static RestException restErrorOf(const HttpResponse &response);

private:
    SupabaseConfig config_;
    std::unique_ptr<HttpTransport> transport_;
    std::unique_ptr<SupabaseAuth> auth_;
};

} // namespace orvik
