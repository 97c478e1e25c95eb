#include "core/errors/database_errors.h"

#include <QStringList>

namespace orvik {

bool looksLikeKeychainError(const QString &errorText)
{
    static const QStringList needles = {
        QStringLiteral("keychain"),       QStringLiteral("keystore"),      QStringLiteral("secure storage"),
        QStringLiteral("secure_storage"), QStringLiteral("securestorage"), QStringLiteral("-34018"),
        QStringLiteral("-25300"),         QStringLiteral("errsec"),
    };
    const QString lower = errorText.toLower();
    for (const auto &n : needles)
        if (lower.contains(n))
            return true;
    return false;
}

} // namespace orvik
