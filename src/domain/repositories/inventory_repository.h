#pragma once

#include "core/async/stream.h"
#include "domain/entities/inventory.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// The clinic's stock items. Their quantity moves only through ledger movements (adjust, count and the
// opening quantity of a new item); a missing or deleted item takes no movement and gives 0.
class InventoryRepository {
public:
    virtual ~InventoryRepository() = default;
    // The live items by collated name, equal names by id.
    virtual QCoro::Task<QList<InventoryItem>> getAllItems() = 0;
    // The same, again whenever an item changes, its quantity included.
    virtual Stream<QList<InventoryItem>> watchItems() = 0;
    virtual QCoro::Task<InventoryItem> createItem(QString name, int quantity, QString unit, std::optional<QString> note,
                                                  int reorderLevel) = 0;
    // Moves the stock by `delta` (a removal at most what is on hand); the delta written, 0 when nothing was.
    // A movement under an `id` the ledger already holds is not written again.
    virtual QCoro::Task<int> adjust(QString itemId, int delta, QString reason, std::optional<QString> id,
                                    std::optional<QString> note) = 0;
    // Sets the stock to what was counted; the delta written, 0 when nothing was.
    virtual QCoro::Task<int> count(QString itemId, int counted) = 0;
    // The name, unit, reorder level and note; the quantity given is ignored.
    virtual QCoro::Task<> updateDetails(InventoryItem item) = 0;
    virtual QCoro::Task<bool> deleteItem(QString itemId) = 0;
    virtual QCoro::Task<bool> restoreItem(QString itemId) = 0;
};

} // namespace orvik
