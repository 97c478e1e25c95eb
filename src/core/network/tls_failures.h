#pragma once

#include "core/errors/app_exception.h"

#include <QAbstractSocket>
#include <QList>
#include <QSslError>

namespace orvik {

// A TCP connection could not be opened (refused, unreachable, host not found). Its text starts with
// "SocketException" so that the error classifiers read it as offline.
class SocketConnectFailure : public AppException {
public:
    SocketConnectFailure(QAbstractSocket::SocketError error, const QString &message)
        : AppException(QStringLiteral("SocketException: ") + message), error_(error)
    {
    }
    QAbstractSocket::SocketError error() const { return error_; }

private:
    QAbstractSocket::SocketError error_;
};

// A TLS handshake failed. osMessage is the TLS library's own text; errors are its certificate findings.
class TlsHandshakeFailure : public AppException {
public:
    TlsHandshakeFailure(const QString &message, QString osMessage, QList<QSslError> errors)
        : AppException(QStringLiteral("HandshakeException: ") + message), osMessage_(std::move(osMessage)),
          errors_(std::move(errors))
    {
    }
    const QString &osMessage() const { return osMessage_; }
    const QList<QSslError> &sslErrors() const { return errors_; }

private:
    QString osMessage_;
    QList<QSslError> errors_;
};

// A connection attempt its caller cancelled.
class ConnectionCancelled : public AppException {
public:
    ConnectionCancelled() : AppException(QStringLiteral("SocketException: connection cancelled")) { }
};

// Whether a handshake failed on the peer's certificate (untrusted, expired, unknown issuer, wrong host name)
// rather than on anything else (protocol version, a peer that speaks no TLS).
bool isCertificateFailure(const TlsHandshakeFailure &failure);

} // namespace orvik
