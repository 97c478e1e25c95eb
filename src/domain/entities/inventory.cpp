#include "domain/entities/inventory.h"

namespace orvik {

InventoryItem InventoryItem::copyWith(const Changes &c) const
{
    InventoryItem item = *this;
    item.name = c.name.value_or(name);
    item.reorderLevel = c.reorderLevel.value_or(reorderLevel);
    item.unit = c.unit.value_or(unit);
    if (c.clearNote)
        item.note.reset();
    else if (c.note)
        item.note = c.note;
    return item;
}

} // namespace orvik
