#include "app/areas/areas.h"

#include "data/datasources/local/document_storage.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/documents/claim_pdf.h"
#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/form_pdf.h"
#include "data/documents/insurance_statement_pdf.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/documents/patient_photo.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/radiograph_pdf.h"
#include "data/documents/reorder_list_pdf.h"
#include "data/documents/statement_pdf.h"
#include "data/documents/rx_attachment_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/sync/sync_engine.h"
#include "platform/files/system_document_folders.h"

namespace orvik {

// Patient documents, PDFs and the application services around them.
AreaModule documentsArea()
{
    AreaModule area(QStringLiteral("documents"));
    area.store<PatientDocumentRepository>("PatientDocumentRepository", 40, {QStringLiteral("patient_documents")}, [] {
        return OfflinePatientDocumentRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    area.service<DocumentFolders>([] { return std::make_shared<SystemDocumentFolders>(); });
    area.service<FileOpener>([] { return std::make_shared<SystemFileOpener>(); });
    area.service<PdfExport>(
        [] { return std::make_shared<PdfExport>(*sl().get<DocumentFolders>(), *sl().get<FileOpener>()); });
    area.service<PdfLetterhead>([] {
        DownloadSigner signer = [](QString url) { return sl().get<R2StorageDatasource>()->signedDownloadUrl(url); };
        return std::make_shared<PdfLetterhead>(ClinicConfig::instance(), signer, std::make_shared<HttpTransport>());
    });
    area.service<ClinicalPdf>(
        [] { return std::make_shared<ClinicalPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
    area.service<StatementPdf>(
        [] { return std::make_shared<StatementPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
    area.service<PaymentReceiptPdf>(
        [] { return std::make_shared<PaymentReceiptPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
    area.service<ClaimPdf>([] { return std::make_shared<ClaimPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
    area.service<InsuranceStatementPdf>(
        [] { return std::make_shared<InsuranceStatementPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
    area.service<ReorderListPdf>(
        [] { return std::make_shared<ReorderListPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
    area.service<RadiographPdf>(
        [] { return std::make_shared<RadiographPdf>(*sl().get<ClinicalPdf>(), *sl().get<PdfExport>()); });
    area.service<FormPdf>([] {
        DownloadSigner signer = [](QString url) { return sl().get<R2StorageDatasource>()->signedDownloadUrl(url); };
        auto http = std::make_shared<HttpTransport>();
        FormPdf::SignatureReader signature = [signer, http](FormSubmission s) {
            return signatureBytes(s.signatureUrl, s.signaturePath, std::chrono::seconds(6), signer, *http,
                                  Clock::system());
        };
        return std::make_shared<FormPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>(), std::move(signature));
    });
    area.service<RxAttachmentService>([] {
        return std::make_shared<RxAttachmentService>(sl().get<DocumentStorage>(), sl().get<R2StorageDatasource>(),
                                                     std::make_shared<HttpTransport>());
    });
    area.service<PatientPhoto>([] {
        PatientPhoto::Uploader upload = [](QByteArray bytes, QString extension) {
            return sl().get<R2StorageDatasource>()->uploadImageBytes(std::move(bytes), std::move(extension));
        };
        PatientPhoto::DocumentsReader documents = [](QString patientId) {
            return sl().get<PatientDocumentRepository>()->getDocumentsForPatient(std::move(patientId));
        };
        return std::make_shared<PatientPhoto>(std::move(upload), std::move(documents));
    });
    return area;
}

} // namespace orvik
