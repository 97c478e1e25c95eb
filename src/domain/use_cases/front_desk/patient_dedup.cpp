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

std::optional<QDate> dayOf(const std::optional<QDateTime> &at)
{
    if (!at || !at->isValid())
        return std::nullopt;
    return at->date();
}

DedupKeys keysFrom(const QString &id, const QString &first, const QString &last, const std::optional<QString> &email,
                   const std::optional<QDateTime> &born, const std::optional<QString> &nationalId,
                   const std::optional<QString> &phone)
{
    return DedupKeys{id,
                     identifyingId(nationalId),
                     phoneKey(phone.value_or(QString())),
                     normalizeSearchText(first),
                     normalizeSearchText(last),
                     mailKey(email),
                     dayOf(born)};
}

} // namespace

DedupKeys PatientDedup::keysOf(const Patient &p)
{
    return keysFrom(p.id, p.firstName, p.lastName, p.email, p.dateOfBirth, p.nationalId, p.phoneNumber);
}

DedupKeys PatientDedup::keysOf(const DedupCandidate &c)
{
    return keysFrom(QString(), c.firstName, c.lastName, c.email, c.dateOfBirth, c.nationalId, c.phone);
}

bool PatientDedup::isLikelyMatch(const DedupKeys &existing, const DedupKeys &candidate,
                                 const QSet<QString> &householdIds)
{
    if (!candidate.identifyingId.isEmpty() && candidate.identifyingId == existing.identifyingId)
        return true;

    if (candidate.phoneKey.size() >= 7 && candidate.phoneKey == existing.phoneKey) {
        if (!householdIds.contains(existing.id))
            return true;
        if (!candidate.firstName.isEmpty() && candidate.firstName == existing.firstName)
            return true;
    }

    if (candidate.firstName.isEmpty())
        return false;
    if (candidate.firstName != existing.firstName || candidate.lastName != existing.lastName)
        return false;
    if (!candidate.email.isEmpty() && candidate.email == existing.email)
        return true;
    return candidate.born && existing.born && *candidate.born == *existing.born;
}

bool PatientDedup::isLikelyMatch(const Patient &existing, const DedupCandidate &candidate)
{
    return isLikelyMatch(keysOf(existing), keysOf(candidate), candidate.householdIds);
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
