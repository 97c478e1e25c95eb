#include "presentation/features/treatment_plan/rules/material_picks.h"

namespace orvik {

QCoro::Task<QList<MaterialPick>> rememberedPicksFor(QString)
{
    co_return QList<MaterialPick>();
}

} // namespace orvik
