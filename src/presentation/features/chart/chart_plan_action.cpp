#include "presentation/features/chart/chart_plan_action.h"

#include "core/errors/app_error_kind.h"
#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "domain/entities/tooth_status.h"
#include "l10n/areas/chart_texts.h"
#include "presentation/features/chart/bloc/chart_write.h"
#include "presentation/features/chart/chart_write_notices.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/theme.h"

#include <QPointer>
#include <QWidget>

namespace orvik {

namespace {
bool shownAsWriteRefusal(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChartWriteRefused &) {
        return true;
    } catch (...) {
    }
    const AppErrorKind kind = classifyError(error);
    return kind == AppErrorKind::writeBlocked || kind == AppErrorKind::deviceBlocked;
}
} // namespace

QCoro::Task<> generatePlanFromChartPage(QWidget *page, GeneratePlanRequest request)
{
    QPointer<QWidget> self(page);
    const std::exception_ptr refusal = request.asOf
        ? std::make_exception_ptr(ChartWriteRefused(ChartWriteRefusal::history))
        : chartWriteBlocker();
    if (refusal) {
        showChartWriteError(page, refusal);
        co_return;
    }
    QList<ClinicalRecord> planned;
    for (const ClinicalRecord &r : request.liveRecords)
        if (ToothStatus::normalize(r.status) == ToothStatus::planned)
            planned << r;
    if (planned.isEmpty()) {
        showAppNotice(page, ChartTexts::of(page)->chartNoPlannedFindings());
        co_return;
    }
    std::exception_ptr failure;
    PlanGeneration result;
    try {
        auto generating = generatePlanFromChart(request.stores, request.patientId, planned);
        result = co_await std::move(generating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (shownAsWriteRefusal(failure)) {
            showChartWriteError(self, failure);
        } else {
            AppLogger::error(QStringLiteral("Odontogram"), QStringLiteral("generate plan failed"), failure);
            NoticeOptions options;
            options.backgroundColor = Theme::mc(self).danger;
            showAppNotice(self, ChartTexts::of(self)->chartPlanCreateFailed(), options);
        }
        co_return;
    }
    const auto texts = ChartTexts::of(self);
    QString text;
    if (result.added == 0 && result.treated >= 1 && result.treated == result.skipped)
        text = texts->chartPlanAllTreated();
    else if (result.added == 0 && result.skipped >= 1)
        text = texts->chartPlanAllOnOpenPlan();
    else
        text = texts->chartPlanCreated(result.added);
    showAppNotice(self, text);
    if (request.push) {
        auto pushing = request.push(QStringLiteral("/patients/") + request.patientId + QStringLiteral("/treatment-plans"));
        co_await std::move(pushing);
    }
}

} // namespace orvik
