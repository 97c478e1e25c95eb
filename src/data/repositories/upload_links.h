#pragma once

#include "data/sync/pending_upload_retrier.h"
#include "domain/repositories/consent_repository.h"
#include "domain/repositories/form_submission_repository.h"
#include "domain/repositories/intake_form_repository.h"
#include "domain/repositories/patient_document_repository.h"
#include "domain/repositories/prescription_repository.h"
#include "domain/repositories/radiograph_repository.h"

#include <memory>

namespace orvik {

// The six URL saves as the upload retrier takes them, each through the store that owns the row: the
// signature links of the consent, intake form and submission stores, a document's and a film's URL, and the
// URL of a prescription's image.
PendingUploadStores pendingUploadStores(std::shared_ptr<ConsentRepository> consents,
                                        std::shared_ptr<IntakeFormRepository> intakes,
                                        std::shared_ptr<FormSubmissionRepository> submissions,
                                        std::shared_ptr<PatientDocumentRepository> documents,
                                        std::shared_ptr<RadiographRepository> radiographs,
                                        std::shared_ptr<PrescriptionRepository> prescriptions);

} // namespace orvik
