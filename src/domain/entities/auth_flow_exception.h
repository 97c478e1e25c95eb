#pragma once

#include "core/errors/app_exception.h"

#include <QString>

#include <optional>

namespace orvik {

enum class AuthFlowErrorKind { emailAlreadyRegistered, connectionFailed };

// A failure of the sign-in and sign-up flows.
class AuthFlowException : public AppException {
public:
    explicit AuthFlowException(AuthFlowErrorKind kind, std::optional<QString> host = std::nullopt);

    AuthFlowErrorKind kind() const { return kind_; }
    const std::optional<QString> &host() const { return host_; }

    // The host a network error text names ("host lookup: 'x'", else after "address = "), if any.
    static std::optional<QString> hostFromNetworkError(const QString &message);

private:
    static QString messageFor(AuthFlowErrorKind kind, const std::optional<QString> &host);

    AuthFlowErrorKind kind_;
    std::optional<QString> host_;
};

} // namespace orvik
