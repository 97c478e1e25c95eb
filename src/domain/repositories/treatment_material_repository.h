#pragma once

#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace orvik {

// The materials planned for plan lines and what of them was taken from stock. Lists come in name
// order (collated, so case, blanks, marks and letter variants do not count), equal names by id.
class TreatmentMaterialRepository {
public:
    virtual ~TreatmentMaterialRepository() = default;
    virtual QCoro::Task<QList<TreatmentMaterial>> getForPlanItem(QString planItemId) = 0;
    // Only the listed lines that have live materials get a key.
    virtual QCoro::Task<QMap<QString, QList<TreatmentMaterial>>> getForPlanItems(QStringList planItemIds) = 0;
    // Inserts the material, or changes only its planned half (name, quantity, unit, line, item).
    virtual QCoro::Task<> save(TreatmentMaterial material) = 0;
    virtual QCoro::Task<> deleteMaterial(QString id) = 0;
    // Consumed while a time is set, whatever the quantity (0 included).
    virtual QCoro::Task<> markConsumed(QString id, QDateTime at, int qty) = 0;
    virtual QCoro::Task<> clearConsumed(QString id) = 0;
};

} // namespace orvik
