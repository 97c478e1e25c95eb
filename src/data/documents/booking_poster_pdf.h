#pragma once

#include "data/documents/pdf/pdf_document.h"

#include <QString>
#include <QVector>

#include <optional>

namespace orvik {

// The dark modules of a QR code, row by row (true: dark); empty when the text cannot be encoded.
struct QrMatrix {
    int size = 0;
    QVector<bool> dark;

    static QrMatrix encode(const QString &text);
    bool at(int x, int y) const { return dark[y * size + x]; }
};

// A QR code drawn as vector squares, `side` points square, black on nothing.
pdf::ElementPtr qrCode(const QrMatrix &matrix, double side);

// One A4 page for the waiting room: the clinic, a QR code of its booking link, the link, phone and hours. The
// caller saves and opens it (stem "booking-poster").
struct BookingPosterPdf {
    static pdf::Document buildDocument(const QString &regularFont, const QString &boldFont, const QString &clinicName,
                                       const std::optional<QString> &phone, const QString &heading,
                                       const QString &instruction, bool fa, const QString &linkCaption,
                                       const QString &bookingUrl, const std::optional<QString> &hours,
                                       const QString &hoursLabel);
    // "label: hours", or the hours alone under a blank label.
    static QString _hoursLine(const QString &label, const QString &hours);
};

} // namespace orvik
