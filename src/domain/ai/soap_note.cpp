#include "domain/ai/soap_note.h"

#include "core/errors/app_exception.h"
#include "core/json/ordered_json.h"
#include "core/utils/json_extract.h"

namespace orvik {

namespace {

bool isRightToLeft(QChar c)
{
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL: return true;
    default: return false;
    }
}

} // namespace

std::optional<QString> noteLanguage(const QString &text, bool preferPersian)
{
    bool leftToRight = false;
    for (const QChar c : text) {
        if (c.isLetter() && isRightToLeft(c))
            return QStringLiteral("Persian");
        if (c.isLetter() && c.direction() == QChar::DirL)
            leftToRight = true;
    }
    if (leftToRight)
        return std::nullopt;
    return preferPersian ? std::optional<QString>(QStringLiteral("Persian")) : std::nullopt;
}

QString buildSoapPrompt(const QString &roughNotes, const std::optional<QString> &language,
                        const std::optional<QString> &patientContext, const QString &toothSystemLine)
{
    static const QString textA =
        QStringLiteral("You are a dental clinical scribe. Convert the dentist's rough notes into a\n"
                       "concise, professional **SOAP** note. Respond ONLY with JSON:\n"
                       "{\"subjective\":\"...\",\"objective\":\"...\",\"assessment\":\"...\",\"plan\":\"...\"}\n"
                       "Keep clinical, factual, and brief. Do not invent findings not implied by the\n"
                       "rough notes. Preserve tooth numbers, surfaces and quadrants exactly as written.\n");
    static const QString textB =
        QStringLiteral("If the patient context lists allergies or medications, RESPECT them — never propose a\n"
                       "drug the patient is allergic to; prefer a safe alternative and note the allergy.\n"
                       "RECORD ONLY WHAT WAS DONE OR SAID. This note is a medico-legal and billing\n"
                       "record, so never upgrade the input:\n"
                       "  • If the notes do not say an examination, test or procedure was performed, do\n"
                       "    NOT write that one was. A one-line note stays a one-line note — do not pad\n"
                       "    \"Objective\" with a routine exam, a prophylaxis, or a periodic evaluation\n"
                       "    that was never mentioned. Leaving a section short is correct.\n"
                       "  • Keep PLANNED treatment in \"plan\", in the future tense. Anything the notes\n"
                       "    mark as next-visit / to-book / proposed must never appear in \"subjective\"\n"
                       "    or \"objective\" as though it had already been carried out today.\n"
                       "  • The patient context is background for your reasoning, not a record of\n"
                       "    today's visit: never write any of it into the note unless the rough notes\n"
                       "    mention it (the one exception: a drug the notes propose that the patient\n"
                       "    is allergic to — say so in \"plan\").\n"
                       "Write every field in ");
    static const QString textC =
        QStringLiteral(". Never translate the clinician's own words: keep\n"
                       "drug names, materials, abbreviations and any term written in another language\n"
                       "exactly as written.");
    QString prompt = textA + toothSystemLine + QLatin1Char('\n') + textB;
    const QString lang = language ? language->trimmed() : QString();
    prompt += lang.isEmpty() ? QStringLiteral("the language the rough notes are written in") : lang;
    prompt += textC;
    if (patientContext)
        prompt += QStringLiteral("\nPatient context: ") + *patientContext;
    prompt += QStringLiteral("\n\nRough notes:\n") + roughNotes + QLatin1Char('\n');
    return prompt;
}

std::optional<SoapNote> readSoapNote(const QString &reply)
{
    std::optional<json::Value> parsed = json::parse(reply);
    if (!parsed || !parsed->isObject()) {
        parsed.reset();
        if (const auto cut = extractBalancedJsonObject(reply))
            parsed = json::parse(*cut);
    }
    const json::Object empty;
    const json::Object &o = parsed && parsed->isObject() ? parsed->toObject() : empty;
    auto section = [&o](const char *key) {
        const json::Value &v = o.value(QLatin1String(key));
        if (!o.contains(QLatin1String(key)))
            return QString();
        if (!v.isString())
            throw AppException(QStringLiteral("SOAP section \"%1\" is not a text").arg(QLatin1String(key)));
        return v.toString().trimmed();
    };
    SoapNote note{section("subjective"), section("objective"), section("assessment"), section("plan")};
    if (note.subjective.isEmpty() && note.objective.isEmpty() && note.assessment.isEmpty() && note.plan.isEmpty())
        return std::nullopt;
    return note;
}

} // namespace orvik
