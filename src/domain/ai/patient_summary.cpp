#include "domain/ai/patient_summary.h"

#include "core/json/ordered_json.h"
#include "core/utils/json_extract.h"

namespace orvik {

namespace {

bool filled(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

std::optional<json::Object> objectOf(const QString &text)
{
    const std::optional<json::Value> value = json::parse(text);
    if (value && value->isObject())
        return value->toObject();
    return std::nullopt;
}

} // namespace

bool PatientSummary::hasEnoughOnFile(const PatientAiContext &c)
{
    return !c.allergies.isEmpty() || filled(c.medications) || filled(c.medicalHistory) || !c.activeFindings.isEmpty()
        || !c.existingWork.isEmpty() || !c.chiefComplaint.trimmed().isEmpty() || !c.plannedTreatment.isEmpty();
}

QString PatientSummary::buildPrompt(const PatientAiContext &context, bool fa)
{
    const QString summary = context.toPromptSummary();
    QString prompt;
    auto line = [&prompt](const QString &text) { prompt += text + QLatin1Char('\n'); };
    line(QStringLiteral("You are a dental clinician assistant. Write a concise, factual clinical summary"));
    line(QStringLiteral("of THIS patient for a colleague picking up their care — 2–4 short sentences."));
    line(QStringLiteral("Lead with anything safety-critical (allergies/alerts), then active problems,"));
    line(QStringLiteral("planned care, and the chief complaint. Do NOT invent anything not present below."));
    line(context.toothSystemLineForContext());
    line(QStringLiteral("Write the summary in ") + (fa ? QStringLiteral("Persian (فارسی)") : QStringLiteral("English"))
         + QStringLiteral(". Respond ONLY with JSON: {\"summary\": \"...\"}."));
    line(QString());
    line(QStringLiteral("Patient chart:"));
    line(summary.isEmpty() ? QStringLiteral("(No structured chart data is on file for this patient.)") : summary);
    return prompt;
}

QString PatientSummary::parse(const QString &reply)
{
    const QString trimmed = reply.trimmed();
    if (trimmed.isEmpty())
        return {};
    std::optional<json::Object> object = objectOf(trimmed);
    if (!object) {
        if (const std::optional<QString> inner = extractBalancedJsonObject(trimmed))
            object = objectOf(*inner);
    }
    if (!object)
        return trimmed;
    const json::Value &summary = object->value(QStringLiteral("summary"));
    if (summary.isString() && !summary.toString().trimmed().isEmpty())
        return summary.toString().trimmed();
    return {};
}

} // namespace orvik
