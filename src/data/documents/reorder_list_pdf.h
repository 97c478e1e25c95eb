#pragma once

#include "core/async/clock.h"
#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "domain/entities/inventory.h"

#include <QList>
#include <QStringList>

#include <qcorotask.h>

namespace orvik {

// The inventory items at or below their reorder level, with a quantity to order.
class ReorderListPdf {
public:
    ReorderListPdf(PdfLetterhead &letterhead, PdfExport &exporter, Clock &clock = Clock::system());

    // Exports as "reorder-list".
    QCoro::Task<QString> generate(bool fa, QList<InventoryItem> items);
    QCoro::Task<pdf::Document> buildDocument(bool fa, QList<InventoryItem> items);

    // Reorder level above 0 and quantity at or below it, by name.
    static QList<InventoryItem> itemsToReorder(const QList<InventoryItem> &items);
    // Twice the level less what is on hand, at least 1.
    static int suggestedOrder(const InventoryItem &item);
    // Name, on hand, reorder at, suggested, unit (logical order).
    static QList<QStringList> rows(const QList<InventoryItem> &items, bool fa);
    static QStringList columnHeaders(bool fa);

private:
    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
    Clock &clock_;
};

} // namespace orvik
