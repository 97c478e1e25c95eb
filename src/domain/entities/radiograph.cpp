#include "domain/entities/radiograph.h"

#include "core/json/ordered_json.h"
#include "domain/entities/json_column.h"

namespace orvik {

Radiograph Radiograph::copyWith(const Changes &c) const
{
    Radiograph r = *this;
    if (c.annotations)
        r.annotations = c.annotations;
    if (c.calibrationSource)
        r.calibrationSource = c.calibrationSource;
    if (c.imageEdits)
        r.imageEdits = c.imageEdits;
    if (c.localPath)
        r.localPath = c.localPath;
    if (c.pixelSpacingMm)
        r.pixelSpacingMm = c.pixelSpacingMm;
    if (c.toothNumbers)
        r.toothNumbers = c.toothNumbers;
    if (c.type)
        r.type = *c.type;
    return r;
}

RadiographMount::Slots RadiographMount::decodeSlots(const QString &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isObject())
        return {};
    const json::Object &o = parsed->toObject();
    Slots out;
    for (int i = 0; i < o.size(); ++i) {
        bool isInt = false;
        const int slot = o.keys().at(i).trimmed().toInt(&isInt);
        const json::Value &v = o.values()[static_cast<size_t>(i)];
        if (isInt && v.isString() && !v.toString().isEmpty())
            out.insert(slot, v.toString());
    }
    return out;
}

RadiographMount::Slots RadiographMount::decodeSlots(const std::optional<QString> &text)
{
    return text ? decodeSlots(*text) : Slots{};
}

QString RadiographMount::encodeSlots(const Slots &filled)
{
    json::Object o;
    for (auto it = filled.constBegin(); it != filled.constEnd(); ++it) // QMap iterates in ascending key order
        o.insert(QString::number(it.key()), it.value());
    return jsoncol::write(o);
}

RadiographMount RadiographMount::withSlot(int slot, const std::optional<QString> &radiographId) const
{
    RadiographMount m = *this;
    if (!radiographId) {
        m.filledSlots.remove(slot);
        return m;
    }
    m.filledSlots.removeIf([&](const Slots::iterator &it) { return it.value() == *radiographId; });
    m.filledSlots.insert(slot, *radiographId);
    return m;
}

RadiographMount RadiographMount::copyWith(const std::optional<QString> &newName, const std::optional<Slots> &newSlots) const
{
    RadiographMount m = *this;
    if (newName)
        m.name = newName;
    if (newSlots)
        m.filledSlots = *newSlots;
    return m;
}

} // namespace orvik
