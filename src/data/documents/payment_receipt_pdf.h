#pragma once

#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "domain/use_cases/billing/payment_requests.h"

#include <QList>
#include <QPair>

#include <qcorotask.h>

namespace orvik {

// A receipt for one payment the clinic received.
class PaymentReceiptPdf {
public:
    using Line = QPair<QString, QString>; // label, value

    PaymentReceiptPdf(PdfLetterhead &letterhead, PdfExport &exporter);

    // Exports as "receipt".
    QCoro::Task<QString> generate(PaymentReceipt receipt, bool fa);
    QCoro::Task<pdf::Document> buildDocument(bool fa, PaymentReceipt receipt);
    pdf::Elements content(const PaymentReceipt &receipt, bool fa, const std::optional<QByteArray> &logo) const;

    QList<Line> lines(const PaymentReceipt &receipt, bool fa) const;
    // Label first in English, value first in Persian: the label stands at the right.
    QList<QStringList> rows(const PaymentReceipt &receipt, bool fa) const;
    pdf::ElementPtr table(const PaymentReceipt &receipt, bool fa) const;

private:
    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
};

} // namespace orvik
