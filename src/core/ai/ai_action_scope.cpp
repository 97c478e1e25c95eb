#include "core/ai/ai_action_scope.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <chrono>

namespace orvik {

namespace {
// Everything runs on the UI thread; a worker thread that starts AI work sees its own (empty) context.
thread_local std::optional<AiContext> currentContext;
} // namespace

AiActionScope::Enter::Enter(std::optional<AiContext> context) : previous_(std::move(currentContext))
{
    currentContext = std::move(context);
}

AiActionScope::Enter::~Enter()
{
    currentContext = std::move(previous_);
}

std::optional<AiContext> AiActionScope::current()
{
    return currentContext;
}

std::optional<QString> AiActionScope::currentAction()
{
    if (!currentContext)
        return std::nullopt;
    return currentContext->actionId;
}

QString AiActionScope::newId()
{
    // an ordinary generator: the id only tells actions apart, it is no secret
    static QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const quint32 n = random.generate();
    return QStringLiteral("act_") + QString::number(micros, 36) + QLatin1Char('_')
        + QString::number(static_cast<qulonglong>(n), 36);
}

bool isRealAiKey(const QString &key)
{
    return !key.isEmpty() && key != placeholderAiKey();
}

} // namespace orvik
