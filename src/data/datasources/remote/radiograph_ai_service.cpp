#include "data/datasources/remote/radiograph_ai_service.h"

#include "core/ai/ai_action_scope.h"
#include "core/ai/ai_retry.h"
#include "core/errors/ai_error.h"
#include "core/imaging/image_mime.h"
#include "core/logging/app_logger.h"
#include "core/async/deadline.h"
#include "domain/ai/ai_transcript.h"

#include <QElapsedTimer>

#include <vector>

namespace orvik {

namespace {

const QString kRadiographAITag = QStringLiteral("RadiographAI");

AiAnalysisException asAiFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AiAnalysisException &e) {
        return e;
    } catch (const RequestTimeoutException &) {
        return AiAnalysisException(aiErrorMessage(AiErrorKind::timedOut), AiErrorKind::timedOut);
    } catch (...) {
        return AiAnalysisException::from(error);
    }
}

struct PassOutcome {
    std::optional<QList<AiFinding>> findings;
    std::optional<AiAnalysisException> error;
};

QCoro::Task<PassOutcome> settle(QCoro::Task<QList<AiFinding>> pass)
{
    PassOutcome out;
    try {
        out.findings = co_await std::move(pass);
    } catch (...) {
        out.error = asAiFailure(std::current_exception());
    }
    co_return out;
}

QCoro::Task<GenerativeReply> callModel(std::shared_ptr<GenerativeModelClient> model, QList<GenerativePart> parts)
{
    auto call = model->generateContent(std::move(parts));
    co_return co_await std::move(call);
}

} // namespace

RadiographAiService::RadiographAiService(QString apiKey) : RadiographAiService(std::move(apiKey), Options{})
{
}

RadiographAiService::RadiographAiService(QString apiKey, Options options)
    : apiKey_(std::move(apiKey)), options_(std::move(options))
{
    if (!options_.clock)
        options_.clock = &Clock::system();
    GenerationSettings settings;
    settings.temperature = 0.2;
    model_ = std::make_shared<GenerativeModelClient>(generativeModelName(), apiKey_, settings, options_.httpClient,
                                                     options_.baseUrl);
}

bool RadiographAiService::isAvailable() const
{
    return isRealAiKey(apiKey_);
}

QCoro::Task<QList<AiFinding>> RadiographAiService::analyze(QByteArray imageBytes, QString patientContext,
                                                           std::optional<QString> noteLanguage)
{
    if (!isAvailable())
        throw AiAnalysisException(aiErrorMessage(AiErrorKind::notConfigured), AiErrorKind::notConfigured);
    const QString prompt = radiographPrompt(patientContext, noteLanguage);
    std::function<QCoro::Task<QList<AiFinding>>()> action = [this, prompt, imageBytes]() -> QCoro::Task<QList<AiFinding>> {
        AppLogger::info(kRadiographAITag, QStringLiteral("Analyzing radiograph (%1-pass consensus)").arg(kPasses));
        std::vector<QCoro::Task<PassOutcome>> running;
        for (int i = 0; i < kPasses; ++i) {
            std::function<QCoro::Task<QList<AiFinding>>()> one = [this, prompt, imageBytes] {
                return runPass(prompt, imageBytes);
            };
            running.push_back(settle(AiActionScope::pass<QList<AiFinding>>(i, one)));
        }
        QList<QList<AiFinding>> succeeded;
        std::optional<AiAnalysisException> lastError;
        for (auto &task : running) {
            PassOutcome outcome = co_await std::move(task);
            if (outcome.findings)
                succeeded.append(*outcome.findings);
            else if (outcome.error)
                lastError = outcome.error;
        }
        if (succeeded.size() >= aiReadQuorum(kPasses))
            co_return mergeConsensus(succeeded, kPasses);
        if (lastError)
            throw *lastError;
        throw AiAnalysisException::from(AppException(QStringLiteral("radiograph analysis failed")));
    };
    auto run = AiActionScope::run<QList<AiFinding>>(QStringLiteral("radiograph"), action);
    co_return co_await std::move(run);
}

QCoro::Task<QList<AiFinding>> RadiographAiService::runPass(QString prompt, QByteArray imageBytes)
{
    AppLogger::info(kRadiographAITag, QStringLiteral("Analyzing radiograph"));
    QElapsedTimer elapsed;
    elapsed.start();
    std::exception_ptr failure;
    QList<AiFinding> findings;
    try {
        QList<GenerativePart> parts{GenerativePart::ofText(prompt),
                                    GenerativePart::ofData(imageBytes, imageMimeFor(imageBytes))};
        std::shared_ptr<GenerativeModelClient> model = model_;
        std::function<QCoro::Task<GenerativeReply>()> call = [model, parts] { return callModel(model, parts); };
        auto retried = withAiRetry<GenerativeReply>(call, *options_.clock);
        auto bounded = withDeadline(std::move(retried), kPassLimit, *options_.clock);
        const GenerativeReply reply = co_await std::move(bounded);
        const std::optional<QString> text = reply.text();
        auto logged = AiTranscript::log(elapsed.elapsed(), {text, std::nullopt});
        co_await std::move(logged);
        if (!text || text->trimmed().isEmpty() || reply.cutAtLength())
            throw AiAnalysisException(QStringLiteral("The AI reply could not be read."), AiErrorKind::unknown);
        findings = parseFindings(*text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return findings;
    const AiAnalysisException error = asAiFailure(failure);
    AppLogger::error(kRadiographAITag, QStringLiteral("analyze failed (%1)").arg(aiErrorKindName(error.kind())), failure);
    auto logged = AiTranscript::log(
        elapsed.elapsed(), {std::nullopt, aiErrorKindName(error.kind()) + QStringLiteral(": ") + errorText(failure)});
    co_await std::move(logged);
    throw error;
}

} // namespace orvik
