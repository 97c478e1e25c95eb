#pragma once

#include "domain/entities/inventory.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik::test {

inline InventoryTransaction txn(const char *id, int delta, const char *reason, const QDateTime &at,
                                std::optional<QString> note = std::nullopt, const char *item = "I")
{
    InventoryTransaction t;
    t.id = QString::fromUtf8(id);
    t.itemId = QString::fromUtf8(item);
    t.delta = delta;
    t.reason = QString::fromUtf8(reason);
    t.note = std::move(note);
    t.at = at;
    return t;
}

} // namespace orvik::test
