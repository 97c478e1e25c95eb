#pragma once

#include "core/dental/tooth_numbering.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// The patient's own intake answers, quoted to the model.
struct PatientReportedIntake {
    QStringList allergies;
    std::optional<QString> medications;
    std::optional<QString> conditions; // the ticked conditions as one text
    std::optional<QString> chiefComplaint;

    bool isEmpty() const;
};

// The patient facts handed to AI prompts.
struct PatientAiContext {
    std::optional<int> ageYears;
    std::optional<QString> sex; // PatientSex code
    QStringList allergies; // chart alerts and intake allergies
    std::optional<QString> medications;
    std::optional<QString> medicalHistory; // chart notes and ticked conditions joined
    QStringList activeFindings;
    QStringList existingWork;
    QString chiefComplaint;
    QStringList plannedTreatment;
    ToothNumberingSystem toothSystem = ToothNumberingSystem::fdi;
    PatientReportedIntake intake;
    std::optional<QString> historyNotes; // the chart's own notes alone
    // The complaint came from appointment notes, which a public booking request may have written: it is
    // quoted to the model like the patient's own words.
    bool complaintFromAppointmentNotes = false;

    bool hasAny() const;
    // "male", "female", "non-binary" or absent.
    std::optional<QString> sexLabel() const;
    // "42 years" or absent.
    std::optional<QString> ageLabel() const;
    // Background for note and summary prompts: the chart block and the quoted intake block.
    QString toPromptSummary() const;
    QString toImagingSummary() const;
    QString toothSystemLineForContext() const;
};

} // namespace orvik
