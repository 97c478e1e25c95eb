#include "domain/use_cases/front_desk/patient_dedup.h"

#include "core/text/text_search.h"
#include "core/utils/digits.h"
#include "core/utils/phone.h"

namespace orvik {

namespace {

// A national id counts only with 8 digits or more, not all the same (00000000 is a placeholder).
QString identifyingId(const std::optional<QString> &nationalId)
{
    const QString d = digitsOnly(nationalId.value_or(QString()));
    if (d.size() < 8)
        return {};
    for (const QChar c : d)
        if (c != d.front())
            return d;
    return {};
}

QString mailKey(const std::optional<QString> &email)
{
    return email.value_or(QString()).trimmed().toLower();
}

bool sameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    return a && b && a->isValid() && b->isValid() && a->date() == b->date();
}

} // namespace

bool PatientDedup::isLikelyMatch(const Patient &existing, const DedupCandidate &candidate)
{
    const QString id = identifyingId(candidate.nationalId);
    if (!id.isEmpty() && id == identifyingId(existing.nationalId))
        return true;

    const QString first = normalizeSearchText(candidate.firstName);
    const QString phone = phoneKey(candidate.phone.value_or(QString()));
    if (phone.size() >= 7 && phone == phoneKey(existing.phoneNumber.value_or(QString()))) {
        if (!candidate.householdIds.contains(existing.id))
            return true;
        if (!first.isEmpty() && first == normalizeSearchText(existing.firstName))
            return true;
    }

    if (first.isEmpty())
        return false;
    if (first != normalizeSearchText(existing.firstName)
        || normalizeSearchText(candidate.lastName) != normalizeSearchText(existing.lastName))
        return false;
    const QString mail = mailKey(candidate.email);
    if (!mail.isEmpty() && mail == mailKey(existing.email))
        return true;
    return sameDay(candidate.dateOfBirth, existing.dateOfBirth);
}

QList<Patient> PatientDedup::matches(const QList<Patient> &patients, const DedupCandidate &candidate)
{
    QList<Patient> out;
    for (const Patient &p : patients)
        if (isLikelyMatch(p, candidate))
            out << p;
    return out;
}

} // namespace orvik
