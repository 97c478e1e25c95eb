#pragma once

#include "core/async/clock.h"
#include "core/dental/tooth_numbering.h"
#include "core/errors/ai_error.h"
#include "data/datasources/remote/generative_model_client.h"
#include "domain/ai/soap_note.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Drafts clinical text with the generative model: SOAP notes from rough notes, and replies to a caller's
// prompt. Works only with a real key; otherwise every call fails at once as not configured.
class ClinicalScribeService {
public:
    struct Options {
        HttpTransport *httpClient = nullptr;
        QString baseUrl = GenerativeModelClient::defaultBaseUrl();
        Clock *clock = &Clock::system();
        std::function<ToothNumberingSystem()> numbering; // empty: the applied clinic configuration
    };

    explicit ClinicalScribeService(QString apiKey);
    ClinicalScribeService(QString apiKey, Options options);

    bool isAvailable() const;
    QCoro::Task<SoapNote> generate(QString roughNotes, std::optional<QString> patientContext,
                                   std::optional<QString> language);
    // job: "summary" or "outreach".
    QCoro::Task<QString> draftText(QString prompt, QString job);

    // The reply's text as received; emptyReplyError for a cut-off, blocked, empty or blank reply.
    static QString usableReplyText(const GenerativeReply &reply);
    static AiAnalysisException emptyReplyError();

private:
    QCoro::Task<QString> ask(QString prompt);

    QString apiKey_;
    Options options_;
    std::shared_ptr<GenerativeModelClient> model_;
};

} // namespace orvik
