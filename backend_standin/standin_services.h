#pragma once

#include "standin_auth.h"
#include "standin_db.h"
#include "standin_http.h"
#include "standin_rows.h"

#include <memory>
#include <optional>

namespace standin {

class StorageService;
class MessagingService;
class AiProxyService;
class ClaimsService;

// The stand-in's object storage, messaging, AI proxy and insurer functions. handle() answers the requests it
// owns ("/storage/v1/*" and its server functions) and leaves every other request to the server.
class ServiceFunctions {
public:
    ServiceFunctions(Db &db, RowStore &rows, AuthService &auth, QByteArray anonKey);
    ~ServiceFunctions();

    // The one instance serving this server's data (made at first use).
    static ServiceFunctions &of(Db &db, RowStore &rows, AuthService &auth, const QByteArray &anonKey);

    std::optional<Response> handle(const Request &request);

private:
    std::optional<Caller> memberCaller(const Request &request, Response *refusal);

    Db &db_;
    RowStore &rows_;
    AuthService &auth_;
    QByteArray anonKey_;
    std::unique_ptr<StorageService> storage_;
    std::unique_ptr<MessagingService> messaging_;
    std::unique_ptr<AiProxyService> ai_;
    std::unique_ptr<ClaimsService> claims_;
};

// The first clinic the caller is an active member of; empty when none.
QString callerClinic(RowStore &rows, const Caller &caller);

} // namespace standin
