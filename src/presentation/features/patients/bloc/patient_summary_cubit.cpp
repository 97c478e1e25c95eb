#include "presentation/features/patients/bloc/patient_summary_cubit.h"

#include "core/async/resumption.h"
#include "data/datasources/remote/clinical_scribe_service.h"
#include "domain/ai/patient_summary.h"
#include "presentation/features/patients/rules/patient_profile_rules.h"

#include <QHash>
#include <QPointer>

#include <coroutine>
#include <vector>

namespace orvik {

namespace {

struct CachedSummary {
    QString prompt;
    QString text;
};

// One generation that any number of sheets wait for.
struct Generation {
    bool finished = false;
    QString text;
    std::exception_ptr error;
    std::vector<Resumption> waiters;

    void finish()
    {
        finished = true;
        for (const Resumption &waiter : std::exchange(waiters, {}))
            waiter.later();
    }
};

struct Awaiting {
    std::shared_ptr<Generation> generation;
    bool await_ready() const noexcept { return generation->finished; }
    void await_suspend(std::coroutine_handle<> handle) { generation->waiters.emplace_back(handle); }
    QString await_resume() const
    {
        if (generation->error)
            std::rethrow_exception(generation->error);
        return generation->text;
    }
};

QHash<QString, CachedSummary> &summaries()
{
    static QHash<QString, CachedSummary> table;
    return table;
}

QHash<QString, std::shared_ptr<Generation>> &running()
{
    static QHash<QString, std::shared_ptr<Generation>> table;
    return table;
}

QHash<QString, int> &started()
{
    static QHash<QString, int> counts;
    return counts;
}

QCoro::Task<> produce(std::shared_ptr<Generation> generation, QString key, QString prompt,
                      std::function<QCoro::Task<QString>(QString)> draft)
{
    try {
        if (!draft)
            throw AiAnalysisException(aiErrorMessage(AiErrorKind::notConfigured), AiErrorKind::notConfigured);
        auto asking = draft(prompt);
        const QString reply = co_await std::move(asking);
        const QString text = PatientSummary::parse(reply);
        if (text.isEmpty())
            throw ClinicalScribeService::emptyReplyError();
        summaries().insert(key, CachedSummary{prompt, text});
        generation->text = text;
    } catch (...) {
        generation->error = std::current_exception();
    }
    running().remove(key);
    generation->finish();
}

std::shared_ptr<Generation> generationFor(const QString &key, const QString &prompt,
                                          const std::function<QCoro::Task<QString>(QString)> &draft)
{
    if (const auto found = running().value(key))
        return found; // whatever prompt it was started with
    auto generation = std::make_shared<Generation>();
    running().insert(key, generation);
    ++started()[key];
    auto producing = produce(generation, key, prompt, draft);
    Q_UNUSED(producing);
    return generation;
}

} // namespace

PatientSummaryCubit::PatientSummaryCubit(QString patientId, bool persian, PatientSummaryServices services,
                                         QObject *parent)
    : QObject(parent), patientId_(std::move(patientId)), persian_(persian), services_(std::move(services))
{
    key_ = patientSummaryKey(services_.clinicId ? services_.clinicId() : QString(),
                             services_.userId ? services_.userId() : QString(), patientId_);
}

int PatientSummaryCubit::generationsStarted(const QString &key)
{
    return started().value(key);
}

void PatientSummaryCubit::emitState(PatientSummaryState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

QCoro::Task<> PatientSummaryCubit::read()
{
    QPointer<PatientSummaryCubit> self(this);
    const QString key = key_;
    {
        PatientSummaryState next = state_;
        next.phase = PatientSummaryPhase::reading;
        next.error = nullptr;
        next.errorKind.reset();
        emitState(std::move(next));
    }
    QString prompt;
    try {
        auto gathering = services_.context(patientId_, persian_);
        const PatientAiContext context = co_await std::move(gathering);
        if (!self)
            co_return;
        if (!PatientSummary::hasEnoughOnFile(context)) {
            PatientSummaryState next = self->state_;
            next.phase = PatientSummaryPhase::nothingOnFile;
            self->emitState(std::move(next));
            co_return;
        }
        prompt = PatientSummary::buildPrompt(context, self->persian_);
    } catch (...) {
        if (!self)
            co_return;
        PatientSummaryState next = self->state_;
        next.error = std::current_exception();
        next.errorKind.reset();
        next.phase = PatientSummaryPhase::failed;
        self->emitState(std::move(next));
        co_return;
    }
    PatientSummaryState next = self->state_;
    next.prompt = prompt;
    if (running().contains(key)) {
        self->emitState(std::move(next));
        auto waiting = self->waitFor(prompt);
        co_await std::move(waiting);
        co_return;
    }
    const auto cached = summaries().constFind(key);
    if (cached != summaries().constEnd() && cached->prompt == prompt) {
        next.summary = cached->text;
        next.phase = PatientSummaryPhase::done;
    } else {
        next.phase = PatientSummaryPhase::ready;
    }
    self->emitState(std::move(next));
}

QCoro::Task<> PatientSummaryCubit::generate()
{
    if (!state_.prompt || state_.phase == PatientSummaryPhase::generating)
        co_return;
    auto waiting = waitFor(*state_.prompt);
    co_await std::move(waiting);
}

QCoro::Task<> PatientSummaryCubit::retry()
{
    if (state_.phase != PatientSummaryPhase::failed)
        co_return;
    if (state_.errorKind) {
        auto generating = generate();
        co_await std::move(generating);
    } else {
        auto reading = read();
        co_await std::move(reading);
    }
}

QCoro::Task<> PatientSummaryCubit::waitFor(QString prompt)
{
    QPointer<PatientSummaryCubit> self(this);
    {
        PatientSummaryState next = state_;
        next.phase = PatientSummaryPhase::generating;
        next.error = nullptr;
        next.errorKind.reset();
        emitState(std::move(next));
    }
    const auto generation = generationFor(key_, prompt, services_.draft);
    try {
        const QString text = co_await Awaiting{generation};
        if (!self)
            co_return;
        PatientSummaryState next = self->state_;
        next.summary = text;
        next.phase = PatientSummaryPhase::done;
        self->emitState(std::move(next));
    } catch (...) {
        if (!self)
            co_return;
        const std::exception_ptr error = std::current_exception();
        PatientSummaryState next = self->state_;
        next.error = error;
        try {
            std::rethrow_exception(error);
        } catch (const AiAnalysisException &ai) {
            next.errorKind = ai.kind();
        } catch (...) {
            next.errorKind = classifyAiError(error);
        }
        next.phase = PatientSummaryPhase::failed;
        self->emitState(std::move(next));
    }
}

} // namespace orvik
