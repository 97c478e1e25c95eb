// The patient form's holder and the status change over the real stores of a receptionist's device on the
// stand-in, a second device that pulls what they wrote, and the photo upload into the stand-in's storage.

#include <QCheckBox>
#include <QLabel>

#include "presentation/features/patients/bloc/patient_form_bloc.h"
#include "presentation/features/patients/widgets/patient_status_menu.h"

#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/documents/patient_photo.h"
#include "data/repositories/offline_family_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_patient_coverage_repository.h"
#include "data/repositories/schedule_device_fixture.h"
#include "data/sync/pending_upload_world.h"
#include "domain/access/access_fixture.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"
#include "support/picture_bytes.h"
#include "support/test_env.h"

#include <QImage>
#include <QPushButton>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// One device's schedule stores with its family, coverage and ledger stores, wired as the app wires them.
struct PatientDevice : test::ScheduleDevice {
    std::shared_ptr<OfflineFamilyRepository> families =
        OfflineFamilyRepository::create(device.db, *device.engine, device.session);
    std::shared_ptr<OfflinePatientCoverageRepository> coverages =
        OfflinePatientCoverageRepository::create(device.db, *device.engine, device.session);
    std::shared_ptr<OfflineLedgerRepository> ledger =
        OfflineLedgerRepository::create(device.db, *device.engine, device.session);

    PatientDevice(test::SyncWorld &world, const QString &user)
        : test::ScheduleDevice(world, user, QStringLiteral("patient-"))
    {
    }

    PatientFormActions formActions(std::shared_ptr<PatientPhoto> photo, Clock *clock)
    {
        PatientFormActions a;
        a.patientById = [this](QString id) { return patients->getPatientById(std::move(id)); };
        a.savePatient = [this](Patient p) { return patients->savePatient(std::move(p)); };
        a.saveFamily = [this](Family f) { return families->saveFamily(std::move(f)); };
        a.deleteFamily = [this](QString id) { return families->deleteFamily(std::move(id)); };
        a.uploadPhoto = [photo](QByteArray bytes, QString extension) {
            return photo->upload(std::move(bytes), std::move(extension));
        };
        a.newId = newId;
        a.now = [] { return QDateTime::currentDateTime(); };
        a.clock = clock;
        return a;
    }

    PatientStatusActions statusActions()
    {
        PatientStatusActions a;
        a.patientById = [this](QString id) { return patients->getPatientById(std::move(id)); };
        a.familyMembers = [this](QString familyId) { return patients->getPatientsByFamily(std::move(familyId)); };
        a.setStatus = [this](QString id, QString status) { return patients->setStatus(std::move(id), std::move(status)); };
        a.appointmentsOf = [this](QString id) { return appointments->getAppointmentsForPatient(std::move(id)); };
        a.appointmentsOn = [this](QDateTime day) { return appointments->getAppointmentsForDate(day); };
        a.setVisitStatus = [this](QString id, QString status) {
            return appointments->setVisitStatus(std::move(id), std::move(status));
        };
        a.remindersOf = [this](QString id) { return reminders->getRemindersForPatient(std::move(id)); };
        a.setReminderStatus = [this](QString id, QString status) {
            return reminders->updateStatus(std::move(id), std::move(status));
        };
        a.family = [this](QString id) { return families->getFamily(std::move(id)); };
        a.setHead = [this](QString familyId, std::optional<QString> head) {
            return families->setHead(std::move(familyId), std::move(head));
        };
        a.coveragesOf = [this](QString id) { return coverages->getForPatient(std::move(id)); };
        a.balanceOf = [this](QString id) { return ledger->getPatientBalance(std::move(id)); };
        a.cancelNotification = [this](int id) { return notifications->cancel(id); };
        a.scheduleNotification = [this](Reminder r) { return notifications->schedule(r.toNotificationReminder()); };
        a.canEditPatient = [] { return Permissions::can(Capability::patientRecordsWrite); };
        a.canWriteScheduling = [] { return Permissions::can(Capability::schedulingWrite); };
        a.canSeeFamily = [] { return true; };
        a.money = [](bool, double amount) { return QString::number(amount, 'f', 2); };
        a.now = [] { return QDateTime::currentDateTime(); };
        return a;
    }

    std::optional<Patient> patient(const QString &id) { return test::run(patients->getPatientById(id)); }
    QString visitStatus(const QString &patientId, const QString &id)
    {
        for (const Appointment &a : test::run(appointments->getAppointmentsForPatient(patientId)))
            if (a.id == id)
                return a.visitStatus;
        return QStringLiteral("(none)");
    }
    QString reminderStatus(const QString &patientId, const QString &id)
    {
        for (const Reminder &r : test::run(reminders->getRemindersForPatient(patientId)))
            if (r.id == id)
                return r.status;
        return QStringLiteral("(none)");
    }
};

QString serverText(test::SyncWorld &w, const QString &table, const QString &id, const QString &column)
{
    return test::serverRow(w, table, id).value(column).toVariant().toString();
}

Patient patientNamed(const QString &id, const QString &first, const QString &last)
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.phoneNumber = QStringLiteral("09121112233");
    p.status = QStringLiteral("active");
    p.createdAt = QDateTime::currentDateTime();
    return p;
}

} // namespace

TEST(PatientFormOnTheStandin, ANewPatientJoiningAMembersHouseholdReachesTheBackendAndASecondDevice)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::receptionist);
    PatientDevice desk(w, QStringLiteral("reception"));
    PatientDevice other(w, QStringLiteral("owner"));
    Patient member = patientNamed(QStringLiteral("pf-member"), QStringLiteral("Mina"), QStringLiteral("Rostami"));
    member.dateOfBirth = QDateTime(QDate(1980, 5, 1), QTime(0, 0));
    test::run(desk.patients->savePatient(member));
    ASSERT_TRUE(desk.device.settle());

    PatientFormBloc bloc(desk.formActions(nullptr, nullptr));
    SavePatientForm form;
    form.firstName = QStringLiteral(" Parastoo ");
    form.lastName = QStringLiteral("Rostami");
    form.phone = QStringLiteral("۰۹۱۲۷۷۷۸۸۹۹");
    form.emergencyPhone = QStringLiteral("09351112233");
    form.householdMember = member;
    test::run(bloc.save(form));
    ASSERT_EQ(bloc.state().phase, PatientFormPhase::success);
    const Patient saved = *bloc.state().saved;
    ASSERT_TRUE(saved.familyId);
    ASSERT_TRUE(desk.device.settle());

    // the backend holds the family headed by the adult member and both patients in it
    EXPECT_EQ(serverText(w, QStringLiteral("families"), *saved.familyId, QStringLiteral("head_of_household_patient_id")),
              member.id);
    EXPECT_EQ(serverText(w, QStringLiteral("patients"), member.id, QStringLiteral("family_id")), *saved.familyId);
    EXPECT_EQ(serverText(w, QStringLiteral("patients"), saved.id, QStringLiteral("family_id")), *saved.familyId);
    EXPECT_EQ(serverText(w, QStringLiteral("patients"), saved.id, QStringLiteral("first_name")),
              QStringLiteral("Parastoo"));
    EXPECT_EQ(serverText(w, QStringLiteral("patients"), saved.id, QStringLiteral("phone_number")), QStringLiteral("09127778899"));

    // the other device's stores read the household after a pull
    other.device.sync();
    const auto family = test::run(other.families->getFamily(*saved.familyId));
    ASSERT_TRUE(family);
    EXPECT_EQ(family->headOfHouseholdPatientId, member.id);
    QStringList household;
    for (const Patient &p : test::run(other.patients->getPatientsByFamily(*saved.familyId)))
        household << p.id;
    household.sort();
    QStringList expected{member.id, saved.id};
    expected.sort();
    EXPECT_EQ(household, expected);
}

TEST(PatientFormOnTheStandin, APhotoUploadsIntoTheStorageUnlessItTakesLongerThanTheLimit)
{
    struct Case {
        const char *name;
        std::chrono::seconds delay;
        bool stored;
    };
    const Case cases[] = {
        {"a slow upload that ends inside the limit is kept", std::chrono::seconds(20), true},
        {"an upload that outlasts the limit: saved without it", std::chrono::seconds(45), false},
    };
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::receptionist);
    PatientDevice desk(w, QStringLiteral("reception"));
    auto storage = upload_test::standinStorage(desk.device.client);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(QDateTime::currentDateTimeUtc());
        int uploadsStarted = 0;
        // the transfer waits on the test clock before it goes to the storage
        auto photo = std::make_shared<PatientPhoto>(
            [&clock, &uploadsStarted, storage, delay = c.delay](QByteArray bytes, QString extension) -> QCoro::Task<QString> {
                ++uploadsStarted;
                co_await clock.sleep(delay);
                auto uploading = storage->uploadImageBytes(std::move(bytes), std::move(extension));
                co_return co_await std::move(uploading);
            },
            [](QString) -> QCoro::Task<QList<PatientDocument>> { co_return QList<PatientDocument>(); });
        const Patient stored = patientNamed(newId(), QStringLiteral("Sara"), QStringLiteral("Karimi"));
        test::run(desk.patients->savePatient(stored));

        PatientFormBloc bloc(desk.formActions(photo, &clock));
        SavePatientForm form;
        form.editing = stored;
        form.firstName = stored.firstName;
        form.lastName = stored.lastName;
        form.phone = *stored.phoneNumber;
        form.photoBytes = test::filledPicture(Qt::red, QSize(32, 32));
        form.photoExtension = QStringLiteral("png");
        bool done = false;
        auto savingBody = [&]() -> QCoro::Task<> {
            co_await bloc.save(form);
            done = true;
        };
        auto saving = savingBody();
        ASSERT_TRUE(test::waitUntil([&] { return uploadsStarted == 1; }));
        clock.advance(c.delay < PatientFormBloc::kUploadLimit ? c.delay : PatientFormBloc::kUploadLimit);
        ASSERT_TRUE(test::waitUntil([&] { return done; }, 10000));
        ASSERT_EQ(bloc.state().phase, PatientFormPhase::success);
        EXPECT_EQ(bloc.state().photoFailed, !c.stored);
        ASSERT_TRUE(desk.device.settle());

        const QString key = serverText(w, QStringLiteral("patients"), stored.id, QStringLiteral("photo_key"));
        if (!c.stored) {
            EXPECT_TRUE(key.isEmpty()) << key.toStdString();
            continue;
        }
        ASSERT_FALSE(key.isEmpty());
        EXPECT_EQ(desk.patient(stored.id)->photoKey, key);
        // the stored object is the picture
        const std::optional<QByteArray> object = upload_test::storedObject(*storage, key);
        ASSERT_TRUE(object.has_value());
        EXPECT_EQ(QImage::fromData(*object).size(), QSize(32, 32));
    }
}

TEST(PatientStatusOnTheStandin, ArchivingStopsVisitsAndRemindersEverywhereAndUndoBringsThemBack)
{
    test::SyncWorld w;
    test::SignedInFixture signedIn;
    *signedIn.member = test::memberOf(UserRole::receptionist);
    PatientDevice desk(w, QStringLiteral("reception"));
    PatientDevice other(w, QStringLiteral("owner"));
    const Patient patient = patientNamed(QStringLiteral("ps-patient"), QStringLiteral("John"), QStringLiteral("Smith"));
    test::run(desk.patients->savePatient(patient));
    const QDateTime start = QDateTime(QDate::currentDate().addDays(3), QTime(10, 0));
    QStringList visitIds;
    for (int i = 0; i < 2; ++i) {
        Appointment a;
        a.id = QStringLiteral("ps-visit-%1").arg(i);
        a.patientId = patient.id;
        a.startTime = start.addDays(i * 2);
        a.endTime = a.startTime.addSecs(1800);
        a.operatoryId = QStringLiteral("op%1").arg(i + 1);
        a.visitStatus = QStringLiteral("scheduled");
        a.createdAt = QDateTime::currentDateTime();
        test::run(desk.appointments->saveAppointment(a));
        visitIds << a.id;
    }
    Reminder recall;
    recall.id = QStringLiteral("ps-recall");
    recall.patientId = patient.id;
    recall.status = QStringLiteral("pending");
    recall.channel = QStringLiteral("notification");
    recall.type = ReminderType::recall;
    recall.title = QStringLiteral("Six-month check-up");
    recall.dueDate = QDateTime::currentDateTime().addDays(5);
    test::run(desk.reminders->saveReminder(recall));
    ASSERT_TRUE(desk.device.settle());

    test::PageHost host(QStringLiteral("en"), QSize(1280, 900));
    host.show();
    std::optional<std::optional<QString>> result;
    auto runningBody = [&]() -> QCoro::Task<> {
        result = co_await showPatientStatusMenu(&host, patient, desk.statusActions());
    };
    auto running = runningBody();
    ASSERT_TRUE(test::waitUntil([&] {
        QWidget *top = ModalLayer::of(&host).top();
        return top && top->findChild<QWidget *>(QStringLiteral("patientStatusSheet"));
    }));
    test::findIn<QPushButton>(ModalLayer::of(&host).top(), QStringLiteral("status:archived"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<StatusConfirmDialog *>(ModalLayer::of(&host).top()); }));
    auto *dialog = dynamic_cast<StatusConfirmDialog *>(ModalLayer::of(&host).top());
    ASSERT_TRUE(dialog->followUpsBox());
    EXPECT_TRUE(dialog->followUpsBox()->isChecked());
    dialog->confirm();
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_EQ(*result, QStringLiteral("archived"));
    ASSERT_TRUE(desk.device.settle());

    auto everywhere = [&](const QString &status, const QString &visit, const QString &reminder) {
        EXPECT_EQ(serverText(w, QStringLiteral("patients"), patient.id, QStringLiteral("status")), status);
        for (const QString &id : visitIds)
            EXPECT_EQ(serverText(w, QStringLiteral("appointments"), id, QStringLiteral("visit_status")), visit) << id.toStdString();
        EXPECT_EQ(serverText(w, QStringLiteral("reminders"), recall.id, QStringLiteral("status")), reminder);
        other.device.sync();
        EXPECT_EQ(other.patient(patient.id)->status, status);
        for (const QString &id : visitIds)
            EXPECT_EQ(other.visitStatus(patient.id, id), visit) << id.toStdString();
        EXPECT_EQ(other.reminderStatus(patient.id, recall.id), reminder);
    };
    {
        SCOPED_TRACE("archived");
        everywhere(QStringLiteral("archived"), QStringLiteral("cancelled"), QStringLiteral("dismissed"));
    }

    // the notice's Undo puts back what nobody changed since
    AppNotice *notice = AppNotice::current(host.window());
    ASSERT_TRUE(notice && notice->actionButton());
    notice->actionButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return desk.patient(patient.id)->status == QStringLiteral("active"); }, 10000));
    ASSERT_TRUE(test::waitUntil(
        [&] { return desk.reminderStatus(patient.id, recall.id) == QStringLiteral("pending"); }, 10000));
    ASSERT_TRUE(desk.device.settle());
    {
        SCOPED_TRACE("undone");
        everywhere(QStringLiteral("active"), QStringLiteral("scheduled"), QStringLiteral("pending"));
    }
}
