#pragma once

#include "core/async/clock.h"
#include "core/errors/app_exception.h"
#include "core/prefs/preferences_store.h"
#include "data/local/session/clinic_session.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/claim_repository.h"
#include "domain/repositories/clinical_note_repository.h"
#include "domain/repositories/clinical_record_repository.h"
#include "domain/repositories/consent_repository.h"
#include "domain/repositories/family_repository.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/patient_alert_repository.h"
#include "domain/repositories/patient_document_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/repositories/patient_tag_repository.h"
#include "domain/repositories/perio_exam_repository.h"
#include "domain/repositories/prescription_repository.h"
#include "domain/repositories/radiograph_repository.h"
#include "domain/repositories/reminder_repository.h"
#include "domain/repositories/treatment_plan_repository.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// Only an owner or a manager may take the demo patient away again.
class DemoRemovalNeedsAdmin : public AppException {
public:
    DemoRemovalNeedsAdmin() : AppException(QStringLiteral("DemoRemovalNeedsAdmin")) { }
};

struct DemoSeedResult {
    QString patientId;
};

// Where and when the demo patient's next visit lies.
struct DemoPlannedVisit {
    QString chair;
    QDateTime start;
    QDateTime end;
};

// One fully worked example patient for a new clinic, written and removed through the ordinary stores, so
// every row syncs like a user's entry and every check a store makes applies unchanged. Its rows have ids
// beginning "demo-pelusan-", which makes a second seed overwrite the first and lets removal find them.
class DemoSeedService {
public:
    static inline const QString kPatientId = QStringLiteral("demo-pelusan-quorin");
    static inline const QString kChildId = QStringLiteral("demo-pelusan-child");
    static inline const QString kFamilyId = QStringLiteral("demo-pelusan-family");
    static inline const QString kContractId = QStringLiteral("demo-pelusan-contract");
    static inline const QString kPayerId = QStringLiteral("custom:demo-pelusan");

    // The stores every build has. The optional ones (coverages, contracts, lab cases, form submissions,
    // mounts, payment requests, series, requests) are looked up in the registry when a step needs them.
    struct Stores {
        std::shared_ptr<PatientRepository> patients;
        std::shared_ptr<IntakeFormRepository> intakes;
        std::shared_ptr<PatientAlertRepository> alerts;
        std::shared_ptr<ClinicalRecordRepository> records;
        std::shared_ptr<TreatmentPlanRepository> plans;
        std::shared_ptr<AppointmentRepository> appointments;
        std::shared_ptr<RadiographRepository> radiographs;
        std::shared_ptr<LedgerRepository> ledger;
        std::shared_ptr<PrescriptionRepository> prescriptions;
        std::shared_ptr<ClinicalNoteRepository> notes;
        std::shared_ptr<PerioExamRepository> perio;
        std::shared_ptr<ClaimRepository> claims;
        std::shared_ptr<ReminderRepository> reminders;
        std::shared_ptr<ConsentRepository> consents;
        std::shared_ptr<FamilyRepository> families;
        std::shared_ptr<PatientDocumentRepository> documents;
        std::shared_ptr<PatientTagRepository> tags;
    };

    // Asset path and file name in, the stored file's path out, none when it could not be stored.
    using AssetMaterializer = std::function<QCoro::Task<std::optional<QString>>(QString assetPath, QString fileName)>;
    struct Hooks {
        AssetMaterializer materialize; // default: materializeAsset
        std::function<QStringList()> chairs; // default: the clinic configuration's operatories
        std::function<bool()> persian; // default: textsArePersian over the registered preferences
    };

    DemoSeedService(Stores stores, Hooks hooks = {}, ClinicSession &session = ClinicSession::instance(),
                    Clock &clock = Clock::system());
    static std::shared_ptr<DemoSeedService> fromRegistry();

    // Writes the demo patient and every demo row; a store's refusal stops it there and reaches the caller.
    QCoro::Task<DemoSeedResult> seedPelusan();
    // The first chair ("Op 1" without chairs), three days ahead at 10:00 local time, for 45 minutes.
    DemoPlannedVisit plannedVisit() const;
    QCoro::Task<bool> demoPatientPresent();
    // The number of rows removed. DemoRemovalNeedsAdmin before anything is read for a user who is not admin;
    // rows the user may not remove stay, and then so do both patients and the family.
    QCoro::Task<int> removeDemoPatient();

    // "app_locale", else "clinic_default_locale", else "fa": Persian when that is "fa"; false on any error.
    static bool textsArePersian(const PreferencesStore *preferences);
    // Copies the shipped asset into "demo_images" of the application-support folder; none (logged) on failure.
    static QCoro::Task<std::optional<QString>> materializeAsset(QString assetPath, QString fileName);

private:
    struct Insurance;
    struct Rights;

    QCoro::Task<Insurance> seedInsurance(bool fa);
    QCoro::Task<> seedPerioExam(QDateTime then);
    QCoro::Task<> removeRowsOf(QString patientId, const Rights &rights, int &removed, int &kept);

    Stores stores_;
    Hooks hooks_;
    ClinicSession &session_;
    Clock &clock_;
};

} // namespace orvik
