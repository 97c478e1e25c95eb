#pragma once

#include <QStringList>

#include <vector>

namespace orvik::test {

// A store of the clinic's sync start and the remote tables it serves, in the order it registers them.
struct StartStore {
    const char *name;
    QStringList tables;
};

// The order in which a clinic member's sync start touches the stores; a store's touch rank is its
// place here, counted from 1.
inline const std::vector<StartStore> &clinicTouchOrder()
{
    static const std::vector<StartStore> order = {
        {"PatientRepository", {"patients"}},
        {"AppointmentRepository", {"appointments"}},
        {"ClinicRoleRepository", {"clinic_roles"}},
        {"AppointmentSeriesRepository", {"appointment_series"}},
        {"ClinicalRecordRepository", {"clinical_records"}},
        {"PerioExamRepository", {"perio_exams", "perio_measurements"}},
        {"TreatmentPlanRepository", {"treatment_plans", "treatment_plan_items"}},
        {"TreatmentMaterialRepository", {"treatment_materials"}},
        {"PrescriptionRepository", {"prescriptions"}},
        {"LabCaseRepository", {"lab_cases"}},
        {"LedgerRepository", {"ledger_entries"}},
        {"ClaimRepository", {"insurance_claims"}},
        {"ClaimSubmissionRepository", {"claim_submissions"}},
        {"RadiographRepository", {"radiographs"}},
        {"RadiographMountRepository", {"radiograph_mounts"}},
        {"PathologyRepository", {"pathology_cases"}},
        {"EtiologyRepository", {"etiology_cases"}},
        {"ReminderRepository", {"reminders"}},
        {"ClinicalNoteRepository", {"clinical_notes"}},
        {"ConsentRepository", {"consents"}},
        {"FamilyRepository", {"families"}},
        {"InventoryRepository", {"inventory_items"}},
        {"AlertRepository", {"alerts", "alert_receipts"}},
        {"ClinicSettingsRepository", {"clinic_settings"}},
        {"AuditRepository", {"audit_log"}},
        {"IntakeFormRepository", {"intake_forms"}},
        {"FormTemplateRepository", {"form_templates"}},
        {"FormSubmissionRepository", {"form_submissions"}},
        {"PayerContractRepository", {"payer_contracts"}},
        {"PatientCoverageRepository", {"patient_coverages"}},
        {"AppointmentRequestRepository", {"appointment_requests"}},
        {"PatientAlertRepository", {"patient_alerts"}},
        {"PatientTagRepository", {"patient_tags"}},
        {"PaymentRequestRepository", {"payment_requests"}},
        {"AccountDeletionRequestRepository", {"account_deletion_requests"}},
        {"PendingIntakeRepository", {"pending_intakes"}},
        {"DotPhraseMacroRepository", {"dot_phrase_macros"}},
        {"CommunicationLogRepository", {"communication_log"}},
        {"RxTemplateRepository", {"rx_templates"}},
        {"PatientDocumentRepository", {"patient_documents"}},
        {"ProviderRepository", {"providers"}},
        {"InventoryTransactionRepository", {"inventory_transactions"}},
        {"ClinicMemberRepository", {"clinic_members", "member_doctor_links"}},
        {"DeviceRepository", {"devices"}},
    };
    return order;
}

// A lab member's start touches only these, in this order.
inline const QStringList kLabTouchOrder = {"PatientRepository", "LabCaseRepository", "ClinicSettingsRepository"};

// The tables of the database that never leave this device.
inline const QStringList kDeviceOnlyTables = {"outbox_entries", "sync_checkpoints"};

// Synced tables whose store has not landed yet. A store that lands takes its tables off this list.
inline const QStringList kTablesNotYetServed = {};

// The tables a start registers with the engine, in pull order, when the stores served so far are touched
// in the clinic's order (lab: in the lab order).
inline QStringList expectedPullOrder(bool lab)
{
    QStringList names;
    for (const StartStore &store : clinicTouchOrder())
        names << QLatin1String(store.name);
    if (lab)
        names = kLabTouchOrder;
    QStringList tables;
    for (const QString &name : names)
        for (const StartStore &store : clinicTouchOrder())
            if (name == QLatin1String(store.name))
                for (const QString &table : store.tables)
                    if (!kTablesNotYetServed.contains(table))
                        tables << table;
    return tables;
}

} // namespace orvik::test
