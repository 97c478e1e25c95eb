#include "presentation/features/treatment_plan/rules/completion_notice.h"

#include "core/text/text_search.h"
#include "l10n/areas/clinical_texts.h"

namespace orvik {

QString completionNotice(const ClinicalTexts &texts, const MaterialTake &take)
{
    if (take.isComplete())
        return texts.procedureCompleted();
    if (take.takenShort.isEmpty())
        return texts.procedureCompletedNotStocked(take.notStocked.size());
    if (take.takenShort.size() == 1 && take.notStocked.isEmpty()) {
        const TreatmentMaterial &m = take.takenShort.first();
        return texts.procedureCompletedStockShort(isolatedText(m.itemName), m.consumedQty, m.qty);
    }
    return texts.procedureCompletedStockRanShort(take.takenShort.size() + take.notStocked.size());
}

} // namespace orvik
