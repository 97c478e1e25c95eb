#include "domain/entities/consent.h"

#include "domain/entities/status_words.h"

namespace orvik {

bool Consent::isSigned() const
{
    return status == ConsentStatusWord::signedStatus;
}

std::optional<QString> Consent::customTitle() const
{
    const QString t = title.trimmed();
    if (t.isEmpty() || t == ConsentTemplates::titleFor(type, false) || t == ConsentTemplates::titleFor(type, true))
        return std::nullopt;
    return t;
}

} // namespace orvik
