#pragma once

#include "core/async/stream.h"
#include "domain/entities/inventory.h"

#include <QList>
#include <QString>

#include <qcorotask.h>

namespace orvik {

// The stock ledger of inventory items, read only: stock moves through InventoryRepository.
class InventoryTransactionRepository {
public:
    virtual ~InventoryTransactionRepository() = default;
    // The item's live movements, newest `at` first, equal times by id descending.
    virtual QCoro::Task<QList<InventoryTransaction>> getForItem(QString itemId) = 0;
    virtual Stream<QList<InventoryTransaction>> watchForItem(QString itemId) = 0;
};

} // namespace orvik
