#pragma once

#include "standin_db.h"
#include "standin_http.h"

namespace standin {

// Object storage that accepts and serves objects only through URLs it signed (HMAC, with an expiry).
class StorageService {
public:
    static constexpr qint64 kSignedUrlLifetimeMs = 600 * 1000;

    explicit StorageService(Db &db);

    Response uploadUrl(const Request &request, const QString &clinicId);
    Response downloadUrl(const Request &request, const QString &clinicId);
    // PUT /storage/v1/upload/<name> and GET /storage/v1/object/<name>: no API key, the signature is the right.
    Response object(const Request &request);

private:
    QString sign(const QString &method, const QString &name, qint64 expiresMs, const QString &contentType) const;
    bool signatureHolds(const Request &request, const QString &method, const QString &name,
                        const QString &contentType) const;
    static QString baseUrlOf(const Request &request);

    Db &db_;
    QByteArray key_;
};

} // namespace standin
