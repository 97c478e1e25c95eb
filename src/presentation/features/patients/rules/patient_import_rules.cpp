#include "presentation/features/patients/rules/patient_import_rules.h"

#include "core/utils/digits.h"
#include "domain/use_cases/front_desk/patient_dedup.h"
#include "l10n/areas/patients_texts.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <set>

namespace orvik {

namespace {

QString nameKey(const DedupKeys &keys)
{
    if (keys.firstName.isEmpty() || keys.lastName.isEmpty())
        return QString();
    return keys.firstName + QChar(0x1F) + keys.lastName;
}

std::optional<QString> presentOrNone(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

const QList<PatientImportField> &patientImportFieldsInOrder()
{
    using F = PatientImportField;
    static const QList<F> fields{F::firstName,  F::lastName,      F::dateOfBirth,    F::sex,
                                 F::phone,      F::email,         F::nationalId,     F::preferredName,
                                 F::referralSource, F::emergencyPhone, F::notes};
    return fields;
}

QString patientImportFieldLabel(const PatientsTexts &texts, PatientImportField field)
{
    using F = PatientImportField;
    switch (field) {
    case F::firstName: return texts.patientImportFieldFirstName();
    case F::lastName: return texts.patientImportFieldLastName();
    case F::dateOfBirth: return texts.patientImportFieldDateOfBirth();
    case F::sex: return texts.patientImportFieldSex();
    case F::phone: return texts.patientImportFieldPhone();
    case F::email: return texts.patientImportFieldEmail();
    case F::nationalId: return texts.patientImportFieldNationalId();
    case F::preferredName: return texts.patientImportFieldPreferredName();
    case F::referralSource: return texts.patientImportFieldReferralSource();
    case F::emergencyPhone: return texts.patientImportFieldEmergencyPhone();
    case F::notes: return texts.patientImportFieldNotes();
    }
    return QString();
}

QString patientImportColumnLabel(const QStringList &headers, int column)
{
    const QString header = column >= 0 && column < headers.size() ? headers.at(column).trimmed() : QString();
    return header.isEmpty() ? QStringLiteral("#%1").arg(column + 1) : header;
}

std::optional<QString> decodeImportFile(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QList<Patient> patientImportCandidates(const QList<Patient> &stored, const PatientImportMapping &mapping,
                                       const QList<QStringList> &rows)
{
    using F = PatientImportField;
    QHash<QString, QList<int>> byNumber;
    QHash<QString, QList<int>> byPhone;
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < stored.size(); ++i) {
        const DedupKeys keys = PatientDedup::keysOf(stored.at(i));
        if (!keys.identifyingId.isEmpty())
            byNumber[keys.identifyingId] << i;
        if (!keys.phoneKey.isEmpty())
            byPhone[keys.phoneKey] << i;
        if (const QString name = nameKey(keys); !name.isEmpty())
            byName[name] << i;
    }
    std::set<int> wanted;
    const auto take = [&wanted](const QHash<QString, QList<int>> &index, const QString &key) {
        if (key.isEmpty())
            return;
        const auto it = index.constFind(key);
        if (it != index.cend())
            wanted.insert(it->cbegin(), it->cend());
    };
    for (const QStringList &row : rows) {
        const auto cell = [&](F field) {
            const int col = mapping.value(field, -1);
            return col >= 0 && col < row.size() ? row.at(col).trimmed() : QString();
        };
        // the candidate as the plan builds it for its duplicate test
        DedupCandidate candidate;
        candidate.firstName = cell(F::firstName);
        candidate.lastName = cell(F::lastName);
        candidate.email = presentOrNone(cell(F::email));
        candidate.nationalId = presentOrNone(cell(F::nationalId));
        candidate.phone = presentOrNone(latinDigits(cell(F::phone)).trimmed());
        const DedupKeys keys = PatientDedup::keysOf(candidate);
        take(byNumber, keys.identifyingId);
        take(byPhone, keys.phoneKey);
        take(byName, nameKey(keys));
    }
    QList<Patient> out;
    out.reserve(static_cast<qsizetype>(wanted.size()));
    for (const int i : wanted)
        out << stored.at(i);
    return out;
}

} // namespace orvik
