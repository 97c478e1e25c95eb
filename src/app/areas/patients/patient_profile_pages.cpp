#include "app/areas/patients/patient_profile_pages.h"

#include "core/di/service_locator.h"
#include "data/ai/patient_context_builder.h"
#include "data/analytics/operations_service.h"
#include "data/datasources/remote/clinical_scribe_service.h"
#include "data/documents/patient_summary_pdf.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "domain/access/ai_tools.h"
#include "domain/access/permissions.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/claim_repository.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/treatment_plan_repository.h"
#include "presentation/features/chart/three_d/chart3d_snapshot.h"
#include "presentation/features/patients/patient_profile_page.h"
#include "presentation/features/patients/widgets/patient_status_menu.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/app_scope.h"

#include <QUuid>

namespace orvik {

namespace {

PatientAlertServices alertServices()
{
    PatientAlertServices services;
    if (sl().isRegistered<PatientAlertRepository>()) {
        const auto alerts = sl().get<PatientAlertRepository>();
        services.alertsOf = [alerts](QString patientId) { return alerts->getAlertsForPatient(std::move(patientId)); };
        services.saveAlert = [alerts](PatientAlert alert) { return alerts->saveAlert(std::move(alert)); };
        services.deleteAlert = [alerts](QString id) { return alerts->deleteAlert(std::move(id)); };
    }
    if (sl().isRegistered<IntakeFormRepository>()) {
        const auto intakes = sl().get<IntakeFormRepository>();
        services.intakeOf = [intakes](QString patientId) { return intakes->getLatestForPatient(std::move(patientId)); };
    }
    services.newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    services.now = [] { return QDateTime::currentDateTime(); };
    return services;
}

PatientProfileReads profileReads()
{
    PatientProfileReads reads;
    reads.derivedState = [](QString id) { return sl().get<OperationsService>()->derivedStateFor(std::move(id)); };
    reads.balance = [](QString id) { return sl().get<LedgerRepository>()->getPatientBalance(std::move(id)); };
    reads.appointments = [](QString id) {
        return sl().get<AppointmentRepository>()->getAppointmentsForPatient(std::move(id));
    };
    reads.plans = [](QString id) { return sl().get<TreatmentPlanRepository>()->getPlansForPatient(std::move(id)); };
    reads.planItems = [](QString id) { return sl().get<TreatmentPlanRepository>()->getItemsForPlan(std::move(id)); };
    reads.claims = [](QString id) { return sl().get<ClaimRepository>()->getClaimsForPatient(std::move(id)); };
    reads.profileSignals = [] { return sl().get<OperationsService>()->watchPatientProfileSignals(); };
    return reads;
}

PatientSummaryServices summaryServices()
{
    PatientSummaryServices services;
    services.clinicId = [] { return ClinicSession::instance().clinicId; };
    services.userId = [] { return ClinicSession::instance().userId.value_or(QString()); };
    services.context = [](QString patientId, bool persian) {
        return PatientContextBuilder::fromRegistry()->build(std::move(patientId), persian);
    };
    services.draft = [](QString prompt) {
        return sl().get<ClinicalScribeService>()->draftText(std::move(prompt), QStringLiteral("summary"));
    };
    services.available = [] { return aiToolAvailable(AiTool::summary); };
    return services;
}

PatientProfileActions profileActions()
{
    PatientProfileActions actions;
    actions.watch = [](QString id) { return sl().get<PatientRepository>()->watchPatientById(std::move(id)); };
    actions.reads = profileReads();
    actions.format.money = [](bool persian, double amount) { return ClinicConfig::instance().money(persian, amount); };
    actions.format.tooth = [](int fdi, bool persian) { return ClinicConfig::instance().tooth(fdi, persian); };
    actions.format.isolatedPhone = [](const QString &raw) { return ClinicConfig::instance().isolatedPhone(raw); };
    actions.format.inactiveAfterMonths = [] { return ClinicConfig::instance().inactiveAfterMonths; };
    actions.tiles.tiles = visibleProfileTiles;
    actions.tiles.can = [](Capability capability) { return Permissions::can(capability); };
    actions.tiles.revision = Access::revision;
    actions.canSeeAnyScope = [](const QString &surface) { return Access::canSeeAnyScope(surface); };
    actions.push = [](QWidget *context, const QString &location) {
        auto pushing = AppScope::of(context).router().push(location);
        Q_UNUSED(pushing);
    };
    actions.exportPdf = [](QWidget *, Patient patient, bool persian) -> QCoro::Task<> {
        auto exporting = sl().get<PatientSummaryPdf>()->generate(summaryChartPicture(persian), persian, std::move(patient));
        co_await std::move(exporting);
    };
    actions.changeStatus = [](QWidget *context, Patient patient) -> QCoro::Task<> {
        // the record shows the new status when the patient's watch brings the written row
        auto choosing = showPatientStatusMenu(context, std::move(patient));
        co_await std::move(choosing);
    };
    actions.book = [](QWidget *context, QString patientId) { return QuickActions::book(context, std::move(patientId)); };
    actions.takePayment = [](QWidget *context, QString patientId) {
        return QuickActions::takePayment(context, std::move(patientId));
    };
    actions.summary = summaryServices();
    actions.alerts = alertServices();
    actions.controls = [] { return patientControlServices(); };
    return actions;
}

} // namespace

PatientSummaryPdf::ChartPicture summaryChartPicture(bool persian)
{
    // drawn on the UI thread: the scene cache is not guarded
    return [persian](QList<ClinicalRecord> records) -> QCoro::Task<QByteArray> {
        Chart3DSnapshot::Options options;
        options.fa = persian;
        co_return Chart3DSnapshot::render(records, ClinicConfig::instance().toothNumbering, options);
    };
}

void registerPatientProfilePages()
{
    providePatientAlertServices(alertServices);
    PageRegistry::add(QStringLiteral("PatientProfilePage"), [](const PageArguments &a, QWidget *parent) -> QWidget * {
        return new PatientProfilePage(a.text(QStringLiteral("id")), a.values.value(QStringLiteral("embedded")).toBool(),
                                      profileActions(), parent);
    });
}

} // namespace orvik
