#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace standin {

// HS256 tokens signed with the stand-in's own key (from its argument or its data file).
class Jwt {
public:
    explicit Jwt(QByteArray secret) : secret_(std::move(secret)) { }
    QByteArray sign(const QJsonObject &claims) const;
    // The claims of a well-signed token; absent for a bad signature or shape. Expiry is the caller's.
    std::optional<QJsonObject> verify(const QByteArray &token) const;

private:
    QByteArray secret_;
};

QByteArray base64Url(const QByteArray &bytes);
QByteArray randomToken(int bytes);
QString randomDigits(int count);
// PBKDF2-SHA256 of a password with its salt, hex.
QByteArray passwordHash(const QString &password, const QByteArray &salt);
QByteArray sha256Hex(const QByteArray &bytes);

} // namespace standin
