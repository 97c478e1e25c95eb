#pragma once

#include "domain/entities/clinical_record.h"
#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include <qcorotask.h>

namespace orvik {

// The reads the findings card makes once: the patient's chart, plans and a plan's lines. Filled in
// src/app from the stores; tests give fakes.
struct ChartAndPlansReads {
    std::function<QCoro::Task<QList<ClinicalRecord>>(QString patientId)> records;
    std::function<QCoro::Task<QList<TreatmentPlan>>(QString patientId)> plans;
    std::function<QCoro::Task<QList<TreatmentPlanItem>>(QString planId)> items;
};

// The patient's chart and the lines of the patient's other plans, with those plans' creation times.
struct ChartAndPlans {
    QList<ClinicalRecord> records;
    QList<TreatmentPlanItem> otherLines;
    QHash<QString, QDateTime> planCreatedAt; // of the other plans, by id
};

// Read once per card: a failed chart read gives no records; without records the plans are not read; a
// failure while gathering the other plans keeps what was gathered.
QCoro::Task<ChartAndPlans> loadChartAndPlans(ChartAndPlansReads reads, QString patientId, QString planId);

// The charted problems that neither this plan's lines nor another plan of the patient addresses, one per
// tooth and default procedure, by tooth.
QList<ClinicalRecord> findingsMissingFromPlans(const QList<ClinicalRecord> &records,
                                               const QList<TreatmentPlanItem> &items,
                                               const QList<TreatmentPlanItem> &otherLines,
                                               const QHash<QString, QDateTime> &planCreatedAt);

} // namespace orvik
