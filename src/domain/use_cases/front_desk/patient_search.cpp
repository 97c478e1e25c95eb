#include "domain/use_cases/front_desk/patient_search.h"

#include "core/text/text_search.h"
#include "core/utils/digits.h"
#include "core/utils/phone.h"

#include <QRegularExpression>

#include <optional>
#include <utility>
#include <vector>

namespace orvik {

namespace {

using Term = PatientQuery::Term;
using ParsedQuery = PatientQuery;

ParsedQuery parseText(const QString &query)
{
    static const QRegularExpression phoneShape(QStringLiteral("^[+0-9\\s\\-().]+$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    ParsedQuery out;
    const QString t = latinDigits(query).trimmed();
    const QString d = digitsOnly(t);
    if (!t.isEmpty() && phoneShape.match(t).hasMatch() && d.size() >= 3)
        out.phone = std::make_pair(d, d.startsWith(QStringLiteral("00")) ? d.mid(2) : phoneKey(t));
    for (const QString &word : t.split(blanks, Qt::SkipEmptyParts)) {
        const QString n = normalizeSearchText(word);
        if (!n.isEmpty())
            out.terms.push_back({n, digitsOnly(word)});
    }
    out.matchesAll = t.isEmpty() || (!out.phone && out.terms.empty());
    return out;
}

// Typing asks the same query of every patient: the last text and its parse are remembered (UI thread).
const ParsedQuery &parsed(const QString &query)
{
    static QString lastText;
    static ParsedQuery lastParse;
    static bool any = false;
    if (!any || lastText != query) {
        lastParse = parseText(query);
        lastText = query;
        any = true;
    }
    return lastParse;
}

QStringList phoneForms(const QString &phone)
{
    const QString digits = digitsOnly(phone);
    if (digits.isEmpty())
        return {};
    const QString key = phoneKey(phone);
    QStringList out{digits, key};
    if (key.startsWith(u'0'))
        out << QStringLiteral("98") + key.mid(1);
    return out;
}

bool anyContains(const QStringList &texts, const QString &part)
{
    for (const QString &t : texts)
        if (t.contains(part))
            return true;
    return false;
}

} // namespace

bool PatientQuery::narrows(const PatientQuery &wider) const
{
    if (wider.matchesAll)
        return true;
    // A phone-shaped query also looks at forms its digits alone do not reach: never narrowed.
    if (matchesAll || phone || wider.phone || terms.size() != wider.terms.size())
        return false;
    for (size_t i = 0; i < terms.size(); ++i) {
        const Term &t = terms[i];
        const Term &w = wider.terms[i];
        if (!t.text.contains(w.text))
            return false;
        // Digits that reach the phones now must have reached them before, as a part of these.
        if (t.digits.size() >= 3 && (w.digits.size() < 3 || !t.digits.contains(w.digits)))
            return false;
    }
    return true;
}

PatientQuery PatientSearch::parse(const QString &query)
{
    return parseText(query);
}

PatientSearchKeys PatientSearch::keysOf(const Patient &patient)
{
    return keysOf(patient.firstName, patient.lastName, patient.preferredName.value_or(QString()),
                  patient.phoneNumber.value_or(QString()), patient.nationalId.value_or(QString()));
}

PatientSearchKeys PatientSearch::keysOf(const QString &firstName, const QString &lastName,
                                        const QString &preferredName, const QString &phoneNumber,
                                        const QString &nationalId)
{
    PatientSearchKeys keys;
    keys.names = {normalizeSearchText(firstName), normalizeSearchText(lastName), normalizeSearchText(preferredName)};
    keys.phones = phoneForms(phoneNumber);
    keys.nationalId = digitsOnly(nationalId);
    return keys;
}

KeyedPatient PatientSearch::keyed(const Patient &patient)
{
    return KeyedPatient{patient, keysOf(patient)};
}

bool PatientSearch::matches(const Patient &patient, const QString &query)
{
    return matches(keysOf(patient), query);
}

bool PatientSearch::matches(const PatientSearchKeys &keys, const QString &query)
{
    const ParsedQuery &q = parsed(query);
    if (q.matchesAll)
        return true;
    if (q.phone) {
        const auto &[d, alternate] = *q.phone;
        if (anyContains(keys.phones, d) || (!alternate.isEmpty() && anyContains(keys.phones, alternate)))
            return true;
        return keys.nationalId.contains(d) || anyContains(keys.names, d);
    }
    for (const Term &term : q.terms) {
        if (anyContains(keys.names, term.text))
            continue;
        if (term.digits.size() >= 3 && (anyContains(keys.phones, term.digits) || keys.nationalId.contains(term.digits)))
            continue;
        return false;
    }
    return true;
}

QList<Patient> PatientSearch::filter(const QList<Patient> &patients, const QString &query)
{
    QList<Patient> out;
    for (const Patient &p : patients)
        if (matches(p, query))
            out << p;
    return out;
}

QList<Patient> PatientSearch::filter(const QList<KeyedPatient> &patients, const QString &query)
{
    QList<Patient> out;
    for (const KeyedPatient &p : patients)
        if (matches(p.keys, query))
            out << p.patient;
    return out;
}

} // namespace orvik
