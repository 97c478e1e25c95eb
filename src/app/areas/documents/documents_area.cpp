#include "app/areas/areas.h"

#include "data/datasources/local/document_storage.h"
#include "data/datasources/remote/http_transport.h"
#include "data/datasources/remote/r2_storage_datasource.h"
#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/rx_attachment_service.h"
#include "data/local/config/clinic_config.h"
#include "platform/files/system_document_folders.h"

namespace orvik {

// Patient documents, PDFs and the application services around them.
AreaModule documentsArea()
{
    AreaModule area(QStringLiteral("documents"));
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
    area.service<RxAttachmentService>([] {
        return std::make_shared<RxAttachmentService>(sl().get<DocumentStorage>(), sl().get<R2StorageDatasource>(),
                                                     std::make_shared<HttpTransport>());
    });
    return area;
}

} // namespace orvik
