#pragma once

#include "domain/entities/patient_ai_context.h"

#include <QString>

namespace orvik {

// The AI patient summary for a colleague: whether to ask, the prompt and the reply.
struct PatientSummary {
    // Something clinical is on file; age, sex and the intake's own words alone are not enough.
    static bool hasEnoughOnFile(const PatientAiContext &context);
    static QString buildPrompt(const PatientAiContext &context, bool fa);
    // The reply's "summary", or the reply itself when it holds no JSON object; "" otherwise.
    static QString parse(const QString &reply);
};

} // namespace orvik
