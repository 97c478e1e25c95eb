#pragma once

#include "core/theme/rudodaza_colors.h"
#include "data/analytics/operations_service.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/front_desk/patient_segment.h"

#include <QString>

#include <array>
#include <optional>

namespace orvik {

class PatientsTexts;

// The look of a display status: its label, its glyph and the colour role it is drawn in.
struct PatientStatusLook {
    QString (PatientsTexts::*label)() const;
    const char *glyph;
    QColor RudodazaColors::*ink;
};
PatientStatusLook patientStatusLook(PatientDisplayStatus status);

// The seven segments, in the order the list counts and offers them.
const std::array<PatientSegment, 7> &patientSegmentsInOrder();
QString patientSegmentLabel(const PatientsTexts &texts, PatientSegment segment);
// The chip's text: the label, and " (count)" when a count above 0 is known, its digits in the language.
QString patientSegmentChipText(const PatientsTexts &texts, PatientSegment segment, std::optional<int> count);

// Which empty state an empty patient list shows, first that applies.
enum class PatientListEmpty {
    archivedMatches, // searching, and archived patients would match
    noMatch, // searching
    filtered, // a segment other than all, or a tag filter
    noPatients,
};
PatientListEmpty patientListEmpty(const QString &query, int archivedMatches, PatientSegment segment,
                                  const std::optional<QString> &tagFilter);

// The round initial of a row: the first name's first letter in upper case, "?" without one.
QString patientInitial(const Patient &patient);
// The notes an appointment for a lead starts with: reason, contact name and contact, each once, in order.
QString patientLeadNotes(const WaitlistEntry &lead, bool persian);
// The lead's title: the contact name, or the reason without one.
QString patientLeadTitle(const WaitlistEntry &lead);

} // namespace orvik
