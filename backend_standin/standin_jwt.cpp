#include "standin_jwt.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace standin {

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray Jwt::sign(const QJsonObject &claims) const
{
    const QByteArray header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray input = header + '.' + payload;
    return input + '.' + base64Url(QMessageAuthenticationCode::hash(input, secret_, QCryptographicHash::Sha256));
}

std::optional<QJsonObject> Jwt::verify(const QByteArray &token) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray input = parts[0] + '.' + parts[1];
    const QByteArray expected = base64Url(QMessageAuthenticationCode::hash(input, secret_, QCryptographicHash::Sha256));
    // constant-time comparison of the signatures
    if (expected.size() != parts[2].size())
        return std::nullopt;
    unsigned char diff = 0;
    for (int i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ parts[2][i]);
    if (diff != 0)
        return std::nullopt;
    const auto header = QJsonDocument::fromJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding));
    if (header.object().value(QStringLiteral("alg")).toString() != QStringLiteral("HS256"))
        return std::nullopt;
    const auto doc = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

QByteArray randomToken(int bytes)
{
    QByteArray out(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return base64Url(out);
}

QString randomDigits(int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return out;
}

QByteArray passwordHash(const QString &password, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 10000, 32).toHex();
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace standin
