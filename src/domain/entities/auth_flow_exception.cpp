#include "domain/entities/auth_flow_exception.h"

#include <QRegularExpression>

namespace orvik {

AuthFlowException::AuthFlowException(AuthFlowErrorKind kind, std::optional<QString> host)
    : AppException(messageFor(kind, host)), kind_(kind), host_(std::move(host))
{
}

QString AuthFlowException::messageFor(AuthFlowErrorKind kind, const std::optional<QString> &host)
{
    if (kind == AuthFlowErrorKind::emailAlreadyRegistered)
        return QStringLiteral("This email already has an account.");
    return QStringLiteral("Could not connect to ") + host.value_or(QStringLiteral("the server")) + QLatin1Char('.');
}

std::optional<QString> AuthFlowException::hostFromNetworkError(const QString &message)
{
    static const QRegularExpression lookup(QStringLiteral("host lookup: '([^']+)'"));
    static const QRegularExpression address(QStringLiteral("address = ([A-Za-z0-9.\\-]+)"));
    if (const auto m = lookup.match(message); m.hasMatch())
        return m.captured(1);
    if (const auto m = address.match(message); m.hasMatch())
        return m.captured(1);
    return std::nullopt;
}

} // namespace orvik
