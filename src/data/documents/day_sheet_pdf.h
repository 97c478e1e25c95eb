#pragma once

#include "data/documents/pdf/pdf_document.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvik {

// What the day sheet prints of the today board: its day and its appointments in board order. The today page
// fills it from the board it shows.
struct DaySheetVisit {
    QDateTime startTime;
    QString patientName;
    QString operatoryId;
    std::optional<QString> providerName;
    QString visitStatus; // as stored
};
struct DaySheetBoard {
    QDateTime date; // local midnight of the day
    QList<DaySheetVisit> appointments;
};

// Today's appointments as a table for the front desk; the caller saves and opens it (stem "day-sheet").
struct DaySheetPdf {
    using StatusLabel = std::function<QString(const QString &visitStatus)>;

    static pdf::Document buildDocument(const QString &regularFont, const DaySheetBoard &board, const QString &boldFont,
                                       const QString &emptyText, const QStringList &columns, bool fa,
                                       const StatusLabel &statusLabel, const QString &title);
    // Time, patient, operatory, provider, status; reversed in Persian so the time stands at the right.
    static QList<QStringList> rows(const DaySheetBoard &board, bool fa, const StatusLabel &statusLabel);
    // Reversed in Persian.
    static QStringList columnHeaders(const QStringList &titles, bool fa);
};

} // namespace orvik
