#include "presentation/features/patients/rules/patient_list_rules.h"

#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "l10n/areas/patients_texts.h"

namespace orvik {

PatientStatusLook patientStatusLook(PatientDisplayStatus status)
{
    using C = RudodazaColors;
    using T = PatientsTexts;
    switch (status) {
    case PatientDisplayStatus::active: return {&T::patientStatusActive, "check_circle", &C::brandDeep};
    case PatientDisplayStatus::newPatient: return {&T::patientStatusNew, "person_add", &C::brand};
    case PatientDisplayStatus::recallDue: return {&T::patientStatusRecallDue, "event_repeat", &C::accentDeep};
    case PatientDisplayStatus::inTreatment: return {&T::patientStatusInTreatment, "medical_services", &C::ink};
    case PatientDisplayStatus::inactive: return {&T::patientStatusInactive, "hourglass_empty", &C::inkSoft};
    case PatientDisplayStatus::archived: return {&T::patientStatusArchived, "inbox", &C::inkFaint};
    case PatientDisplayStatus::nonPatient:
        return {&T::patientStatusNonPatient, "account_balance_wallet", &C::inkMuted};
    }
    return {&T::patientStatusActive, "check_circle", &C::brandDeep};
}

const std::array<PatientSegment, 7> &patientSegmentsInOrder()
{
    static const std::array<PatientSegment, 7> order{PatientSegment::all,      PatientSegment::active,
                                                     PatientSegment::recallDue, PatientSegment::inTreatment,
                                                     PatientSegment::inactive, PatientSegment::archived,
                                                     PatientSegment::leads};
    return order;
}

QString patientSegmentLabel(const PatientsTexts &texts, PatientSegment segment)
{
    switch (segment) {
    case PatientSegment::all: return texts.patientSegmentAll();
    case PatientSegment::active: return texts.patientStatusActive();
    case PatientSegment::recallDue: return texts.patientStatusRecallDue();
    case PatientSegment::inTreatment: return texts.patientStatusInTreatment();
    case PatientSegment::inactive: return texts.patientStatusInactive();
    case PatientSegment::archived: return texts.patientStatusArchived();
    case PatientSegment::leads: return texts.patientSegmentLeads();
    }
    return texts.patientSegmentAll();
}

QString patientSegmentChipText(const PatientsTexts &texts, PatientSegment segment, std::optional<int> count)
{
    const QString label = patientSegmentLabel(texts, segment);
    if (!count || *count <= 0)
        return label;
    return texts.patientSegmentCounted(label, localDigits(QString::number(*count), isPersian(texts)));
}

PatientListEmpty patientListEmpty(const QString &query, int archivedMatches, PatientSegment segment,
                                  const std::optional<QString> &tagFilter)
{
    const bool searching = !query.trimmed().isEmpty();
    if (searching && archivedMatches > 0)
        return PatientListEmpty::archivedMatches;
    if (searching)
        return PatientListEmpty::noMatch;
    if (segment != PatientSegment::all || tagFilter)
        return PatientListEmpty::filtered;
    return PatientListEmpty::noPatients;
}

QString patientInitial(const Patient &patient)
{
    const QString first = patient.firstName.trimmed();
    if (first.isEmpty())
        return QStringLiteral("?");
    // a letter outside the basic plane is two code units
    const int length = first.at(0).isHighSurrogate() && first.size() > 1 ? 2 : 1;
    return first.left(length).toUpper();
}

QString patientLeadNotes(const WaitlistEntry &lead, bool persian)
{
    QStringList parts;
    for (const QString &part : {lead.reason, lead.contactName, lead.contactInfo}) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty() && !parts.contains(trimmed))
            parts << trimmed;
    }
    return joinParts(parts, persian);
}

QString patientLeadTitle(const WaitlistEntry &lead)
{
    return lead.contactName.trimmed().isEmpty() ? lead.reason : lead.contactName;
}

} // namespace orvik
