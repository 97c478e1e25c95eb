#include "data/documents/reorder_list_pdf.h"

#include "core/text/text_search.h"
#include "core/utils/app_date.h"
#include "data/documents/plain_pdf.h"
#include "l10n/message_format.h"

namespace orvik {

using namespace pdf;

ReorderListPdf::ReorderListPdf(PdfLetterhead &letterhead, PdfExport &exporter, Clock &clock)
    : letterhead_(letterhead), exporter_(exporter), clock_(clock)
{
}

QList<InventoryItem> ReorderListPdf::itemsToReorder(const QList<InventoryItem> &items)
{
    // sorted by pointer: g++ 12 takes the optional note of an item moved by the sort for uninitialised
    QList<const InventoryItem *> order;
    for (const InventoryItem &i : items)
        if (i.reorderLevel > 0 && i.quantity <= i.reorderLevel)
            order.append(&i);
    std::stable_sort(order.begin(), order.end(), [](const InventoryItem *a, const InventoryItem *b) {
        return compareCollated(a->name, b->name) < 0;
    });
    QList<InventoryItem> due;
    due.reserve(order.size());
    for (const InventoryItem *i : order)
        due.append(*i);
    return due;
}

int ReorderListPdf::suggestedOrder(const InventoryItem &item)
{
    return std::max(1, 2 * item.reorderLevel - item.quantity);
}

QStringList ReorderListPdf::columnHeaders(bool fa)
{
    return fa ? QStringList{QStringLiteral("نام کالا"), QStringLiteral("موجودی"), QStringLiteral("نقطهٔ سفارش"),
                            QStringLiteral("سفارش پیشنهادی"), QStringLiteral("واحد")}
              : QStringList{"Item name", "On hand", "Reorder at", "Suggested order", "Unit"};
}

QList<QStringList> ReorderListPdf::rows(const QList<InventoryItem> &items, bool fa)
{
    const MessageLanguage lang = fa ? MessageLanguage::fa : MessageLanguage::en;
    QList<QStringList> out;
    for (const InventoryItem &i : items)
        out.append({i.name, formatCount(lang, i.quantity), formatCount(lang, i.reorderLevel),
                    formatCount(lang, suggestedOrder(i)), i.unit});
    return out;
}

QCoro::Task<QString> ReorderListPdf::generate(bool fa, QList<InventoryItem> items)
{
    PdfExport::Builder builder = [this, fa, items]() { return buildDocument(fa, items); };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("reorder-list"));
    co_return co_await std::move(presenting);
}

QCoro::Task<Document> ReorderListPdf::buildDocument(bool fa, QList<InventoryItem> items)
{
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    Section section = plain_pdf::page(fa);
    Elements &c = section.content;
    c.push_back(letterhead_.block(logo, QString(), fa));
    c.push_back(vspace(8));
    c.push_back(plain_pdf::line(fa ? QStringLiteral("فهرست سفارش مجدد") : QStringLiteral("Reorder list"), 18, true));
    c.push_back(vspace(4));
    c.push_back(plain_pdf::line(AppDate::formatFor(clock_.now().toLocalTime().date(), fa), 10));
    c.push_back(vspace(12));
    plain_pdf::Grid grid;
    grid.headers = columnHeaders(fa);
    grid.rows = rows(itemsToReorder(items), fa);
    for (const double w : {3.0, 1.0, 1.0, 1.2, 1.2})
        grid.widths.push_back(TableColumn::relative(w));
    grid.numeric = {1, 2, 3};
    grid.stored = {0, 4};
    grid.headerSize = 10;
    grid.cellSize = 10;
    grid.headerBand = QColor(0xEE, 0xEE, 0xEE);
    c.push_back(plain_pdf::grid(grid, fa));
    co_return plain_pdf::document(QStringLiteral("reorder-list"), std::move(section));
}

} // namespace orvik
