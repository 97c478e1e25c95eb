#include "domain/entities/claim_submission.h"

namespace orvik {

QString TaminSubmissionStatus::normalize(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == accepted || s == rejected || s == paid)
        return s;
    return pending;
}

} // namespace orvik
