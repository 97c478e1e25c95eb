#pragma once

// The quick actions over a real device: the patient, schedule and billing stores on an encrypted database of
// a stand-in device, the receipt exported into the test's Downloads folder and handed to a recording opener.

#include "core/di/service_locator.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/local/config/clinic_config.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/repositories/offline_appointment_repository.h"
#include "data/repositories/offline_claim_repository.h"
#include "data/repositories/offline_ledger_repository.h"
#include "data/repositories/offline_patient_repository.h"
#include "data/repositories/standin_device_fixture.h"
#include "data/datasources/remote/http_transport.h"
#include "domain/access/access_fixture.h"
#include "platform/files/system_document_folders.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/theme/modal_layer.h"
#include "support/page_world.h"

#include <QUuid>

namespace orvik::test {

struct SilentPlans final : PlanVisitStarter {
    QCoro::Task<> startVisit(QString, int) override { co_return; }
};
struct SilentListener final : AppointmentChangeListener {
    QCoro::Task<> onChanged(std::optional<Appointment>, Appointment) override { co_return; }
    QCoro::Task<> onDeleted(Appointment) override { co_return; }
};

// A member of the stand-in's clinic holding every capability but those switched off.
inline MemberFacts memberWith(const QString &clinicId, const QList<Capability> &withheld = {})
{
    MemberFacts m = memberOf(UserRole::owner, true, true);
    m.clinicId = clinicId;
    for (Capability c : allCapabilities())
        m.overrides.insert(capabilityName(c), !withheld.contains(c));
    m.isOwner = withheld.isEmpty();
    m.role = withheld.isEmpty() ? UserRole::owner : UserRole::receptionist;
    return m;
}

struct QuickActionsWorld {
    SyncWorld world;
    StandinDevice device{world, QStringLiteral("owner"),
                         QStringLiteral("quick-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128))};
    SignedInFixture signedIn;
    std::shared_ptr<OfflinePatientRepository> patients =
        OfflinePatientRepository::create(device.db, *device.engine, device.session);
    std::shared_ptr<OfflineAppointmentRepository> appointments = OfflineAppointmentRepository::create(
        device.db, *device.engine, std::make_shared<SilentPlans>(), std::make_shared<SilentListener>(), device.session);
    std::shared_ptr<OfflineLedgerRepository> ledger =
        OfflineLedgerRepository::create(device.db, *device.engine, device.session);
    std::shared_ptr<OfflineClaimRepository> claims =
        OfflineClaimRepository::create(device.db, *device.engine, device.session);
    FixedDocumentFolders folders;
    RecordingFileOpener opener;
    PdfExport exporter{folders, opener};
    PdfLetterhead letterhead{ClinicConfig::instance(),
                             [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                             std::make_shared<HttpTransport>()};
    std::shared_ptr<PaymentReceiptPdf> receipts = std::make_shared<PaymentReceiptPdf>(letterhead, exporter);

    QuickActionsWorld()
    {
        device.session.role = UserRole::owner;
        device.session.isOwner = true;
        ClinicSession::instance().role = UserRole::owner;
        ClinicSession::instance().isOwner = true;
        *signedIn.member = memberWith(world.clinicId);
        folders.downloadsFolder = testHome() + QStringLiteral("/Downloads");
        sl().setAllowReassignment(true);
        sl().registerSingleton<PatientRepository>(patients);
        sl().registerSingleton<AppointmentRepository>(appointments);
        sl().registerSingleton<LedgerRepository>(ledger);
        sl().registerSingleton<ClaimRepository>(claims);
        sl().registerSingleton<PaymentReceiptPdf>(receipts);
    }
    ~QuickActionsWorld() { ClinicConfig::instance().clear(); }

    void usesCurrency(const QString &symbol)
    {
        ClinicSettings row(world.clinicId);
        row.currencySymbol = symbol;
        row.clinicName = QStringLiteral("Pelusan Dental");
        ClinicConfig::instance().apply(row);
    }
    void addPatient(const QString &id, const QString &first, const QString &last)
    {
        Patient p;
        p.id = id;
        p.firstName = first;
        p.lastName = last;
        p.createdAt = QDateTime::currentDateTimeUtc();
        p.updatedAt = p.createdAt;
        run(patients->savePatient(p));
    }
    void addLine(const QString &patientId, const QString &type, double amount)
    {
        LedgerEntry e;
        e.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        e.patientId = patientId;
        e.type = type;
        e.amount = amount;
        e.date = QDateTime::currentDateTime().addDays(-1);
        e.description = type;
        run(ledger->addLedgerEntry(e));
    }
    void addSubmittedClaim(const QString &patientId, double insurerShare)
    {
        InsuranceClaim c;
        c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.patientId = patientId;
        c.claimDate = QDateTime::currentDateTime().addDays(-1);
        c.status = QStringLiteral("submitted");
        c.totalAmount = 100;
        c.proceduresList = QStringLiteral(R"([{"code":"D2391","description":"Filling","fee":100.0}])");
        c.payerId = QStringLiteral("tamin");
        c.insurerShare = insurerShare;
        run(claims->saveClaim(c));
    }
    QString addAppointment(const QString &patientId)
    {
        Appointment a;
        a.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        a.patientId = patientId;
        a.startTime = QDateTime::currentDateTime().addSecs(3600);
        a.endTime = a.startTime.addSecs(1800);
        a.operatoryId = QStringLiteral("Op 1");
        a.visitStatus = QStringLiteral("scheduled");
        a.createdAt = QDateTime::currentDateTimeUtc();
        run(appointments->saveAppointment(a));
        return a.id;
    }
    int outboxCount()
    {
        return static_cast<int>(run(device.db->query(QStringLiteral("SELECT 1 FROM outbox_entries"))).size());
    }
};

// The dialog of a type on top of the window's modal layer, once it opened.
template <class D>
D *openDialog(QWidget *window)
{
    D *found = nullptr;
    waitUntil(
        [&] {
            found = dynamic_cast<D *>(ModalLayer::of(window).top());
            return found != nullptr;
        },
        5000);
    return found;
}

} // namespace orvik::test
