#include "core/ai/ai_retry.h"

namespace orvik {

AiErrorKind aiRetryKindOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AiAnalysisException &e) {
        return e.kind();
    } catch (...) {
        return classifyAiError(error);
    }
}

} // namespace orvik
