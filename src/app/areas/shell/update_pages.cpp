#include "app/areas/shell/update_pages.h"

#include "app/setup_pages.h"
#include "data/analytics/analytics_service.h"
#include "data/analytics/operations_service.h"
#include "data/analytics/reports_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/lab_case_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/provider_repository.h"
#include "l10n/app_localizations.h"
#include "core/di/service_locator.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_page.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/chrome/brand_mark.h"

namespace orvik {

namespace {

// The home's reads over the registry's services, the clinic's settings, the session and the access rules.
RudodazaHomeActions homeReads()
{
    const auto operations = sl().get<OperationsService>();
    const auto analytics = sl().get<AnalyticsService>();
    const auto reports = sl().get<ReportsService>();
    const auto appointments = sl().get<AppointmentRepository>();
    const auto providers = sl().get<ProviderRepository>();
    RudodazaHomeActions reads;
    reads.todayBoard = [operations](QDateTime now) { return operations->today(now); };
    reads.analytics = [analytics](bool jalali) { return analytics->compute(jalali); };
    reads.appointmentsForDate = [appointments](QDateTime day) { return appointments->getAppointmentsForDate(day); };
    reads.unscheduledTreatment = [operations] { return operations->unscheduledTreatment(); };
    reads.pastDueBalances = [operations](QDateTime now, int olderThanDays) {
        return operations->pastDueBalances(now, olderThanDays);
    };
    reads.balancesOwed = [operations] { return operations->overdueBalances(); };
    reads.providers = [providers] { return providers->getProviders(); };
    reads.appointmentsBetween = [appointments](QDateTime from, QDateTime to) {
        return appointments->watchAppointmentsBetween(from, to);
    };
    reads.providerProduction = [reports](QDateTime from, QDateTime to) { return reports->providerProduction(from, to); };
    reads.homeSignals = [operations] { return operations->watchHomeSignals(); };
    reads.configRevisions = [] { return ClinicConfig::instance().revision().changes(); };
    reads.accessRevisions = [] { return Access::revision(); };
    reads.config = [] {
        const ClinicConfig &config = ClinicConfig::instance();
        HomeClinicConfig home;
        home.operatories = config.operatories;
        home.dayStartHour = config.dayStartHour;
        home.dayEndHour = config.dayEndHour;
        home.dayBreak = config.day().breakSpan();
        home.dailyGoal = config.dailyProductionGoal;
        home.overdueBalanceDays = config.overdueBalanceDays;
        home.workingDays = config.workingDays;
        return home;
    };
    reads.allowsLocation = [](const QString &location) { return Access::allowsLocation(location); };
    reads.canSee = [](const QString &surface) { return Access::canSee(surface); };
    reads.canSeeAnyScope = [](const QString &surface) { return Access::canSeeAnyScope(surface); };
    reads.providerId = [] { return ClinicSession::instance().providerId; };
    reads.clinicName = [] { return ClinicSession::instance().clinicName; };
    return reads;
}

RudodazaHomePageServices homeServices()
{
    RudodazaHomePageServices services;
    services.reads = homeReads;
    services.format = [](bool persian) {
        HomeFormat format;
        format.persian = persian;
        format.money = [persian](double amount) { return ClinicConfig::instance().money(persian, amount, 0); };
        format.inlineMoney = [persian](double amount) {
            return ClinicConfig::instance().isolatedMoney(persian, amount, 0);
        };
        return format;
    };
    services.worksOn = [](int weekday) { return ClinicConfig::instance().worksOn(weekday); };
    services.persona = [] {
        const ClinicSession &session = ClinicSession::instance();
        return homePersonaFor(session.isOwner, session.isProvider, session.role);
    };
    services.clinicName = [] { return ClinicSession::instance().clinicName; };
    services.roleLabel = [](const AppLocalizations &l10n) {
        return roleLabel(l10n, ClinicSession::instance().role);
    };
    services.sessionRevisions = [] { return ClinicSession::instance().revision().changes(); };
    services.accessRevisions = [] { return Access::revision(); };
    services.checklistCard = [](QWidget *parent) { return makeSetupChecklistCard(parent); };
    services.labReads = [] {
        const auto labCases = sl().get<LabCaseRepository>();
        const auto patients = sl().get<PatientRepository>();
        LabBenchActions reads;
        reads.activeLabCases = [labCases] { return labCases->watchActiveLabCases(); };
        reads.allPatients = [patients] { return patients->watchAllPatients(); };
        return reads;
    };
    return services;
}

} // namespace

void registerUpdatePages()
{
    // the home wraps itself in the update prompt
    PageRegistry::add(QStringLiteral("RudodazaHomePage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new RudodazaHomePage(homeServices(), parent);
    });
}

} // namespace orvik
