#include "app/areas/areas.h"

#include "data/analytics/analytics_service.h"
#include "data/analytics/operations_service.h"
#include "data/analytics/reports_service.h"
#include "data/local/config/clinic_config.h"
#include "data/local/database/app_database.h"

namespace orvik {

// The home dashboard, reports and the practice analytics.
AreaModule analyticsArea()
{
    AreaModule area(QStringLiteral("analytics"));
    area.service<OperationsService>([] {
        return std::make_shared<OperationsService>(sl().get<db::AppDatabase>(), ClinicConfig::instance());
    });
    area.service<AnalyticsService>([] {
        return std::make_shared<AnalyticsService>(sl().get<db::AppDatabase>(), ClinicConfig::instance());
    });
    area.service<ReportsService>([] {
        return std::make_shared<ReportsService>(sl().get<db::AppDatabase>(), ClinicConfig::instance());
    });
    return area;
}

} // namespace orvik
