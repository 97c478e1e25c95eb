#pragma once

#include "core/dental/tooth_numbering.h"

#include <QString>

namespace orvik {

// The two system instructions of a consult: 14 lines joined by line feeds, no trailing line feed.
const QString &pathologyInstructionFa();
const QString &etiologyInstructionFa();

// The consult prompt's line on the clinic's tooth numbering.
QString consultToothSystemLineFa(ToothNumberingSystem system);
// The English line that tells a drafting model the clinic's tooth numbering.
QString toothSystemPromptLine(ToothNumberingSystem system);

// The labels of the consult prompts' case lines.
namespace consult_labels {
extern const QString kChiefComplaint;
extern const QString kAge;
extern const QString kSex;
extern const QString kOnset;
extern const QString kDuration;
extern const QString kSeverity;
extern const QString kCharacter;
extern const QString kExistingWork;
extern const QString kActiveFindings;
extern const QString kChartComplaintDiffers;
extern const QString kPlannedTreatment;
extern const QString kMedicalHistory;
extern const QString kMedications;
extern const QString kAllergies;
extern const QString kSupplementaryNotes;
extern const QString kReasonForStudy;
extern const QString kChartChiefComplaint;
extern const QString kClinicalNote;
extern const QString kImageWord;
extern const QString kAttached;
} // namespace consult_labels

} // namespace orvik
