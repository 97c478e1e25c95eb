#include "domain/ai/consult_prompts.h"

#include "domain/ai/consult_texts.h"

namespace orvik {

namespace {

bool given(const std::optional<QString> &v)
{
    return v && !v->isEmpty();
}

bool notBlank(const std::optional<QString> &v)
{
    return v && !v->trimmed().isEmpty();
}

} // namespace

QString buildEtiologyPrompt(const EtiologyPromptInput &in, ToothNumberingSystem numbering)
{
    using namespace consult_labels;
    QString out;
    // values go in as written: an etiology line of spaces is still sent
    auto line = [&out](const QString &label, const std::optional<QString> &value) {
        if (given(value))
            out += label + QStringLiteral(": ") + *value + QLatin1Char('\n');
    };
    out += kChiefComplaint + QStringLiteral(": ") + in.chiefComplaint + QLatin1Char('\n');
    line(kAge, in.age);
    line(kSex, in.sex);
    line(kOnset, in.onset);
    line(kDuration, in.duration);
    line(kSeverity, in.severity);
    line(kCharacter, in.character);
    line(kExistingWork, in.existingWork);
    line(kActiveFindings, in.activeFindings);
    line(kChartComplaintDiffers, in.chartComplaint);
    line(kPlannedTreatment, in.plannedTreatment);
    if (notBlank(in.existingWork) || notBlank(in.activeFindings) || notBlank(in.plannedTreatment))
        out += consultToothSystemLineFa(numbering) + QLatin1Char('\n');
    line(kMedicalHistory, in.medicalHistory);
    line(kMedications, in.medications);
    line(kAllergies, in.allergies);
    line(kSupplementaryNotes, in.notes);
    out += QLatin1Char('\n') + etiologyInstructionFa() + QLatin1Char('\n');
    return out;
}

QString buildPathologyPrompt(const PathologyPromptInput &in, ToothNumberingSystem numbering)
{
    using namespace consult_labels;
    QStringList lines;
    auto line = [&lines](const QString &label, const std::optional<QString> &value) {
        if (notBlank(value))
            lines.append(label + QStringLiteral(": ") + value->trimmed());
    };
    line(kReasonForStudy, in.reasonForStudy);
    line(kAge, in.age);
    line(kSex, in.sex);
    line(kMedicalHistory, in.medicalHistory);
    line(kMedications, in.medications);
    line(kAllergies, in.allergies);
    line(kExistingWork, in.existingWork);
    line(kActiveFindings, in.activeFindings);
    line(kChartChiefComplaint, in.chartComplaint);
    line(kPlannedTreatment, in.plannedTreatment);
    if (notBlank(in.existingWork) || notBlank(in.activeFindings) || notBlank(in.plannedTreatment))
        lines.append(consultToothSystemLineFa(numbering));
    line(kClinicalNote, in.clinicalNote);
    if (in.imageLabels)
        for (int i = 0; i < in.imageLabels->size(); ++i)
            lines.append(kImageWord + QString::number(i + 1) + QStringLiteral(" [") + in.imageLabels->at(i) + kAttached);
    lines.append(QString());
    lines.append(pathologyInstructionFa());
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvik
