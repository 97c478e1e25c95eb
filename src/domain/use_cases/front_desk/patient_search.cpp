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

struct Term {
    QString text; // the word through normalizeSearchText
    QString digits; // the word's Latin digits only
};

struct ParsedQuery {
    bool matchesAll = false;
    std::optional<std::pair<QString, QString>> phone; // digits and an alternate form
    std::vector<Term> terms;
};

ParsedQuery parse(const QString &query)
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
        lastParse = parse(query);
        lastText = query;
        any = true;
    }
    return lastParse;
}

QStringList phoneForms(const std::optional<QString> &phone)
{
    const QString digits = digitsOnly(phone.value_or(QString()));
    if (digits.isEmpty())
        return {};
    const QString key = phoneKey(*phone);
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

PatientSearchKeys PatientSearch::keysOf(const Patient &patient)
{
    PatientSearchKeys keys;
    keys.names = {normalizeSearchText(patient.firstName), normalizeSearchText(patient.lastName),
                  normalizeSearchText(patient.preferredName.value_or(QString()))};
    keys.phones = phoneForms(patient.phoneNumber);
    keys.nationalId = digitsOnly(patient.nationalId.value_or(QString()));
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
