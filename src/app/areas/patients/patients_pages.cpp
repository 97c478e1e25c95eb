#include "app/areas/patients/patients_pages.h"

#include "core/di/service_locator.h"
#include "data/analytics/operations_service.h"
#include "data/documents/patient_photo.h"
#include "data/local/config/clinic_config.h"
#include "data/sync/sync_engine.h"
#include "domain/access/access.h"
#include "core/notifications/notification_service.h"
#include "domain/access/permissions.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/family_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/patient_coverage_repository.h"
#include "domain/repositories/reminder_repository.h"
#include "domain/repositories/appointment_request_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/patient_tag_repository.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/import/patient_import_page.h"
#include "platform/camera/camera_picture_picker.h"
#include "presentation/features/patients/patient_form_page.h"
#include "presentation/features/patients/patient_list_page.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "presentation/features/patients/widgets/patient_status_menu.h"
#include "presentation/router/app_router.h"
#include "presentation/router/page_registry.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/images/file_dialog_picture_picker.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUuid>

namespace orvik {

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

PatientListActions listActions()
{
    PatientListActions actions;
    actions.watchRoster = [] { return sl().get<PatientRepository>()->watchAllPatients(); };
    actions.watchSignals = [] { return sl().get<OperationsService>()->watchPatientListSignals(); };
    actions.derivedStates = []() -> QCoro::Task<PatientDerivedStates> {
        auto reading = sl().get<OperationsService>()->patientDerivedStates();
        co_return co_await std::move(reading);
    };
    actions.leads = []() -> QCoro::Task<QList<WaitlistEntry>> {
        auto reading = sl().get<OperationsService>()->leads();
        co_return co_await std::move(reading);
    };
    actions.tags = []() -> QCoro::Task<QList<PatientTag>> {
        auto reading = sl().get<PatientTagRepository>()->getAllTags();
        co_return co_await std::move(reading);
    };
    return actions;
}

// The page above the context's page, waited for until it leaves.
QCoro::Task<bool> openAbove(QWidget *context, QString location)
{
    auto pushing = AppScope::of(context).router().pushForResult(std::move(location));
    co_await std::move(pushing);
    co_return true;
}

PatientListPageActions listPageActions()
{
    PatientListPageActions actions;
    actions.list = listActions();
    actions.canImport = [] { return Access::canSee(QStringLiteral("patients.import")); };
    actions.phone = [](const QString &raw) { return ClinicConfig::instance().phone(raw); };
    actions.book = [](QWidget *context, std::optional<QDateTime> day, QString notes) -> QCoro::Task<bool> {
        auto booking = QuickActions::book(context, QString(), day, notes);
        co_return co_await std::move(booking);
    };
    actions.markScheduled = [](QString requestId) -> QCoro::Task<bool> {
        auto writing = sl().get<AppointmentRequestRepository>()->setStatus(requestId, QStringLiteral("scheduled"));
        co_return co_await std::move(writing);
    };
    actions.detail = [](const QString &patientId, QWidget *parent) -> QWidget * {
        PageArguments arguments;
        arguments.pageClass = QStringLiteral("PatientProfilePage");
        arguments.location = QStringLiteral("/patients/") + patientId;
        arguments.matchedPath = arguments.location;
        arguments.pathParameters.insert(QStringLiteral("id"), patientId);
        arguments.values.insert(QStringLiteral("id"), patientId);
        arguments.values.insert(QStringLiteral("embedded"), true);
        return PageRegistry::build(arguments, parent);
    };
    actions.open = openAbove;
    return actions;
}

QCoro::Task<std::optional<PickedImportFile>> pickCsvFile(QWidget *context)
{
    const auto texts = PatientsTexts::of(context);
    const QString path = QFileDialog::getOpenFileName(context, texts ? texts->patientImportChoose() : QString(),
                                                      QString(), QStringLiteral("CSV (*.csv *.txt)"));
    if (path.isEmpty())
        co_return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the chosen file could not be opened");
    co_return PickedImportFile{QFileInfo(path).fileName(), file.readAll()};
}

PatientImportPageActions importPageActions()
{
    PatientImportPageActions actions;
    actions.import.storedPatients = []() -> QCoro::Task<QList<Patient>> {
        auto reading = sl().get<PatientRepository>()->getAllPatients();
        co_return co_await std::move(reading);
    };
    actions.import.savePatient = [](Patient patient) -> QCoro::Task<> {
        auto saving = sl().get<PatientRepository>()->savePatient(std::move(patient));
        co_await std::move(saving);
    };
    actions.import.newId = newUuid;
    actions.import.now = [] { return QDateTime::currentDateTime(); };
    actions.pickFile = pickCsvFile;
    actions.isolatedPhone = [](const QString &raw) { return ClinicConfig::instance().isolatedPhone(raw); };
    actions.viewPatients = [](QWidget *context) {
        auto replacing = AppScope::of(context).router().replaceTop(QStringLiteral("/patients"));
        Q_UNUSED(replacing);
    };
    actions.back = [](QWidget *context) {
        auto backing = AppScope::of(context).router().back();
        Q_UNUSED(backing);
    };
    return actions;
}

PatientFormActions formActions()
{
    PatientFormActions actions;
    actions.patientById = [](QString id) { return sl().get<PatientRepository>()->getPatientById(std::move(id)); };
    actions.savePatient = [](Patient patient) { return sl().get<PatientRepository>()->savePatient(std::move(patient)); };
    actions.saveFamily = [](Family family) { return sl().get<FamilyRepository>()->saveFamily(std::move(family)); };
    actions.deleteFamily = [](QString id) { return sl().get<FamilyRepository>()->deleteFamily(std::move(id)); };
    actions.uploadPhoto = [](QByteArray bytes, QString extension) {
        return sl().get<PatientPhoto>()->upload(std::move(bytes), std::move(extension));
    };
    actions.newId = newUuid;
    actions.now = [] { return QDateTime::currentDateTime(); };
    return actions;
}

PatientFormPageActions formPageActions()
{
    PatientFormPageActions actions;
    actions.form = formActions();
    actions.loadPatient = [](QString id) { return sl().get<PatientRepository>()->getPatientById(std::move(id)); };
    actions.pick.search = [](QString query) { return sl().get<PatientRepository>()->searchPatients(std::move(query)); };
    actions.pick.isolatedPhone = [](const QString &raw) { return ClinicConfig::instance().isolatedPhone(raw); };
    actions.familyMembers = [](QString familyId) {
        return sl().get<PatientRepository>()->getPatientsByFamily(std::move(familyId));
    };
    actions.duplicates = [](DedupCandidate candidate) {
        return sl().get<PatientRepository>()->findPossibleDuplicates(std::move(candidate));
    };
    actions.syncStatus = []() -> std::optional<SyncSnapshot> {
        if (!sl().isRegistered<SyncEngine>())
            return std::nullopt;
        return sl().get<SyncEngine>()->status().value();
    };
    actions.gallery = std::make_shared<FileDialogPicturePicker>();
    actions.camera = std::make_shared<CameraPicturePicker>();
    actions.openAbove = [](QWidget *context, QString location) -> QCoro::Task<> {
        auto pushing = AppScope::of(context).router().push(std::move(location));
        co_await std::move(pushing);
    };
    actions.replaceWith = [](QWidget *context, QString location) -> QCoro::Task<> {
        auto replacing = AppScope::of(context).router().replaceTop(std::move(location));
        co_await std::move(replacing);
    };
    actions.closeWith = [](QWidget *context, QVariant result) -> QCoro::Task<> {
        auto popping = AppScope::of(context).router().pop(std::optional<QVariant>(std::move(result)));
        co_await std::move(popping);
    };
    actions.back = [](QWidget *context) {
        auto backing = AppScope::of(context).router().back();
        Q_UNUSED(backing);
    };
    return actions;
}

PatientStatusActions statusActions()
{
    PatientStatusActions a;
    a.patientById = [](QString id) { return sl().get<PatientRepository>()->getPatientById(std::move(id)); };
    a.familyMembers = [](QString familyId) {
        return sl().get<PatientRepository>()->getPatientsByFamily(std::move(familyId));
    };
    a.setStatus = [](QString id, QString status) {
        return sl().get<PatientRepository>()->setStatus(std::move(id), std::move(status));
    };
    a.appointmentsOf = [](QString id) { return sl().get<AppointmentRepository>()->getAppointmentsForPatient(std::move(id)); };
    a.appointmentsOn = [](QDateTime day) { return sl().get<AppointmentRepository>()->getAppointmentsForDate(day); };
    a.setVisitStatus = [](QString id, QString status) {
        return sl().get<AppointmentRepository>()->setVisitStatus(std::move(id), std::move(status));
    };
    a.remindersOf = [](QString id) { return sl().get<ReminderRepository>()->getRemindersForPatient(std::move(id)); };
    a.setReminderStatus = [](QString id, QString status) {
        return sl().get<ReminderRepository>()->updateStatus(std::move(id), std::move(status));
    };
    a.family = [](QString id) { return sl().get<FamilyRepository>()->getFamily(std::move(id)); };
    a.setHead = [](QString familyId, std::optional<QString> head) {
        return sl().get<FamilyRepository>()->setHead(std::move(familyId), std::move(head));
    };
    a.coveragesOf = [](QString id) { return sl().get<PatientCoverageRepository>()->getForPatient(std::move(id)); };
    a.balanceOf = [](QString id) { return sl().get<LedgerRepository>()->getPatientBalance(std::move(id)); };
    a.cancelNotification = [](int id) -> QCoro::Task<> {
        if (sl().isRegistered<NotificationService>())
            co_await sl().get<NotificationService>()->cancel(id);
    };
    a.scheduleNotification = [](Reminder reminder) -> QCoro::Task<> {
        if (sl().isRegistered<NotificationService>())
            co_await sl().get<NotificationService>()->schedule(reminder.toNotificationReminder());
    };
    a.canEditPatient = [] { return Permissions::can(Capability::patientRecordsWrite); };
    a.canWriteScheduling = [] { return Permissions::can(Capability::schedulingWrite); };
    a.canSeeFamily = [] { return Access::canSeeAnyScope(QStringLiteral("patients.family")); };
    a.money = [](bool persian, double amount) { return ClinicConfig::instance().money(persian, amount); };
    a.now = [] { return QDateTime::currentDateTime(); };
    return a;
}

PatientControlServices controlServices()
{
    PatientControlServices services;
    if (sl().isRegistered<PatientTagRepository>()) {
        const auto tags = sl().get<PatientTagRepository>();
        services.tagsOf = [tags](QString patientId) { return tags->getTagsForPatient(std::move(patientId)); };
        services.saveTag = [tags](PatientTag tag) { return tags->saveTag(std::move(tag)); };
        services.deleteTag = [tags](QString id) { return tags->deleteTag(std::move(id)); };
    }
    if (sl().isRegistered<PatientPhoto>()) {
        const auto photo = sl().get<PatientPhoto>();
        services.resolvePhoto = [photo](QString id, std::optional<QString> key, std::optional<QString> url) {
            return photo->resolveStored(std::move(id), std::move(key), std::move(url));
        };
    }
    services.imageServices = [] { return R2Image::registryServices(); };
    services.newId = newUuid;
    services.now = [] { return QDateTime::currentDateTime(); };
    return services;
}

} // namespace

void registerPatientPages()
{
    providePatientControlServices(controlServices);
    providePatientStatusActions(statusActions);
    PageRegistry::add(QStringLiteral("PatientListPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new PatientListPage(listPageActions(), parent);
    });
    PageRegistry::add(QStringLiteral("PatientFormPage"), [](const PageArguments &arguments, QWidget *parent) -> QWidget * {
        const QString id = arguments.pathParameter(QStringLiteral("id"));
        return new PatientFormPage(id.isEmpty() ? std::nullopt : std::optional(id), formPageActions(), parent);
    });
    PageRegistry::add(QStringLiteral("PatientImportPage"), [](const PageArguments &, QWidget *parent) -> QWidget * {
        return new PatientImportPage(importPageActions(), parent);
    });
}

} // namespace orvik
