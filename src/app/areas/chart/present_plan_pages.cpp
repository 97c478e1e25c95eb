#include "app/areas/chart/present_plan_pages.h"

#include "core/di/service_locator.h"
#include "data/datasources/local/app_share_dir.h"
#include "data/local/config/clinic_config.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/repositories/patient_repository.h"
#include "platform/share/share_sheet.h"
#include "presentation/features/present_plan/present_plan_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/app_scope.h"

namespace orvik {

namespace {

PresentPlanActions presentPlanActions()
{
    PresentPlanActions actions;
    actions.records = [](QString id) { return sl().get<ClinicalRecordRepository>()->getRecordsForPatient(std::move(id)); };
    actions.patient = [](QString id) { return sl().get<PatientRepository>()->getPatientById(std::move(id)); };
    actions.numbering = [] { return ClinicConfig::instance().toothNumbering; };
    actions.share = std::make_shared<DesktopShareSheet>();
    actions.shareFolder = [] { return AppShareDir::get(); };
    actions.leave = [](QWidget *context, QString patientId) {
        AppRouter &router = AppScope::of(context).router();
        if (router.canPop()) {
            router.pop();
            return;
        }
        auto going = router.go(QStringLiteral("/patients/") + patientId);
        Q_UNUSED(going);
    };
    return actions;
}

} // namespace

void registerPresentPlanPages()
{
    PageRegistry::add(QStringLiteral("PresentPlanPage"), [](const PageArguments &a, QWidget *parent) -> QWidget * {
        return new PresentPlanPage(a.text(QStringLiteral("id")), presentPlanActions(), parent);
    });
}

} // namespace orvik
