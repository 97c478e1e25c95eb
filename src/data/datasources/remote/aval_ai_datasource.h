#pragma once

#include "core/async/clock.h"
#include "core/dental/tooth_numbering.h"
#include "core/errors/ai_error.h"
#include "data/datasources/remote/supabase_client.h"
#include "domain/ai/consult_prompts.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

#include <qcorotask.h>

namespace orvik {

struct EtiologyConsultRequest : EtiologyPromptInput {
    QList<QByteArray> images;
};

struct PathologyConsultRequest : PathologyPromptInput {
    QList<QByteArray> images;
};

// Answers consult cases with the model's text; every failure is an AiAnalysisException.
class AiAnalysisDatasource {
public:
    virtual ~AiAnalysisDatasource() = default;
    virtual QCoro::Task<QString> analyzeEtiology(EtiologyConsultRequest request) = 0;
    virtual QCoro::Task<QString> analyzePathology(PathologyConsultRequest request) = 0;
};

// The kind and message of a refusal of the AI proxy (status 0: no answer came).
AiAnalysisException avalAiFailure(int status, const QJsonValue &body);

// Consults through the backend's AI proxy ("aval-ai-proxy"); the device holds no AI key.
class AvalAiDatasource final : public AiAnalysisDatasource {
public:
    // (request body, time limit) → the answer; refusals may arrive as FunctionException or as a status.
    using Invoker = std::function<QCoro::Task<FunctionResponse>(QByteArray body, std::chrono::milliseconds limit)>;
    using NumberingProvider = std::function<ToothNumberingSystem()>;

    struct Options {
        Invoker invoker; // empty: the backend client's server-function call
        std::chrono::milliseconds limit{75000};
        NumberingProvider numbering; // empty: the applied clinic configuration
        Clock *clock = &Clock::system();
    };

    AvalAiDatasource();
    explicit AvalAiDatasource(Options options);

    QCoro::Task<QString> analyzeEtiology(EtiologyConsultRequest request) override;
    QCoro::Task<QString> analyzePathology(PathologyConsultRequest request) override;

    // The request body: "prompt", then "images" (standard Base64) only when there is one.
    static QByteArray requestBody(const QString &prompt, const QList<QByteArray> &images);

private:
    QCoro::Task<QString> send(QString prompt, QList<QByteArray> images);

    Options options_;
};

} // namespace orvik
