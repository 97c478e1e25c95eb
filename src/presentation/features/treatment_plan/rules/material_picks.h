#pragma once

#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// One material chosen for a plan line: an inventory item and how much of it.
struct MaterialPick {
    std::optional<QString> id; // the line's material it came from, if any
    QString itemId;
    QString itemName;
    int qty = 0;
    QString unit;
};

// The materials last used with a procedure that this device's inventory still holds. Until the material
// picker remembers what was used, nothing is remembered and the answer is empty; it never fails.
QCoro::Task<QList<MaterialPick>> rememberedPicksFor(QString procedureCode);

} // namespace orvik
