#pragma once

#include <QString>

#include <optional>

namespace orvik {

// The signed-in user as the sign-in flows return it.
struct User {
    QString id;
    std::optional<QString> displayName; // from the profile, else the account's metadata
    bool mustChangePassword = false;
};

} // namespace orvik
