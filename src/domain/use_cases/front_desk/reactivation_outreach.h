#pragma once

#include "domain/use_cases/front_desk/reactivation.h"

#include <QString>

#include <exception>

namespace orvik {

enum class OutreachReason { treatment, recall, general };

OutreachReason outreachReasonOf(const ReactivationCandidate &candidate);

// An invitation back: the body between the clinic's own greeting and sign-off (an AI draft has neither).
struct OutreachDraft {
    QString subject;
    QString body;
    QString greeting;
    QString signOff;

    // The "{name}" placeholders of the subject and body filled (or removed without a name).
    OutreachDraft withName(const QString &patientName) const;
    bool isComplete() const;
    // Greeting, body and sign-off, each trimmed, the empty ones left out, a blank line apart.
    QString textAround(const QString &body) const;
};

OutreachDraft buildReactivationDraft(const ReactivationCandidate &candidate, const QString &clinicName, bool persian);
// The AI's instructions: the reason only as a tone hint, never the patient's name, amounts or clinical detail.
QString buildReactivationPrompt(const ReactivationCandidate &candidate, const QString &clinicName, bool persian);
// Never fails: an answer without a readable object gives an incomplete draft.
OutreachDraft parseOutreachDraft(const QString &answer);
// Every "{name}", "{ NAME }" or "{نام}" replaced by the name taken literally; without a name removed with
// the blanks before it, the result trimmed.
QString fillOutreachName(const QString &text, const QString &patientName);

bool canSendOutreach(const QString &body, bool busy, bool channelReady, bool subjectNeeded, const QString &subject);
bool outreachFailedOffline(bool deviceOffline, std::exception_ptr error = nullptr);

} // namespace orvik
