#include "standin_ai.h"

#include <QRegularExpression>

namespace standin {

namespace {

struct Refusal {
    const char *code;
    int status;
};

// Every code the client knows, each with the status the proxy answers it with.
const Refusal kRefusals[] = {
    {"ai_truncated", 502},   {"ai_blocked", 422},      {"ai_no_content", 502},       {"ai_rejected", 422},
    {"missing_prompt", 400}, {"too_many_images", 400}, {"ai_upstream_timeout", 504}, {"avalai_not_configured", 503},
    {"rate_limited", 429},   {"session_expired", 401}, {"ai_upstream_error", 502},   {"ai_unreachable", 502},
};

// The fixtures: one consult answer per kind, as the model writes them (prose and a fenced block).
const char *kPathologyAnswer =
    "Assessment follows.\n```json\n"
    R"j({"findings":"Single well-defined white plaque, 8 mm, on the left lateral tongue.",)j"
    R"j("diagnosis":"Frictional keratosis","confidence":"possible",)j"
    R"j("differential":["Leukoplakia (potentially malignant)","Lichen planus"],)j"
    R"j("redFlags":[],"recommendations":["Remove the source of friction","Review in 2 weeks; biopsy if it persists"],)j"
    R"j("biopsyRecommended":false,"refer":false,"limitations":"Single clinical photograph."})j"
    "\n```";
const char *kEtiologyAnswer =
    R"j({"findings":"Sharp pain on biting, lower right, for 5 days.","diagnosis":"Cracked tooth syndrome",)j"
    R"j("confidence":"likely","differential":["Reversible pulpitis — cold sensitivity","Occlusal trauma — high restoration"],)j"
    R"j("redFlags":[],"recommendations":["Bite test and transillumination","Check occlusion"],)j"
    R"j("biopsyRecommended":false,"refer":false,"limitations":"No radiograph was provided."})j";

bool isBase64(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    return !text.isEmpty() && text.size() % 4 == 0 && shape.match(text).hasMatch();
}

} // namespace

Response AiProxyService::answer(const Request &request)
{
    const QJsonObject body = request.jsonObject();
    const QString prompt = body.value(QStringLiteral("prompt")).toString();
    if (prompt.trimmed().isEmpty())
        return functionError(400, QStringLiteral("missing_prompt"));
    const QJsonValue images = body.value(QStringLiteral("images"));
    if (!images.isUndefined()) {
        if (!images.isArray())
            return functionError(400, QStringLiteral("bad_request"));
        if (images.toArray().size() > kMaxImages)
            return functionError(400, QStringLiteral("too_many_images"));
        for (const QJsonValue &image : images.toArray())
            if (!isBase64(image.toString()))
                return functionError(400, QStringLiteral("bad_request"));
    }
    static const QRegularExpression marker(QStringLiteral("\\[standin:([a-z_]+)\\]"));
    const QString code = marker.match(prompt).captured(1);
    if (code == QLatin1String("length"))
        return jsonResponse(200,
                            QJsonObject{{QStringLiteral("text"), QString::fromUtf8(kEtiologyAnswer).left(60)},
                                        {QStringLiteral("finish_reason"), QStringLiteral("length")},
                                        {QStringLiteral("truncated"), true}});
    for (const Refusal &r : kRefusals)
        if (code == QLatin1String(r.code))
            return functionError(r.status, code);
    // the pathology instruction names the consultant's field; everything else is an etiology consult
    const bool pathology = prompt.contains(QStringLiteral("پاتولوژی"));
    return jsonResponse(
        200,
        QJsonObject{{QStringLiteral("text"), QString::fromUtf8(pathology ? kPathologyAnswer : kEtiologyAnswer)},
                    {QStringLiteral("finish_reason"), QStringLiteral("stop")},
                    {QStringLiteral("truncated"), false}});
}

} // namespace standin
