#include "data/local/schema/schema.h"

#include "data/local/tables/patients_table.h"
#include "data/local/tables/appointments_table.h"
#include "data/local/tables/clinical_records_table.h"
#include "data/local/tables/perio_exams_table.h"
#include "data/local/tables/perio_measurements_table.h"
#include "data/local/tables/treatment_plans_table.h"
#include "data/local/tables/treatment_plan_items_table.h"
#include "data/local/tables/treatment_materials_table.h"
#include "data/local/tables/prescriptions_table.h"
#include "data/local/tables/lab_cases_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/insurance_claims_table.h"
#include "data/local/tables/claim_submissions_table.h"
#include "data/local/tables/payer_contracts_table.h"
#include "data/local/tables/patient_coverages_table.h"
#include "data/local/tables/radiographs_table.h"
#include "data/local/tables/radiograph_mounts_table.h"
#include "data/local/tables/reminders_table.h"
#include "data/local/tables/clinical_notes_table.h"
#include "data/local/tables/consents_table.h"
#include "data/local/tables/families_table.h"
#include "data/local/tables/inventory_items_table.h"
#include "data/local/tables/clinic_settings_table.h"
#include "data/local/tables/audit_log_table.h"
#include "data/local/tables/intake_forms_table.h"
#include "data/local/tables/appointment_requests_table.h"
#include "data/local/tables/appointment_series_table.h"
#include "data/local/tables/patient_alerts_table.h"
#include "data/local/tables/patient_tags_table.h"
#include "data/local/tables/payment_requests_table.h"
#include "data/local/tables/pending_intakes_table.h"
#include "data/local/tables/dot_phrase_macros_table.h"
#include "data/local/tables/communication_log_table.h"
#include "data/local/tables/rx_templates_table.h"
#include "data/local/tables/patient_documents_table.h"
#include "data/local/tables/providers_table.h"
#include "data/local/tables/inventory_transactions_table.h"
#include "data/local/tables/clinic_members_table.h"
#include "data/local/tables/member_doctor_links_table.h"
#include "data/local/tables/devices_table.h"
#include "data/local/tables/outbox_entries_table.h"
#include "data/local/tables/sync_checkpoints_table.h"
#include "data/local/tables/pathology_cases_table.h"
#include "data/local/tables/etiology_cases_table.h"
#include "data/local/tables/account_deletion_requests_table.h"
#include "data/local/tables/form_templates_table.h"
#include "data/local/tables/form_submissions_table.h"
#include "data/local/tables/clinic_roles_table.h"
#include "data/local/tables/alerts_table.h"
#include "data/local/tables/alert_receipts_table.h"

#include "core/errors/app_exception.h"

namespace orvik::db {

const std::vector<const TableDef *> &allTables()
{
    // creation order of a new database
    static const std::vector<const TableDef *> tables{
        &patientsTable(),
        &appointmentsTable(),
        &clinicalRecordsTable(),
        &perioExamsTable(),
        &perioMeasurementsTable(),
        &treatmentPlansTable(),
        &treatmentPlanItemsTable(),
        &treatmentMaterialsTable(),
        &prescriptionsTable(),
        &labCasesTable(),
        &ledgerEntriesTable(),
        &insuranceClaimsTable(),
        &claimSubmissionsTable(),
        &payerContractsTable(),
        &patientCoveragesTable(),
        &radiographsTable(),
        &radiographMountsTable(),
        &remindersTable(),
        &clinicalNotesTable(),
        &consentsTable(),
        &familiesTable(),
        &inventoryItemsTable(),
        &clinicSettingsTable(),
        &auditLogTable(),
        &intakeFormsTable(),
        &appointmentRequestsTable(),
        &appointmentSeriesTable(),
        &patientAlertsTable(),
        &patientTagsTable(),
        &paymentRequestsTable(),
        &pendingIntakesTable(),
        &dotPhraseMacrosTable(),
        &communicationLogTable(),
        &rxTemplatesTable(),
        &patientDocumentsTable(),
        &providersTable(),
        &inventoryTransactionsTable(),
        &clinicMembersTable(),
        &memberDoctorLinksTable(),
        &devicesTable(),
        &outboxEntriesTable(),
        &syncCheckpointsTable(),
        &pathologyCasesTable(),
        &etiologyCasesTable(),
        &accountDeletionRequestsTable(),
        &formTemplatesTable(),
        &formSubmissionsTable(),
        &clinicRolesTable(),
        &alertsTable(),
        &alertReceiptsTable(),
    };
    return tables;
}

const std::vector<IndexDef> &v76Indexes()
{
    // by name, in creation order, from the declarations next to their tables
    static const std::vector<IndexDef> indexes = [] {
        std::vector<IndexDef> all = appointmentsIndexes();
        all.insert(all.end(), ledgerEntriesIndexes().begin(), ledgerEntriesIndexes().end());
        std::vector<IndexDef> ordered;
        for (const char *name : {"appointments_start_time", "appointments_patient_id", "ledger_entries_date",
                                 "ledger_entries_patient_id"}) {
            for (const auto &index : all)
                if (index.name == QLatin1String(name))
                    ordered.push_back(index);
        }
        return ordered;
    }();
    return indexes;
}

const TableDef &tableNamed(const QString &sqlName)
{
    for (const auto *t : allTables())
        if (t->sqlName == sqlName)
            return *t;
    throw StateError(QStringLiteral("no table %1 is declared in the schema").arg(sqlName));
}

} // namespace orvik::db
