#pragma once

#include "domain/entities/clinical_record.h"
#include "presentation/features/chart/bloc/treatment_plan_generator.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QWidget;

namespace orvik {

// The chart page's "Generate treatment plan": the guard, the planned findings of the live chart, the
// generation, its notice, then the patient's plans. `push` opens a location (the router's push).
struct GeneratePlanRequest {
    QString patientId;
    QList<ClinicalRecord> liveRecords;
    std::optional<QDateTime> asOf; // the chart shows a past day
    PlanGenerationStores stores;
    std::function<QCoro::Task<>(QString location)> push;
};

// Nothing is shown once the page has gone.
QCoro::Task<> generatePlanFromChartPage(QWidget *page, GeneratePlanRequest request);

} // namespace orvik
