#include "standin_storage.h"

#include "standin_jwt.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>

namespace standin {

namespace {

const QString kUploadPrefix = QStringLiteral("/storage/v1/upload/");
const QString kObjectPrefix = QStringLiteral("/storage/v1/object/");

bool isSafeObjectName(const QString &name)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
    return safe.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

} // namespace

StorageService::StorageService(Db &db) : db_(db)
{
    db_.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS storage_objects(name TEXT PRIMARY KEY, clinic_id TEXT NOT NULL, "
                       "content_type TEXT NOT NULL, data TEXT, size INTEGER NOT NULL DEFAULT 0)"));
    const QVariant stored =
        db_.scalar(QStringLiteral("SELECT value FROM standin_settings WHERE key = 'storage_signing_key'"));
    if (stored.isValid() && !stored.isNull()) {
        key_ = stored.toString().toUtf8();
    } else {
        key_ = randomToken(32);
        db_.exec(QStringLiteral("INSERT INTO standin_settings(key, value) VALUES('storage_signing_key', ?)"),
                 {QString::fromUtf8(key_)});
    }
}

QString StorageService::baseUrlOf(const Request &request)
{
    return QStringLiteral("http://") + QString::fromUtf8(request.header("host"));
}

QString StorageService::sign(const QString &method, const QString &name, qint64 expiresMs, const QString &contentType) const
{
    const QByteArray message = (method + QLatin1Char('\n') + name + QLatin1Char('\n') + QString::number(expiresMs)
                                + QLatin1Char('\n') + contentType)
                                   .toUtf8();
    return QString::fromLatin1(QMessageAuthenticationCode::hash(message, key_, QCryptographicHash::Sha256).toHex());
}

bool StorageService::signatureHolds(const Request &request, const QString &method, const QString &name,
                                    const QString &contentType) const
{
    bool ok = false;
    const qint64 expires = request.param(QStringLiteral("expires")).value_or(QString()).toLongLong(&ok);
    if (!ok || expires <= QDateTime::currentMSecsSinceEpoch())
        return false;
    const QByteArray given = request.param(QStringLiteral("sig")).value_or(QString()).toLatin1();
    const QByteArray expected = sign(method, name, expires, contentType).toLatin1();
    // constant-time comparison
    if (given.size() != expected.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return diff == 0;
}

Response StorageService::uploadUrl(const Request &request, const QString &clinicId)
{
    const QJsonObject body = request.jsonObject();
    const QString name = body.value(QStringLiteral("filename")).toString();
    const QString contentType = body.value(QStringLiteral("contentType")).toString();
    if (!isSafeObjectName(name) || contentType.isEmpty() || contentType.size() > 100)
        return functionError(400, QStringLiteral("bad_request"));
    if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM storage_objects WHERE name = ?"), {name}).toInt() > 0)
        return functionError(409, QStringLiteral("object_exists"));
    const qint64 expires = QDateTime::currentMSecsSinceEpoch() + kSignedUrlLifetimeMs;
    QUrl upload(baseUrlOf(request) + kUploadPrefix + name);
    upload.setQuery(QStringLiteral("expires=%1&ct=%2&sig=%3")
                        .arg(expires)
                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(contentType)),
                             sign(QStringLiteral("PUT"), name, expires, contentType)));
    // the object is reserved for this clinic until it arrives
    db_.exec(QStringLiteral("INSERT INTO storage_objects(name, clinic_id, content_type, data) VALUES(?, ?, ?, NULL)"),
             {name, clinicId, contentType});
    return jsonResponse(200,
                        QJsonObject{{QStringLiteral("uploadUrl"), upload.toString(QUrl::FullyEncoded)},
                                    {QStringLiteral("publicUrl"), baseUrlOf(request) + kObjectPrefix + name}});
}

Response StorageService::downloadUrl(const Request &request, const QString &clinicId)
{
    const QString url = request.jsonObject().value(QStringLiteral("url")).toString();
    const qsizetype at = url.indexOf(kObjectPrefix);
    const QString name = at < 0 ? QString() : QUrl(url).path().mid(kObjectPrefix.size());
    if (name.isEmpty() || !isSafeObjectName(name))
        return functionError(400, QStringLiteral("bad_url"));
    const auto rows =
        db_.query(QStringLiteral("SELECT clinic_id FROM storage_objects WHERE name = ? AND data IS NOT NULL"), {name});
    if (rows.empty() || rows.front().value(QStringLiteral("clinic_id")).toString() != clinicId)
        return functionError(404, QStringLiteral("not_found"));
    const qint64 expires = QDateTime::currentMSecsSinceEpoch() + kSignedUrlLifetimeMs;
    QUrl signedUrl(baseUrlOf(request) + kObjectPrefix + name);
    signedUrl.setQuery(
        QStringLiteral("expires=%1&sig=%2").arg(expires).arg(sign(QStringLiteral("GET"), name, expires, QString())));
    return jsonResponse(200, QJsonObject{{QStringLiteral("url"), signedUrl.toString(QUrl::FullyEncoded)}});
}

Response StorageService::object(const Request &request)
{
    if (request.method == "PUT" && request.path.startsWith(kUploadPrefix)) {
        const QString name = request.path.mid(kUploadPrefix.size());
        const QString contentType = request.param(QStringLiteral("ct")).value_or(QString());
        if (!isSafeObjectName(name) || !signatureHolds(request, QStringLiteral("PUT"), name, contentType))
            return functionError(403, QStringLiteral("signature_invalid"));
        if (QString::fromUtf8(request.header("content-type")) != contentType)
            return functionError(403, QStringLiteral("content_type_mismatch"));
        db_.exec(QStringLiteral("UPDATE storage_objects SET data = ?, size = ? WHERE name = ?"),
                 {QString::fromLatin1(request.body.toBase64()), request.body.size(), name});
        if (db_.changes() == 0)
            return functionError(403, QStringLiteral("signature_invalid"));
        return jsonResponse(200, QJsonObject{{QStringLiteral("ok"), true}});
    }
    if (request.method == "GET" && request.path.startsWith(kObjectPrefix)) {
        const QString name = request.path.mid(kObjectPrefix.size());
        if (!isSafeObjectName(name) || !signatureHolds(request, QStringLiteral("GET"), name, QString()))
            return functionError(403, QStringLiteral("signature_invalid"));
        const auto rows = db_.query(
            QStringLiteral("SELECT content_type, data FROM storage_objects WHERE name = ? AND data IS NOT NULL"), {name});
        if (rows.empty())
            return functionError(404, QStringLiteral("not_found"));
        Response r;
        r.status = 200;
        r.body = QByteArray::fromBase64(rows.front().value(QStringLiteral("data")).toString().toLatin1());
        r.headers.append({QByteArray("X-Object-Content-Type"),
                          rows.front().value(QStringLiteral("content_type")).toString().toUtf8()});
        return r;
    }
    return functionError(405, QStringLiteral("method_not_allowed"));
}

} // namespace standin
