#include "data/documents/day_sheet_pdf.h"

#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "data/documents/plain_pdf.h"

namespace orvik {

using namespace pdf;

QStringList DaySheetPdf::columnHeaders(const QStringList &titles, bool fa)
{
    QStringList laid = titles;
    if (fa)
        std::reverse(laid.begin(), laid.end());
    return laid;
}

QList<QStringList> DaySheetPdf::rows(const DaySheetBoard &board, bool fa, const StatusLabel &statusLabel)
{
    QList<QStringList> out;
    for (const DaySheetVisit &v : board.appointments) {
        QStringList cells{localDigits(v.startTime.toLocalTime().toString(QStringLiteral("HH:mm")), fa), v.patientName,
                          localDigits(v.operatoryId, fa), v.providerName.value_or(QString()),
                          statusLabel ? statusLabel(v.visitStatus) : v.visitStatus};
        out.append(columnHeaders(cells, fa));
    }
    return out;
}

Document DaySheetPdf::buildDocument(const QString &regularFont, const DaySheetBoard &board, const QString &boldFont,
                                    const QString &emptyText, const QStringList &columns, bool fa,
                                    const StatusLabel &statusLabel, const QString &title)
{
    Q_UNUSED(boldFont) // the bold face is registered under the same family and picked by weight
    Section section = plain_pdf::page(fa);
    Elements &c = section.content;
    c.push_back(plain_pdf::line(title, 18, true));
    c.push_back(vspace(4));
    c.push_back(plain_pdf::line(AppDate::formatFor(board.date.toLocalTime().date(), fa, true), 10));
    c.push_back(vspace(12));
    if (board.appointments.isEmpty()) {
        c.push_back(plain_pdf::line(emptyText, 11));
    } else {
        TableSpec spec;
        auto cellOf = [fa](const QString &content, bool bold) {
            TextOptions options;
            options.style.size = 9;
            options.style.bold = bold;
            options.align = fa ? Align::right : Align::left;
            return TableCell{text(content, std::move(options)), std::nullopt, std::nullopt};
        };
        TableRow head;
        for (const QString &t : columnHeaders(columns, fa))
            head.push_back(cellOf(t, true));
        spec.header.push_back(std::move(head));
        for (const QStringList &r : rows(board, fa, statusLabel)) {
            TableRow body;
            for (const QString &cell : r)
                body.push_back(cellOf(cell, false));
            spec.rows.push_back(std::move(body));
        }
        c.push_back(table(std::move(spec)));
    }
    Document d = plain_pdf::document(QStringLiteral("day-sheet"), std::move(section));
    d.theme.family = regularFont;
    return d;
}

} // namespace orvik
