#include "app/areas/areas.h"

#include "core/config/region.h"
#include "core/di/service_locator.h"
#include "data/local/config/clinic_config.h"
#include "data/local/prefs/schedule_prefs.h"
#include "data/repositories/reminder_automation.h"
#include "domain/access/access.h"
#include "domain/access/permissions.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/appointment_series_repository.h"
#include "domain/repositories/family_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/provider_repository.h"
#include "domain/use_cases/outreach/patient_comms.h"
#include "presentation/features/calendar/pages/appointment_form_page.h"
#include "presentation/features/calendar/pages/calendar_page.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/app_scope.h"

#include <QUuid>

namespace orvik {

namespace {

// The reminder address of a patient: the family head's for a minor without one of its own.
QCoro::Task<std::optional<QString>> reminderAddress(Patient patient)
{
    try {
        if (sl().isRegistered<FamilyRepository>()) {
            auto resolving =
                PatientComms::resolve(patient, *sl().get<FamilyRepository>(), *sl().get<PatientRepository>());
            const std::optional<CommsRecipient> recipient = co_await std::move(resolving);
            co_return recipient ? std::optional<QString>(recipient->address) : std::nullopt;
        }
        const std::optional<CommsRecipient> recipient = PatientComms::recipientFor(patient, QDateTime::currentDateTime());
        co_return recipient ? std::optional<QString>(recipient->address) : std::nullopt;
    } catch (...) {
        co_return PatientComms::addressOf(patient);
    }
}

AppointmentFormActions formBlocActions()
{
    AppointmentFormActions a;
    a.allPatients = []() -> QCoro::Task<QList<Patient>> {
        auto reading = sl().get<PatientRepository>()->getAllPatients();
        co_return co_await std::move(reading);
    };
    a.saveAppointment = [](Appointment value) -> QCoro::Task<> {
        auto saving = sl().get<AppointmentRepository>()->saveAppointment(std::move(value));
        co_await std::move(saving);
    };
    a.appointmentsForSeries = [](QString seriesId) -> QCoro::Task<QList<Appointment>> {
        auto reading = sl().get<AppointmentRepository>()->getAppointmentsForSeries(std::move(seriesId));
        co_return co_await std::move(reading);
    };
    a.deleteAppointment = [](QString id) -> QCoro::Task<> {
        auto deleting = sl().get<AppointmentRepository>()->deleteAppointment(std::move(id));
        co_await std::move(deleting);
    };
    a.createSeries = [](AppointmentSeries series) -> QCoro::Task<> {
        auto creating = sl().get<AppointmentSeriesRepository>()->createSeries(std::move(series));
        co_await std::move(creating);
    };
    a.deleteSeries = [](QString id) -> QCoro::Task<> {
        auto deleting = sl().get<AppointmentSeriesRepository>()->deleteSeries(std::move(id));
        co_await std::move(deleting);
    };
    a.remind = [](Appointment value, bool email, int leadDays, std::optional<QString> address,
                  std::optional<QString> name) -> QCoro::Task<> {
        auto reminding = sl().get<ReminderAutomation>()->forAppointment(std::move(value), email, leadDays,
                                                                        std::move(address), std::move(name));
        co_await std::move(reminding);
    };
    a.reminderAddress = reminderAddress;
    a.canWrite = [] { return Permissions::can(Capability::schedulingWrite); };
    a.reminderLeadDays = [] { return ClinicConfig::instance().reminderLeadDays; };
    a.newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    a.now = [] { return QDateTime::currentDateTime(); };
    return a;
}

AppointmentFormPageActions formPageActions()
{
    AppointmentFormPageActions a;
    a.bloc = formBlocActions();
    a.providers = [](bool activeOnly) -> QCoro::Task<QList<Provider>> {
        if (!sl().isRegistered<ProviderRepository>())
            co_return {};
        auto reading = sl().get<ProviderRepository>()->getProviders(activeOnly);
        co_return co_await std::move(reading);
    };
    a.dayAppointments = [](QDateTime day) -> QCoro::Task<QList<Appointment>> {
        auto reading = sl().get<AppointmentRepository>()->getAppointmentsForDate(std::move(day));
        co_return co_await std::move(reading);
    };
    a.canWrite = [] { return Permissions::can(Capability::schedulingWrite); };
    a.chairs = [] { return ClinicConfig::instance().operatories; };
    a.clinicDay = [] { return ClinicConfig::instance().day(); };
    a.worksOn = [](int weekday) { return ClinicConfig::instance().worksOn(weekday); };
    a.isolatedPhone = [](const QString &raw) { return ClinicConfig::instance().isolatedPhone(raw); };
    a.emailReminder = !RegionConfig::current().hasChannel(CommsChannel::telegram);
    a.close = [](QWidget *page, bool saved) {
        AppRouter &router = AppScope::of(page).router();
        if (router.canPop()) {
            auto leaving = router.pop(saved ? std::optional<QVariant>(QVariant(true)) : std::nullopt);
            Q_UNUSED(leaving);
        } else {
            auto going = router.go(QStringLiteral("/schedule"));
            Q_UNUSED(going);
        }
    };
    a.onRightsChanged = [](QObject *owner, std::function<void()> changed) {
        auto listening = std::make_shared<Subscription>(Access::revision().listen([changed](int) { changed(); }));
        // the listening ends with the page
        QObject::connect(owner, &QObject::destroyed, owner, [listening] {});
    };
    return a;
}

// Every screen that books or edits a visit opens the form through this, above its own page.
class RoutedAppointmentForm final : public AppointmentFormLauncher {
public:
    QCoro::Task<bool> open(QWidget *context, AppointmentFormRequest request) override
    {
        auto pushing = AppScope::of(context).router().pushFor<bool>(QStringLiteral("/schedule/new"),
                                                                    QVariant::fromValue(std::move(request)));
        const std::optional<bool> saved = co_await std::move(pushing);
        co_return saved.value_or(false);
    }
};

CalendarPageActions calendarPageActions()
{
    CalendarPageActions a;
    a.watchDay = [](QDateTime day) { return sl().get<AppointmentRepository>()->watchAppointmentsForDate(std::move(day)); };
    a.watchVisitCounts = [](QDateTime from, QDateTime to) {
        return sl().get<AppointmentRepository>()->watchVisitCountsBetween(std::move(from), std::move(to));
    };
    a.activeProviders = []() -> QCoro::Task<QList<Provider>> {
        if (!sl().isRegistered<ProviderRepository>())
            co_return {};
        auto reading = sl().get<ProviderRepository>()->getProviders(true);
        co_return co_await std::move(reading);
    };
    a.defaultProviderId = []() -> std::optional<QString> {
        if (!sl().isRegistered<SchedulePrefs>())
            return std::nullopt;
        return sl().get<SchedulePrefs>()->defaultProviderId();
    };
    a.setVisitStatus = [](QString id, QString status) -> QCoro::Task<> {
        auto writing = sl().get<AppointmentRepository>()->setVisitStatus(std::move(id), std::move(status));
        co_await std::move(writing);
    };
    a.storedAppointment = [](Appointment drawn) -> QCoro::Task<std::optional<Appointment>> {
        auto &store = *sl().get<AppointmentRepository>();
        // the visit may have moved to another day meanwhile: the patient's visits hold it wherever it is
        auto reading = store.getAppointmentsForPatient(drawn.patientId);
        const QList<Appointment> patients = co_await std::move(reading);
        for (const Appointment &row : patients)
            if (row.id == drawn.id)
                co_return row;
        auto day = store.getAppointmentsForDate(drawn.startTime);
        const QList<Appointment> sameDay = co_await std::move(day);
        for (const Appointment &row : sameDay)
            if (row.id == drawn.id)
                co_return row;
        co_return std::nullopt;
    };
    a.saveAppointment = [](Appointment value) -> QCoro::Task<> {
        auto saving = sl().get<AppointmentRepository>()->saveAppointment(std::move(value));
        co_await std::move(saving);
    };
    a.canSchedule = [] { return Permissions::can(Capability::schedulingWrite); };
    a.clinic = [] {
        const ClinicConfig &config = ClinicConfig::instance();
        return DayGridClinic{config.operatories, config.day(),
                             [](int weekday) { return ClinicConfig::instance().worksOn(weekday); }};
    };
    a.openForm = [](QWidget *context, AppointmentFormRequest request) -> QCoro::Task<bool> {
        RoutedAppointmentForm form;
        auto opening = form.open(context, std::move(request));
        co_return co_await std::move(opening);
    };
    a.onRightsChanged = formPageActions().onRightsChanged;
    return a;
}

void registerSchedulePages()
{
    PageRegistry::add(QStringLiteral("CalendarPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new CalendarPage(calendarPageActions(), parent);
    });
    PageRegistry::add(QStringLiteral("AppointmentFormPage"),
                      [](const PageArguments &arguments, QWidget *parent) -> QWidget * {
                          // reached by its path the form is an empty booking; pushed by a screen it carries that screen's request
                          const AppointmentFormRequest request = arguments.extra.canConvert<AppointmentFormRequest>()
                              ? arguments.extra.value<AppointmentFormRequest>()
                              : AppointmentFormRequest{};
                          return new AppointmentFormPage(request, formPageActions(), parent);
                      });
}

} // namespace

// The appointment form and the launcher every booking screen opens it with.
AreaModule scheduleArea()
{
    AreaModule area(QStringLiteral("schedule"));
    area.service<AppointmentFormLauncher>([] { return std::make_shared<RoutedAppointmentForm>(); });
    area.pages.push_back(registerSchedulePages);
    return area;
}

} // namespace orvik
