#include "app/areas/patients/front_desk_pages.h"

#include "core/di/service_locator.h"
#include "data/analytics/insurance_expiry_worklist.h"
#include "data/analytics/operations_service.h"
#include "data/documents/pdf_export.h"
#include "data/local/database/app_database.h"
#include "domain/access/access.h"
#include "core/async/clock.h"
#include "data/local/config/clinic_config.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/patient_tag_repository.h"
#include "domain/repositories/treatment_plan_repository.h"
#include "presentation/features/flow_board/flow_board_page.h"
#include "presentation/features/today/today_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/app_scope.h"

#include "core/async/fire_and_forget.h"

namespace orvik {

namespace {

TodayPageActions todayActions()
{
    TodayPageActions actions;
    actions.watchToday = [] { return sl().get<OperationsService>()->watchToday(); };
    actions.setVisitStatus = [](QString id, QString status) -> QCoro::Task<> {
        auto writing = sl().get<AppointmentRepository>()->setVisitStatus(id, status);
        co_await std::move(writing);
    };
    actions.freshBoard = []() -> QCoro::Task<TodayBoard> {
        auto reading = sl().get<OperationsService>()->today();
        co_return co_await std::move(reading);
    };
    actions.expiringCoverages = [](QDateTime day) -> QCoro::Task<QList<ExpiringCoverage>> {
        InsuranceExpiryWorklist worklist(sl().get<db::AppDatabase>());
        auto listing = worklist.list(day);
        co_return co_await std::move(listing);
    };
    actions.presentPdf = [](PdfExport::Builder builder, QString title) -> QCoro::Task<QString> {
        auto presenting = sl().get<PdfExport>()->present(std::move(builder), std::move(title));
        co_return co_await std::move(presenting);
    };
    actions.accessRevision = [] { return Access::revision(); };
    actions.allowsLocation = [](const QString &location) { return Access::allowsLocation(location); };
    actions.canChangeVisitStatus = [] { return TodayPage::canChangeVisitStatus(); };
    actions.book = [](QWidget *context) -> QCoro::Task<bool> {
        auto booking = QuickActions::book(context, QString());
        co_return co_await std::move(booking);
    };
    actions.push = [](QWidget *context, QString location) {
        const QString what = QStringLiteral("open ") + location;
        fireAndForget(AppScope::of(context).router().push(std::move(location)), QStringLiteral("Today"), what);
    };
    return actions;
}

FlowBoardActions flowBoardActions()
{
    FlowBoardActions actions;
    actions.watchDay = [](QDateTime day) { return sl().get<AppointmentRepository>()->watchAppointmentsForDate(day); };
    actions.readDay = [](QDateTime day) -> QCoro::Task<QList<Appointment>> {
        auto reading = sl().get<AppointmentRepository>()->getAppointmentsForDate(day);
        co_return co_await std::move(reading);
    };
    actions.setVisitStatus = [](QString id, QString status) -> QCoro::Task<> {
        auto writing = sl().get<AppointmentRepository>()->setVisitStatus(id, status);
        co_await std::move(writing);
    };
    actions.setConfirmationStatus = [](QString id, QString answer) -> QCoro::Task<> {
        auto writing = sl().get<AppointmentRepository>()->setConfirmationStatus(id, answer);
        co_await std::move(writing);
    };
    actions.allTags = []() -> QCoro::Task<QList<PatientTag>> {
        auto reading = sl().get<PatientTagRepository>()->getAllTags();
        co_return co_await std::move(reading);
    };
    actions.planItems = [](QString planId) -> QCoro::Task<QList<TreatmentPlanItem>> {
        auto reading = sl().get<TreatmentPlanRepository>()->getItemsForPlan(planId);
        co_return co_await std::move(reading);
    };
    actions.setItemStatus = [](QString itemId, QString status) -> QCoro::Task<> {
        auto writing = sl().get<TreatmentPlanRepository>()->updateItemStatus(itemId, status);
        co_await std::move(writing);
    };
    actions.chairs = [] { return ClinicConfig::instance().operatories; };
    actions.canSchedule = [] { return TodayPage::canChangeVisitStatus(); };
    actions.timers = &Clock::system();
    return actions;
}

} // namespace

void registerFrontDeskPages()
{
    PageRegistry::add(QStringLiteral("TodayPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new TodayPage(todayActions(), parent);
    });
    PageRegistry::add(QStringLiteral("FlowBoardPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new FlowBoardPage(flowBoardActions(), parent);
    });
}

} // namespace orvik
