#include "presentation/features/ai/widgets/ai_error_feedback.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/ai/ai_feedback.h"
#include "presentation/shared/kit/app_notice.h"

namespace orvik {

void showAiErrorFeedback(QWidget *context, std::exception_ptr error)
{
    const auto l10n = AppLocalizations::of(context);
    if (!l10n)
        return;
    NoticeOptions options;
    options.persist = false;
    showAppNotice(context, aiErrorMessage(*l10n, error), options);
}

} // namespace orvik
