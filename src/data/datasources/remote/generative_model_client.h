#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "data/datasources/remote/http_transport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The generative model's model name of radiograph analysis and drafting.
inline QString generativeModelName()
{
    return QStringLiteral("gemini-3.5-flash");
}

// The generative-language API refused a request: its HTTP status, status word and message.
class GenerativeApiException : public AppException {
public:
    GenerativeApiException(int status, QString statusWord, QString message);
    int status() const { return status_; }
    const QString &statusWord() const { return statusWord_; }

private:
    int status_;
    QString statusWord_;
};

// The reply holds no readable text: blocked, or not in the API's shape.
class GenerativeReplyException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return QStringLiteral("GenerativeReplyException: ") + message(); }
};

struct GenerationSettings {
    double temperature = 0.2;
    QString responseMimeType = QStringLiteral("application/json");
    QStringList stopSequences;
};

// One part of a user message: a text, or inline bytes with their MIME type.
struct GenerativePart {
    QString text;
    QByteArray data;
    QString mimeType; // empty: a text part

    static GenerativePart ofText(QString text) { return {std::move(text), {}, {}}; }
    static GenerativePart ofData(QByteArray bytes, QString mime) { return {{}, std::move(bytes), std::move(mime)}; }
};

// The model's answer as the callers read it.
struct GenerativeReply {
    std::optional<QString> finishReason; // of the first candidate ("STOP", "MAX_TOKENS", ...)
    std::optional<QString> blockReason; // the prompt was blocked
    bool malformed = false; // not in the API's shape
    std::optional<QString> joinedText; // the first candidate's text parts, joined

    static constexpr const char *maxLengthReason = "MAX_TOKENS";
    bool cutAtLength() const { return finishReason == QLatin1String(maxLengthReason); }
    // The reply text; throws GenerativeReplyException for a blocked or malformed reply. None without text.
    std::optional<QString> text() const;
};

// Our own client of the generative-language API's content generation (one model, one key).
class GenerativeModelClient {
public:
    static QString defaultBaseUrl() { return QStringLiteral("https://generativelanguage.googleapis.com"); }

    GenerativeModelClient(QString model, QString apiKey, GenerationSettings settings, HttpTransport *http = nullptr,
                          QString baseUrl = defaultBaseUrl());

    // One user message of the given parts. API refusals throw GenerativeApiException; transport failures
    // propagate as the transport reports them.
    QCoro::Task<GenerativeReply> generateContent(QList<GenerativePart> parts,
                                                 std::chrono::milliseconds limit = std::chrono::milliseconds(120000));

    const QString &model() const { return model_; }

private:
    QByteArray requestBody(const QList<GenerativePart> &parts) const;

    QString model_;
    QString apiKey_;
    GenerationSettings settings_;
    std::unique_ptr<HttpTransport> ownHttp_;
    HttpTransport *http_;
    QString baseUrl_;
};

} // namespace orvik
