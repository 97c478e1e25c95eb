#pragma once

#include "domain/entities/inventory.h"
#include "domain/entities/treatment_plan.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvik {

// Stock transaction ids of a plan line's material. Cycle n is the number of returns already recorded
// for the material, so a material can be taken and put back over several complete-and-undo rounds and a
// take or return already booked is never booked twice.
QString materialUseId(const QString &materialId, int cycle);
QString materialReturnId(const QString &materialId, int cycle);

// When the material was put back, oldest first: its returns, and the manual corrections that undid its
// takes before return ids existed.
QList<QDateTime> materialReturns(const QString &materialId, const QList<InventoryTransaction> &transactions);
int materialCycle(const QString &materialId, const QList<InventoryTransaction> &transactions);

// The take of the current cycle: its id, and what is already booked under it (none when nothing is;
// only then is a take to be booked).
struct MaterialTakeStep {
    QString id;
    std::optional<int> taken;
    bool operator==(const MaterialTakeStep &) const = default;
};

// A return to book: its id and the positive quantity to put back.
struct MaterialReturnStep {
    QString id;
    int qty = 0;
    bool operator==(const MaterialReturnStep &) const = default;
};

// What the completion of a line could not take as planned.
struct MaterialTake {
    QList<TreatmentMaterial> takenShort; // consumedQty holds what was taken
    QList<TreatmentMaterial> notStocked; // their item is not held on this device

    bool isComplete() const { return takenShort.isEmpty() && notStocked.isEmpty(); }
};

// The transactions are the live ones of the material's inventory item, in any order.
MaterialTakeStep planTake(const TreatmentMaterial &material, const QList<InventoryTransaction> &transactions);
std::optional<MaterialReturnStep> planReturn(const TreatmentMaterial &material,
                                             const QList<InventoryTransaction> &transactions);

// Replacing a line's planned materials with the confirmed list: an untaken material left off the list goes,
// and each listed one is saved unless it was already taken (what was taken stays as it was taken).
struct PlannedMaterialChanges {
    QStringList removedIds;
    QList<TreatmentMaterial> saved;
};
PlannedMaterialChanges plannedMaterialChanges(const QList<TreatmentMaterial> &current,
                                              const QList<TreatmentMaterial> &confirmed);

// The device preference "procedure_last_materials_v1": per procedure code the materials last used with it,
// codes in the order they were first remembered.
struct RememberedMaterial {
    QString itemId;
    int qty = 0;
    bool operator==(const RememberedMaterial &) const = default;
};
using LastMaterials = QList<std::pair<QString, QList<RememberedMaterial>>>;

inline const QString kLastMaterialsPreference = QStringLiteral("procedure_last_materials_v1");

// Nothing is remembered for custom work ("CUSTOM").
QList<RememberedMaterial> rememberedFor(const LastMaterials &remembered, const QString &procedureCode);
// The map with the code's entry set to the materials of a positive quantity (a known code keeps its place);
// unchanged for custom work or an empty material list.
LastMaterials rememberMaterials(const LastMaterials &remembered, const QString &procedureCode,
                                const QList<TreatmentMaterial> &materials);
QString encodeLastMaterials(const LastMaterials &remembered);
// Lenient: unreadable text is an empty map; elements without a text "itemId" and a quantity that fits an
// integer are skipped, and a code left with none is dropped.
LastMaterials decodeLastMaterials(const std::optional<QString> &text);

} // namespace orvik
