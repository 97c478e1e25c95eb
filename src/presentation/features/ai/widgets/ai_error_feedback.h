#pragma once

#include <exception>

class QWidget;

namespace orvik {

// Tells the member that an AI call failed: the text of the error's kind (an AiAnalysisException's own, else the
// classified one) as a notice that dismisses itself.
void showAiErrorFeedback(QWidget *context, std::exception_ptr error);

} // namespace orvik
