#include "domain/use_cases/inventory/material_consumption.h"

#include "core/json/ordered_json.h"
#include "domain/entities/status_words.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvik {

namespace {

const QString kUsePrefix = QStringLiteral("use:");
const QString kReturnPrefix = QStringLiteral("ret:");
const QString kCustomCode = QStringLiteral("CUSTOM");

QString trimmedNote(const InventoryTransaction &t)
{
    return t.note ? t.note->trimmed() : QString();
}

bool oldestFirst(const InventoryTransaction &a, const InventoryTransaction &b)
{
    if (a.at != b.at)
        return a.at < b.at;
    return a.id < b.id;
}

struct LegacyUndo {
    QString takeId;
    QDateTime at;
};

// Stock put back by a manual correction before return ids existed: each take with a note is matched to
// the oldest unmatched correction of the same item and note dated at or after it. Quantities are not
// compared.
QList<LegacyUndo> oldBuildUndos(const QList<InventoryTransaction> &transactions)
{
    QSet<QString> returnedUses;
    for (const InventoryTransaction &t : transactions)
        if (t.id.startsWith(kReturnPrefix))
            returnedUses.insert(kUsePrefix + t.id.mid(kReturnPrefix.size()));

    QList<InventoryTransaction> takes;
    QList<InventoryTransaction> corrections;
    for (const InventoryTransaction &t : transactions) {
        if (trimmedNote(t).isEmpty())
            continue;
        if (t.id.startsWith(kUsePrefix) && t.delta < 0 && !returnedUses.contains(t.id))
            takes.append(t);
        else if (t.reason == InventoryReasonWord::correction && t.delta > 0)
            corrections.append(t);
    }
    std::sort(takes.begin(), takes.end(), oldestFirst);
    std::sort(corrections.begin(), corrections.end(), oldestFirst);

    QList<LegacyUndo> undos;
    QList<bool> matched(corrections.size(), false);
    for (const InventoryTransaction &take : takes) {
        for (qsizetype i = 0; i < corrections.size(); ++i) {
            const InventoryTransaction &c = corrections[i];
            if (matched[i] || c.itemId != take.itemId || trimmedNote(c) != trimmedNote(take) || c.at < take.at)
                continue;
            matched[i] = true;
            undos.append({take.id, c.at});
            break;
        }
    }
    return undos;
}

const InventoryTransaction *firstWithId(const QList<InventoryTransaction> &transactions, const QString &id)
{
    for (const InventoryTransaction &t : transactions)
        if (t.id == id)
            return &t;
    return nullptr;
}

// A remembered quantity as an integer; none when it is not a number or does not fit one.
std::optional<int> quantityOf(const json::Value &v)
{
    if (v.isInteger()) {
        const std::int64_t n = v.toInteger();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(n);
    }
    if (v.isReal()) {
        const double d = std::trunc(v.toDouble());
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

} // namespace

QString materialUseId(const QString &materialId, int cycle)
{
    return kUsePrefix + materialId + QLatin1Char(':') + QString::number(cycle);
}

QString materialReturnId(const QString &materialId, int cycle)
{
    return kReturnPrefix + materialId + QLatin1Char(':') + QString::number(cycle);
}

QList<QDateTime> materialReturns(const QString &materialId, const QList<InventoryTransaction> &transactions)
{
    const QString returnPrefix = kReturnPrefix + materialId + QLatin1Char(':');
    const QString usePrefix = kUsePrefix + materialId + QLatin1Char(':');
    QList<QDateTime> times;
    for (const InventoryTransaction &t : transactions)
        if (t.id.startsWith(returnPrefix))
            times.append(t.at);
    for (const LegacyUndo &undo : oldBuildUndos(transactions))
        if (undo.takeId.startsWith(usePrefix))
            times.append(undo.at);
    std::sort(times.begin(), times.end());
    return times;
}

int materialCycle(const QString &materialId, const QList<InventoryTransaction> &transactions)
{
    return static_cast<int>(materialReturns(materialId, transactions).size());
}

PlannedMaterialChanges plannedMaterialChanges(const QList<TreatmentMaterial> &current,
                                              const QList<TreatmentMaterial> &confirmed)
{
    QSet<QString> wanted;
    for (const TreatmentMaterial &m : confirmed)
        wanted.insert(m.id);
    PlannedMaterialChanges out;
    QSet<QString> consumed;
    for (const TreatmentMaterial &m : current) {
        if (m.consumedAt)
            consumed.insert(m.id);
        else if (!wanted.contains(m.id))
            out.removedIds << m.id;
    }
    for (const TreatmentMaterial &m : confirmed)
        if (!consumed.contains(m.id))
            out.saved << m;
    return out;
}

MaterialTakeStep planTake(const TreatmentMaterial &material, const QList<InventoryTransaction> &transactions)
{
    MaterialTakeStep step{materialUseId(material.id, materialCycle(material.id, transactions)), std::nullopt};
    if (const InventoryTransaction *booked = firstWithId(transactions, step.id))
        step.taken = booked->delta < 0 ? -booked->delta : 0;
    return step;
}

std::optional<MaterialReturnStep> planReturn(const TreatmentMaterial &material,
                                             const QList<InventoryTransaction> &transactions)
{
    const QList<QDateTime> returns = materialReturns(material.id, transactions);
    const int cycle = static_cast<int>(returns.size());
    const QString returnId = materialReturnId(material.id, cycle);
    if (const InventoryTransaction *take = firstWithId(transactions, materialUseId(material.id, cycle))) {
        if (take->delta < 0)
            return MaterialReturnStep{returnId, -take->delta};
        return std::nullopt;
    }
    // Consumed before take ids existed: put back what the material records, unless a return came after.
    if (!material.consumedAt || material.consumedQty <= 0)
        return std::nullopt;
    const bool returnedSince =
        std::any_of(returns.begin(), returns.end(), [&](const QDateTime &at) { return at >= *material.consumedAt; });
    if (returnedSince)
        return std::nullopt;
    return MaterialReturnStep{returnId, material.consumedQty};
}

QList<RememberedMaterial> rememberedFor(const LastMaterials &remembered, const QString &procedureCode)
{
    if (procedureCode == kCustomCode)
        return {};
    for (const auto &[code, materials] : remembered)
        if (code == procedureCode)
            return materials;
    return {};
}

LastMaterials rememberMaterials(const LastMaterials &remembered, const QString &procedureCode,
                                const QList<TreatmentMaterial> &materials)
{
    if (materials.isEmpty() || procedureCode == kCustomCode)
        return remembered;
    QList<RememberedMaterial> entry;
    for (const TreatmentMaterial &m : materials)
        if (m.qty > 0)
            entry.append({m.itemId, m.qty});
    LastMaterials out = remembered;
    for (auto &[code, held] : out) {
        if (code == procedureCode) {
            held = entry;
            return out;
        }
    }
    out.append({procedureCode, entry});
    return out;
}

QString encodeLastMaterials(const LastMaterials &remembered)
{
    json::Object root;
    for (const auto &[code, materials] : remembered) {
        json::Array list;
        for (const RememberedMaterial &m : materials)
            list.append(json::Object{{QStringLiteral("itemId"), m.itemId}, {QStringLiteral("qty"), m.qty}});
        root.insert(code, list);
    }
    return json::write(root);
}

LastMaterials decodeLastMaterials(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    const std::optional<json::Value> parsed = json::parse(*text);
    if (!parsed || !parsed->isObject())
        return {};
    const json::Object &root = parsed->toObject();
    LastMaterials out;
    for (int i = 0; i < root.size(); ++i) {
        const json::Value &value = root.values()[static_cast<std::size_t>(i)];
        if (!value.isArray())
            continue;
        QList<RememberedMaterial> materials;
        for (const json::Value &element : value.toArray()) {
            if (!element.isObject())
                continue;
            const json::Value &itemId = element.toObject().value(QStringLiteral("itemId"));
            const std::optional<int> qty = quantityOf(element.toObject().value(QStringLiteral("qty")));
            if (itemId.isString() && qty)
                materials.append({itemId.toString(), *qty});
        }
        if (!materials.isEmpty())
            out.append({root.keys()[i], materials});
    }
    return out;
}

} // namespace orvik
