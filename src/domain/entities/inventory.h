#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

struct InventoryItem {
    QString id;
    QString name;
    int quantity = 0; // on hand; changed only through transactions
    int reorderLevel = 0;
    QString unit;
    std::optional<QString> note;

    struct Changes {
        std::optional<QString> name;
        std::optional<int> reorderLevel;
        std::optional<QString> unit;
        std::optional<QString> note;
        bool clearNote = false; // wins over a new note
    };
    InventoryItem copyWith(const Changes &changes) const;
};

// One stock movement.
struct InventoryTransaction {
    QString id;
    QString itemId;
    int delta = 0;
    int resultingQty = 0;
    QString reason; // InventoryReasonWord
    std::optional<QString> note;
    QDateTime at;
};

struct InventoryTxnReason {
    // The id of an item's opening-balance transaction.
    static QString baselineId(const QString &itemId) { return QStringLiteral("baseline-") + itemId; }
};

} // namespace orvik
