#include "presentation/features/chart/chart_write_notices.h"

#include "core/errors/refusals.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/chart_texts.h"
#include "l10n/areas/clinical_texts.h"
#include "presentation/features/chart/bloc/chart_write.h"
#include "presentation/features/treatment_plan/rules/completion_notice.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/theme.h"

namespace orvik {

namespace {
constexpr int kShortNoticeMs = 4000;
constexpr int kLongNoticeMs = 8000;

QString refusalText(const ChartTexts &t, ChartWriteRefusal reason)
{
    switch (reason) {
    case ChartWriteRefusal::history: return t.chartRefusedHistory();
    case ChartWriteRefusal::noPermission: return t.chartRefusedNoPermission();
    case ChartWriteRefusal::toothGone: return t.chartRefusedToothGone();
    case ChartWriteRefusal::chargedCompletion: return t.chartRefusedChargedCompletion();
    case ChartWriteRefusal::correctionNotOnPlan: return t.chartRefusedCorrectionNotOnPlan();
    }
    return QString();
}

void notice(QWidget *context, const QString &text, int durationMs, bool onError)
{
    NoticeOptions options;
    options.durationMs = durationMs;
    if (onError)
        options.backgroundColor = Theme::mc(context).danger;
    showAppNotice(context, text, options);
}
} // namespace

void showChartWriteError(QWidget *context, std::exception_ptr error)
{
    if (!context)
        return;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const DoctorScopeRefused &) {
        notice(context, ActionsTexts::of(context)->viewOnlyOtherProviders(), kShortNoticeMs, false);
        return;
    } catch (const ChartWriteRefused &refused) {
        const bool long_ = refused.reason() == ChartWriteRefusal::correctionNotOnPlan;
        notice(context, refusalText(*ChartTexts::of(context), refused.reason()), long_ ? kLongNoticeMs : kShortNoticeMs,
               false);
        return;
    } catch (...) {
    }
    showAppError(context, error);
}

bool reportChartWrite(QWidget *context, const ChartWriteOutcome &outcome)
{
    switch (outcome.kind) {
    case ChartWriteKind::refused:
    case ChartWriteKind::failed: showChartWriteError(context, outcome.error); return false;
    case ChartWriteKind::busy: return false;
    case ChartWriteKind::saved:
    case ChartWriteKind::unchanged: break;
    }
    if (!context)
        return true;
    if (outcome.planError) {
        bool chargeStays = false;
        try {
            std::rethrow_exception(outcome.planError);
        } catch (const ChargeVoidNeedsAdmin &) {
            chargeStays = true;
        } catch (...) {
        }
        const auto texts = ChartTexts::of(context);
        if (chargeStays)
            notice(context, texts->chartChargeStaysOnBill(), kLongNoticeMs, true);
        else
            notice(context, texts->chartPlanNotUpdated(), kShortNoticeMs, true);
    } else if (outcome.take && !outcome.take->isComplete()) {
        notice(context, completionNotice(*ClinicalTexts::of(context), *outcome.take), kLongNoticeMs, false);
    }
    return true;
}

} // namespace orvik
