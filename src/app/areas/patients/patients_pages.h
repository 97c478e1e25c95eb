#pragma once

namespace orvik {

// The patient directory ("PatientListPage"), the patient form ("PatientFormPage"), the CSV import ("PatientImportPage") and the services of the
// shared patient controls (tags, avatar).
void registerPatientPages();

} // namespace orvik
