#include "domain/entities/rx_status.h"

namespace orvik {

QString RxStatus::normalize(const QString &text)
{
    return text.trimmed().toLower() == signedStatus ? signedStatus : draft;
}

QString RxStatus::normalizeLegacy(const std::optional<QString> &text)
{
    return text ? normalize(*text) : signedStatus;
}

} // namespace orvik
