#pragma once

#include "standin_auth.h"
#include "standin_db.h"
#include "standin_functions.h"
#include "standin_jwt.h"
#include "standin_realtime.h"
#include "standin_rest.h"
#include "standin_rows.h"

#include <QAbstractHttpServer>

#include <memory>

namespace standin {

struct StandinOptions {
    QString dataPath;
    QByteArray jwtSecret; // empty: the one kept in the data file (made at first start)
    int accessTtlSeconds = 3600;
};

// The local stand-in of the hosted backend, in the hosted service's own shape: /auth/v1, /rest/v1
// (tables and rpc), /functions/v1. Every call needs the apikey header and a bearer token.
class StandinServer final : public QAbstractHttpServer {
public:
    explicit StandinServer(const StandinOptions &options);
    ~StandinServer() override;

    // Listens on 127.0.0.1 (port 0: any free port); returns the port, 0 on failure.
    quint16 start(quint16 port);
    QByteArray anonKey() const { return anonKey_; }
    // The demo accounts as printed at start: one line each.
    QStringList seedIfEmpty();

    Response dispatch(const Request &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QByteArray settingOrCreate(const QString &key, const QByteArray &fallback);

    std::unique_ptr<Db> db_;
    std::unique_ptr<RowStore> rows_;
    std::unique_ptr<Jwt> jwt_;
    QByteArray anonKey_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<RestApi> rest_;
    std::unique_ptr<FunctionsApi> functions_;
    std::unique_ptr<StandinRealtime> realtime_;
};

} // namespace standin
