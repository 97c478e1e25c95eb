#include "data/datasources/remote/generative_model_client.h"

#include "core/json/ordered_json.h"

namespace orvik {

GenerativeApiException::GenerativeApiException(int status, QString statusWord, QString message)
    : AppException(QStringLiteral("GenerativeAIException: Server error [%1] %2: %3").arg(status).arg(statusWord, message)),
      status_(status), statusWord_(std::move(statusWord))
{
}

std::optional<QString> GenerativeReply::text() const
{
    if (blockReason)
        throw GenerativeReplyException(QStringLiteral("the prompt was blocked (%1)").arg(*blockReason));
    if (malformed)
        throw GenerativeReplyException(QStringLiteral("the reply is not in the expected shape"));
    return joinedText;
}

GenerativeModelClient::GenerativeModelClient(QString model, QString apiKey, GenerationSettings settings,
                                             HttpTransport *http, QString baseUrl)
    : model_(std::move(model)), apiKey_(std::move(apiKey)), settings_(std::move(settings)), http_(http),
      baseUrl_(std::move(baseUrl))
{
    if (!http_) {
        ownHttp_ = std::make_unique<HttpTransport>();
        http_ = ownHttp_.get();
    }
    while (baseUrl_.endsWith(QLatin1Char('/')))
        baseUrl_.chop(1);
}

QByteArray GenerativeModelClient::requestBody(const QList<GenerativePart> &parts) const
{
    json::Array partList;
    for (const GenerativePart &p : parts) {
        if (p.mimeType.isEmpty())
            partList.append(json::Object{{QStringLiteral("text"), p.text}});
        else
            partList.append(
                json::Object{{QStringLiteral("inline_data"),
                              json::Object{{QStringLiteral("mime_type"), p.mimeType},
                                           {QStringLiteral("data"), QString::fromLatin1(p.data.toBase64())}}}});
    }
    json::Object config;
    config.insert(QStringLiteral("temperature"), settings_.temperature);
    config.insert(QStringLiteral("responseMimeType"), settings_.responseMimeType);
    if (!settings_.stopSequences.isEmpty())
        config.insert(QStringLiteral("stopSequences"), json::Value::fromStrings(settings_.stopSequences));
    json::Object body;
    body.insert(QStringLiteral("contents"),
                json::Array{json::Object{{QStringLiteral("role"), QStringLiteral("user")},
                                         {QStringLiteral("parts"), partList}}});
    body.insert(QStringLiteral("generationConfig"), std::move(config));
    return json::Value(std::move(body)).toJson().toUtf8();
}

QCoro::Task<GenerativeReply> GenerativeModelClient::generateContent(QList<GenerativePart> parts,
                                                                    std::chrono::milliseconds limit)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(QStringLiteral("%1/v1beta/models/%2:generateContent").arg(baseUrl_, model_));
    // the key travels in a header, never in the address (addresses end up in logs)
    request.headers.append({QByteArray("x-goog-api-key"), apiKey_.toUtf8()});
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    request.body = requestBody(parts);
    request.timeout = limit;
    auto sending = http_->send(std::move(request));
    const HttpResponse response = co_await std::move(sending);

    const auto parsed = json::parse(QString::fromUtf8(response.body));
    if (!response.ok()) {
        const json::Object error = parsed ? parsed->toObject().value(QStringLiteral("error")).toObject() : json::Object();
        QString message = error.value(QStringLiteral("message")).toString();
        if (message.isEmpty())
            message = QString::fromUtf8(response.body.left(500));
        throw GenerativeApiException(response.status, error.value(QStringLiteral("status")).toString(), message);
    }
    GenerativeReply reply;
    if (!parsed || !parsed->isObject()) {
        reply.malformed = true;
        co_return reply;
    }
    const json::Object &root = parsed->toObject();
    const json::Value &block =
        root.value(QStringLiteral("promptFeedback")).toObject().value(QStringLiteral("blockReason"));
    if (block.isString())
        reply.blockReason = block.toString();
    const json::Array &candidates = root.value(QStringLiteral("candidates")).toArray();
    if (candidates.isEmpty()) {
        if (!reply.blockReason)
            reply.malformed = true;
        co_return reply;
    }
    const json::Object &first = candidates.at(0).toObject();
    if (first.value(QStringLiteral("finishReason")).isString())
        reply.finishReason = first.value(QStringLiteral("finishReason")).toString();
    QString text;
    bool anyText = false;
    for (const json::Value &part :
         first.value(QStringLiteral("content")).toObject().value(QStringLiteral("parts")).toArray()) {
        const json::Value &t = part.toObject().value(QStringLiteral("text"));
        if (t.isString()) {
            text += t.toString();
            anyText = true;
        }
    }
    if (anyText)
        reply.joinedText = text;
    co_return reply;
}

} // namespace orvik
