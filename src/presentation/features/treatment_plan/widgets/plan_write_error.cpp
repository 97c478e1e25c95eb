#include "presentation/features/treatment_plan/widgets/plan_write_error.h"

#include "l10n/app_localizations.h"
#include "presentation/features/treatment_plan/rules/plan_write_refusal.h"
#include "presentation/shared/kit/app_notice.h"

namespace orvik {

namespace {
constexpr int kRefusalNoticeMs = 6000;
}

void showPlanWriteError(QWidget *context, std::exception_ptr error)
{
    if (const auto text = planWriteRefusalMessage(*AppLocalizations::of(context), error)) {
        NoticeOptions options;
        options.durationMs = kRefusalNoticeMs;
        showAppNotice(context, *text, options);
        return;
    }
    showAppError(context, error);
}

} // namespace orvik
