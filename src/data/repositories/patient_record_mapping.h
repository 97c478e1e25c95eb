#pragma once

#include "data/local/table/companion.h"
#include "data/local/table/table_row.h"
#include "domain/entities/patient.h"
#include "domain/entities/patient_document.h"
#include "domain/entities/patient_tag.h"
#include "domain/entities/reminder.h"

// Rows of the patient record's side tables to entities, and entities to the columns a save writes
// (the clinic given; updated_at and deleted are stamped by the write).
namespace orvik::patient_record_mapping {

PatientAlert alertOf(const db::TableRow &row);
db::Companion alertValues(const PatientAlert &alert, const QString &clinicId);

PatientTag tagOf(const db::TableRow &row);
db::Companion tagValues(const PatientTag &tag, const QString &clinicId);

PatientDocument documentOf(const db::TableRow &row);
db::Companion documentValues(const PatientDocument &document, const QString &clinicId);

// Without a patient name: only the clinic-wide page fills it.
CommunicationEntry logEntryOf(const db::TableRow &row);
db::Companion logValues(const CommunicationEntry &entry, const QString &clinicId);

} // namespace orvik::patient_record_mapping
