#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace standin {

struct Request {
    QByteArray method; // "GET", "POST", ...
    QString path;
    QList<QPair<QString, QString>> query; // in the order sent, percent-decoded
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
    QString remote;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    std::optional<QString> param(const QString &name) const
    {
        for (const auto &[k, v] : query)
            if (k == name)
                return v;
        return std::nullopt;
    }
    QJsonObject jsonObject() const { return QJsonDocument::fromJson(body).object(); }
};

struct Response {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// The authenticated party of a request: the anon key, or a signed-in user.
struct Caller {
    bool anon = true;
    QString userId;
    QString email;
    QString sessionId;
};

inline Response jsonResponse(int status, const QJsonValue &value)
{
    Response r;
    r.status = status;
    if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (!value.isUndefined())
        r.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return r;
}

// The REST layer's error body.
inline Response restError(int status, const QString &code, const QString &message, const QString &details = {},
                          const QString &hint = {})
{
    return jsonResponse(status,
                        QJsonObject{{QStringLiteral("code"), code},
                                    {QStringLiteral("message"), message},
                                    {QStringLiteral("details"), details.isEmpty() ? QJsonValue() : details},
                                    {QStringLiteral("hint"), hint.isEmpty() ? QJsonValue() : hint}});
}

// A server function's refusal.
inline Response functionError(int status, const QString &code)
{
    return jsonResponse(status, QJsonObject{{QStringLiteral("error"), code}});
}

inline Response authError(int status, const QString &errorCode, const QString &message)
{
    return jsonResponse(status,
                        QJsonObject{{QStringLiteral("code"), status},
                                    {QStringLiteral("error_code"), errorCode},
                                    {QStringLiteral("msg"), message}});
}

// Timestamps as the server writes them: UTC, milliseconds, "Z".
inline QString isoNow(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

} // namespace standin
