#include "app/areas/areas.h"
#include "app/areas/chart/present_plan_pages.h"

#include "data/ai/patient_context_builder.h"
#include "data/local/database/app_database.h"
#include "data/local/session/clinic_session.h"
#include "data/repositories/offline_clinical_note_repository.h"
#include "data/repositories/offline_clinical_record_repository.h"
#include "data/repositories/offline_dot_phrase_macro_repository.h"
#include "data/repositories/offline_perio_exam_repository.h"
#include "data/sync/sync_engine.h"
#include "domain/use_cases/ai/consult_use_cases.h"

namespace orvik {

namespace {
std::shared_ptr<db::AppDatabase> database()
{
    return sl().get<db::AppDatabase>();
}

SyncEngine &engine()
{
    return *sl().get<SyncEngine>();
}
} // namespace

// The clinical chart: records, notes, dot phrases and periodontal exams.
AreaModule chartArea()
{
    AreaModule area(QStringLiteral("chart"));
    area.store<ClinicalRecordRepository>("ClinicalRecordRepository", 5, {QStringLiteral("clinical_records")},
                                         [] { return OfflineClinicalRecordRepository::create(database(), engine()); });
    area.store<PerioExamRepository>("PerioExamRepository", 6,
                                    {QStringLiteral("perio_exams"), QStringLiteral("perio_measurements")},
                                    [] { return OfflinePerioExamRepository::create(database(), engine()); });
    area.store<ClinicalNoteRepository>("ClinicalNoteRepository", 19, {QStringLiteral("clinical_notes")},
                                       [] { return OfflineClinicalNoteRepository::create(database(), engine()); });
    area.store<DotPhraseMacroRepository>("DotPhraseMacroRepository", 37, {QStringLiteral("dot_phrase_macros")},
                                         [] { return OfflineDotPhraseMacroRepository::create(database(), engine()); });
    area.service<PatientContextBuilder>([] { return PatientContextBuilder::fromRegistry(); });
    area.service<GenerateClinicalNoteUseCase>([] { return std::make_shared<GenerateClinicalNoteUseCase>(); });
    area.pages.push_back(registerPresentPlanPages);
    return area;
}

} // namespace orvik
