#include "data/repositories/upload_links.h"

namespace orvik {

PendingUploadStores pendingUploadStores(std::shared_ptr<ConsentRepository> consents,
                                        std::shared_ptr<IntakeFormRepository> intakes,
                                        std::shared_ptr<FormSubmissionRepository> submissions,
                                        std::shared_ptr<PatientDocumentRepository> documents,
                                        std::shared_ptr<RadiographRepository> radiographs,
                                        std::shared_ptr<PrescriptionRepository> prescriptions)
{
    PendingUploadStores stores;
    stores.consentSaveSignatureUrl = [consents](QString id, QString url) {
        return consents->saveSignatureUrl(std::move(id), std::move(url));
    };
    stores.intakeFormSaveSignatureUrl = [intakes](QString id, QString path, QString url) -> QCoro::Task<> {
        // whether the row took it is read back by the retrier itself
        auto saving = intakes->saveSignatureUrl(std::move(id), std::move(path), std::move(url));
        co_await std::move(saving);
    };
    stores.formSubmissionSaveSignatureUrl = [submissions](QString id, QString url) {
        return submissions->saveSignatureUrl(std::move(id), std::move(url));
    };
    stores.patientDocumentSaveRemoteUrl = [documents](QString id, QString url) {
        return documents->saveRemoteUrl(std::move(id), std::move(url));
    };
    stores.radiographSaveRemoteUrl = [radiographs](QString id, QString url) -> QCoro::Task<> {
        auto saving = radiographs->saveRemoteUrl(std::move(id), std::move(url));
        co_await std::move(saving);
    };
    stores.prescriptionSaveImageUrl = [prescriptions](QString id, QString path, QString url) -> QCoro::Task<> {
        // whether the row took it is read back by the retrier itself
        auto saving = prescriptions->saveImageUrl(std::move(id), std::move(path), std::move(url));
        co_await std::move(saving);
    };
    return stores;
}

} // namespace orvik
