#include "domain/ai/ai_transcript.h"

namespace orvik {

QCoro::Task<> AiTranscript::log(qint64 elapsedMilliseconds, Entry entry)
{
    Q_UNUSED(elapsedMilliseconds);
    Q_UNUSED(entry);
    co_return;
}

} // namespace orvik
