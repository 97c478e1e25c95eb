#include "domain/entities/intake_form.h"

#include "domain/entities/status_words.h"

namespace orvik {

bool IntakeForm::isCompleted() const
{
    return status == FormStatusWord::completed;
}

IntakeForm IntakeForm::copyWith(const Changes &c) const
{
    IntakeForm f = *this;
    f.allergies = c.allergies.value_or(allergies);
    f.conditions = c.conditions.value_or(conditions);
    f.isPregnant = c.isPregnant.value_or(isPregnant);
    f.isSmoker = c.isSmoker.value_or(isSmoker);
    f.medications = c.medications.value_or(medications);
    if (c.signatureUrl)
        f.signatureUrl = c.signatureUrl;
    return f;
}

IntakeForm IntakeForm::asNewDraft(const QString &newId, const QDateTime &newCreatedAt) const
{
    IntakeForm f;
    f.id = newId;
    f.patientId = patientId;
    f.chiefComplaint = chiefComplaint;
    f.conditions = conditions;
    f.medications = medications;
    f.allergies = allergies;
    f.isSmoker = isSmoker;
    f.isPregnant = isPregnant;
    f.notes = notes;
    f.status = FormStatusWord::draft;
    f.createdAt = newCreatedAt;
    return f;
}

} // namespace orvik
