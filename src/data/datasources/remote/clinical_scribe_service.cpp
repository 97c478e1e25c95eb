#include "data/datasources/remote/clinical_scribe_service.h"

#include "core/ai/ai_action_scope.h"
#include "core/ai/ai_retry.h"
#include "core/logging/app_logger.h"
#include "data/local/config/clinic_config.h"
#include "domain/ai/ai_transcript.h"
#include "domain/ai/consult_texts.h"

#include <QElapsedTimer>

namespace orvik {

namespace {

const QString kScribeTag = QStringLiteral("Scribe");

AiAnalysisException asAiFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AiAnalysisException &e) {
        return e;
    } catch (...) {
        return AiAnalysisException::from(error);
    }
}

AiAnalysisException notConfigured()
{
    return AiAnalysisException(aiErrorMessage(AiErrorKind::notConfigured), AiErrorKind::notConfigured);
}

QCoro::Task<GenerativeReply> callModel(std::shared_ptr<GenerativeModelClient> model, QString prompt)
{
    auto call = model->generateContent(QList<GenerativePart>{GenerativePart::ofText(std::move(prompt))});
    co_return co_await std::move(call);
}

} // namespace

ClinicalScribeService::ClinicalScribeService(QString apiKey) : ClinicalScribeService(std::move(apiKey), Options{})
{
}

ClinicalScribeService::ClinicalScribeService(QString apiKey, Options options)
    : apiKey_(std::move(apiKey)), options_(std::move(options))
{
    if (!options_.clock)
        options_.clock = &Clock::system();
    if (!options_.numbering)
        options_.numbering = [] { return ClinicConfig::instance().toothNumbering; };
    GenerationSettings settings;
    settings.temperature = 0.3;
    model_ = std::make_shared<GenerativeModelClient>(generativeModelName(), apiKey_, settings, options_.httpClient,
                                                     options_.baseUrl);
}

bool ClinicalScribeService::isAvailable() const
{
    return isRealAiKey(apiKey_);
}

AiAnalysisException ClinicalScribeService::emptyReplyError()
{
    return AiAnalysisException(QStringLiteral("The AI returned no usable reply. Please try again."),
                               AiErrorKind::overloaded);
}

QString ClinicalScribeService::usableReplyText(const GenerativeReply &reply)
{
    if (reply.cutAtLength())
        throw emptyReplyError();
    std::optional<QString> text;
    try {
        text = reply.text();
    } catch (const GenerativeReplyException &) {
        throw emptyReplyError();
    }
    if (!text || text->trimmed().isEmpty())
        throw emptyReplyError();
    return *text;
}

QCoro::Task<QString> ClinicalScribeService::ask(QString prompt)
{
    std::shared_ptr<GenerativeModelClient> model = model_;
    std::function<QCoro::Task<GenerativeReply>()> call = [model, prompt] { return callModel(model, prompt); };
    QElapsedTimer elapsed;
    elapsed.start();
    auto retried = withAiRetry<GenerativeReply>(call, *options_.clock);
    const GenerativeReply reply = co_await std::move(retried);
    const QString text = usableReplyText(reply);
    auto logged = AiTranscript::log(elapsed.elapsed(), {text, std::nullopt});
    co_await std::move(logged);
    co_return text;
}

QCoro::Task<SoapNote> ClinicalScribeService::generate(QString roughNotes, std::optional<QString> patientContext,
                                                      std::optional<QString> language)
{
    if (!isAvailable())
        throw notConfigured();
    std::function<QCoro::Task<SoapNote>()> action = [this, roughNotes, patientContext,
                                                     language]() -> QCoro::Task<SoapNote> {
        QElapsedTimer elapsed;
        elapsed.start();
        std::exception_ptr failure;
        SoapNote note;
        try {
            const std::optional<QString> lang = language ? language : noteLanguage(roughNotes, false);
            const QString prompt =
                buildSoapPrompt(roughNotes, lang, patientContext, toothSystemPromptLine(options_.numbering()));
            auto asking = ask(prompt);
            const QString text = co_await std::move(asking);
            const std::optional<SoapNote> read = readSoapNote(text);
            if (!read)
                throw emptyReplyError();
            note = *read;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return note;
        const AiAnalysisException error = asAiFailure(failure);
        AppLogger::error(kScribeTag, QStringLiteral("generate failed (%1)").arg(aiErrorKindName(error.kind())), failure);
        auto logged =
            AiTranscript::log(elapsed.elapsed(),
                              {std::nullopt, aiErrorKindName(error.kind()) + QStringLiteral(": ") + errorText(failure)});
        co_await std::move(logged);
        throw error;
    };
    auto run = AiActionScope::run<SoapNote>(QStringLiteral("scribe"), action);
    co_return co_await std::move(run);
}

QCoro::Task<QString> ClinicalScribeService::draftText(QString prompt, QString job)
{
    if (!isAvailable())
        throw notConfigured();
    std::function<QCoro::Task<QString>()> action = [this, prompt]() -> QCoro::Task<QString> {
        QElapsedTimer elapsed;
        elapsed.start();
        std::exception_ptr failure;
        QString text;
        try {
            auto asking = ask(prompt);
            text = co_await std::move(asking);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return text;
        const AiAnalysisException error = asAiFailure(failure);
        AppLogger::error(kScribeTag, QStringLiteral("draftText failed (%1)").arg(aiErrorKindName(error.kind())), failure);
        auto logged =
            AiTranscript::log(elapsed.elapsed(),
                              {std::nullopt, aiErrorKindName(error.kind()) + QStringLiteral(": ") + errorText(failure)});
        co_await std::move(logged);
        throw error;
    };
    auto run = AiActionScope::run<QString>(job, action);
    co_return co_await std::move(run);
}

} // namespace orvik
