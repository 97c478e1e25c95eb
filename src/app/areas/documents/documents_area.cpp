#include "app/areas/areas.h"

#include "data/local/database/app_database.h"
#include "data/repositories/offline_patient_document_repository.h"
#include "data/sync/sync_engine.h"

namespace orvik {

// Patient documents, PDFs and the application services around them.
AreaModule documentsArea()
{
    AreaModule area(QStringLiteral("documents"));
    area.store<PatientDocumentRepository>("PatientDocumentRepository", 40, {QStringLiteral("patient_documents")}, [] {
        return OfflinePatientDocumentRepository::create(sl().get<db::AppDatabase>(), *sl().get<SyncEngine>());
    });
    return area;
}

} // namespace orvik
