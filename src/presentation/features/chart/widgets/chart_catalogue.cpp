#include "presentation/features/chart/widgets/chart_catalogue.h"

#include "core/errors/app_exception.h"

namespace orvik {

std::shared_ptr<const AppLocalizations> chartCatalogueOf(const QObject *context)
{
    try {
        return AppLocalizations::of(context);
    } catch (const StateError &) {
        return nullptr;
    }
}

} // namespace orvik
