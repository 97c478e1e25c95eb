#pragma once

#include "core/dental/tooth_numbering.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// What an etiology consult sends about the case; empty texts count as not given.
struct EtiologyPromptInput {
    QString chiefComplaint;
    std::optional<QString> age;
    std::optional<QString> sex;
    std::optional<QString> onset;
    std::optional<QString> duration;
    std::optional<QString> severity;
    std::optional<QString> character;
    std::optional<QString> existingWork;
    std::optional<QString> activeFindings;
    std::optional<QString> chartComplaint;
    std::optional<QString> plannedTreatment;
    std::optional<QString> medicalHistory;
    std::optional<QString> medications;
    std::optional<QString> allergies;
    std::optional<QString> notes;
};

// What a pathology consult sends about the case.
struct PathologyPromptInput {
    std::optional<QString> reasonForStudy;
    std::optional<QString> age;
    std::optional<QString> sex;
    std::optional<QString> medicalHistory;
    std::optional<QString> medications;
    std::optional<QString> allergies;
    std::optional<QString> existingWork;
    std::optional<QString> activeFindings;
    std::optional<QString> chartComplaint;
    std::optional<QString> plannedTreatment;
    std::optional<QString> clinicalNote;
    std::optional<QStringList> imageLabels;
};

// The single Persian prompt of a consult: labelled case lines, the tooth-system line when chart background is
// given, an empty line and the consult's instruction text.
QString buildEtiologyPrompt(const EtiologyPromptInput &input, ToothNumberingSystem numbering);
QString buildPathologyPrompt(const PathologyPromptInput &input, ToothNumberingSystem numbering);

} // namespace orvik
