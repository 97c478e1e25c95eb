#pragma once

#include "domain/entities/inventory.h"

#include <QList>
#include <QString>

#include <utility>

namespace orvik {

// The stock on hand from an item's live transactions: their sum, never below 0.
int onHand(const QList<InventoryTransaction> &transactions);
// The plain sum of the deltas, which may be negative.
int ledgerSum(const QList<InventoryTransaction> &transactions);

// One line of an item's stock history with the balance after it.
struct StockHistoryLine {
    int balance = 0; // shown as 0 while the true sum is below 0
    InventoryTransaction txn;
};

// Given the item's transactions newest first (the ledger's order), the balance after each: the opening
// stock counts first, then the movements oldest first. Newest first again, the opening stock last.
QList<StockHistoryLine> withRunningBalance(const QList<InventoryTransaction> &transactions);

bool hasBaseline(const QString &itemId, const QList<InventoryTransaction> &transactions);

// Units used per inventory item (takes less returns, stock adjusted down, legacy undos counted back),
// items that used more than they got back only, in the order they first appear.
QList<std::pair<QString, int>> consumedByItem(const QList<InventoryTransaction> &transactions);

} // namespace orvik
