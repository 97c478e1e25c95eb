#include "app/areas/areas.h"

#include "data/datasources/local/document_storage.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/documents/claim_pdf.h"
#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/form_pdf.h"
#include "data/documents/insurance_statement_pdf.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/documents/pathology_report_pdf.h"
#include "data/documents/patient_photo.h"
#include "data/documents/patient_summary_pdf.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/prescription_pdf.h"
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

namespace {

DownloadSigner storageSigner()
{
    return [](QString url) { return sl().get<R2StorageDatasource>()->signedDownloadUrl(url); };
}

// A document built on the letterhead and handed to the exporter.
template <class T>
void letterheadDocument(AreaModule &area)
{
    area.service<T>([] { return std::make_shared<T>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
}

} // namespace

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
        return std::make_shared<PdfLetterhead>(ClinicConfig::instance(), storageSigner(),
                                               std::make_shared<HttpTransport>());
    });
    area.service<ClinicalPdf>(
        [] { return std::make_shared<ClinicalPdf>(*sl().get<PdfLetterhead>(), *sl().get<PdfExport>()); });
    area.service<PrescriptionPdf>([] {
        return std::make_shared<PrescriptionPdf>(*sl().get<ClinicalPdf>(), *sl().get<PdfExport>(), RxPdfSources::live());
    });
    letterheadDocument<StatementPdf>(area);
    letterheadDocument<PaymentReceiptPdf>(area);
    letterheadDocument<ClaimPdf>(area);
    letterheadDocument<InsuranceStatementPdf>(area);
    letterheadDocument<ReorderListPdf>(area);
    letterheadDocument<PatientSummaryPdf>(area);
    area.service<PathologyReportPdf>([] { return std::make_shared<PathologyReportPdf>(*sl().get<PdfLetterhead>()); });
    area.service<RadiographPdf>(
        [] { return std::make_shared<RadiographPdf>(*sl().get<ClinicalPdf>(), *sl().get<PdfExport>()); });
    area.service<FormPdf>([] {
        DownloadSigner signer = storageSigner();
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
