#include "data/documents/payment_receipt_pdf.h"

#include "core/utils/app_date.h"
#include "data/documents/plain_pdf.h"
#include "data/documents/pdf_stored_text.h"
#include "data/local/config/clinic_config.h"

namespace orvik {

using namespace pdf;

PaymentReceiptPdf::PaymentReceiptPdf(PdfLetterhead &letterhead, PdfExport &exporter)
    : letterhead_(letterhead), exporter_(exporter)
{
}

QCoro::Task<QString> PaymentReceiptPdf::generate(PaymentReceipt receipt, bool fa)
{
    PdfExport::Builder builder = [this, receipt, fa]() { return buildDocument(fa, receipt); };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("receipt"));
    co_return co_await std::move(presenting);
}

QList<PaymentReceiptPdf::Line> PaymentReceiptPdf::lines(const PaymentReceipt &receipt, bool fa) const
{
    const ClinicConfig &config = letterhead_.config();
    auto money = [&](double amount) { return pdfMoney(config, fa, amount); };
    QList<Line> out;
    out.append({fa ? QStringLiteral("شمارهٔ رسید") : QStringLiteral("Receipt no."), pdfLtrRun(receipt.number, fa)});
    if (!receipt.reference.isEmpty())
        out.append({fa ? QStringLiteral("کد پیگیری") : QStringLiteral("Reference"), pdfLtrRun(receipt.reference, fa)});
    out.append({fa ? QStringLiteral("بیمار") : QStringLiteral("Patient"), receipt.patientName});
    out.append({fa ? QStringLiteral("تاریخ پرداخت") : QStringLiteral("Paid on"),
                AppDate::formatFor(receipt.date.toLocalTime().date(), fa)});
    if (receipt.note)
        out.append({fa ? QStringLiteral("بابت") : QStringLiteral("For"), *receipt.note});
    if (receipt.requestedAmount)
        out.append(
            {fa ? QStringLiteral("مبلغ درخواست") : QStringLiteral("Amount requested"), money(*receipt.requestedAmount)});
    if (receipt.balanceAfter >= 0)
        out.append({fa ? QStringLiteral("ماندهٔ حساب پس از این پرداخت") : QStringLiteral("Balance after this payment"),
                    money(receipt.balanceAfter)});
    else
        out.append({fa ? QStringLiteral("مانده بستانکار پس از این پرداخت") : QStringLiteral("Credit after this payment"),
                    money(-receipt.balanceAfter)});
    return out;
}

QList<QStringList> PaymentReceiptPdf::rows(const PaymentReceipt &receipt, bool fa) const
{
    QList<QStringList> out;
    for (const Line &l : lines(receipt, fa))
        out.append(fa ? QStringList{l.second, l.first} : QStringList{l.first, l.second});
    return out;
}

ElementPtr PaymentReceiptPdf::table(const PaymentReceipt &receipt, bool fa) const
{
    TableSpec spec;
    spec.border = 0;
    for (const QStringList &r : rows(receipt, fa)) {
        TableRow cells;
        for (const QString &c : r) {
            TextOptions options;
            options.style.size = 10;
            options.align = fa ? Align::right : Align::left;
            cells.push_back(TableCell{text(c, std::move(options)), std::nullopt, std::nullopt});
        }
        spec.rows.push_back(std::move(cells));
    }
    return pdf::table(std::move(spec));
}

Elements PaymentReceiptPdf::content(const PaymentReceipt &receipt, bool fa, const std::optional<QByteArray> &logo) const
{
    Elements c;
    c.push_back(letterhead_.block(logo, receipt.clinicName, fa));
    c.push_back(vspace(8));
    c.push_back(plain_pdf::line(fa ? QStringLiteral("رسید پرداخت") : QStringLiteral("Payment Receipt"), 18, true));
    c.push_back(vspace(12));
    c.push_back(table(receipt, fa));
    c.push_back(vspace(16));
    c.push_back(rule(1, Qt::black));
    RowOptions spread;
    spread.main = MainAlign::spaceBetween;
    c.push_back(row({plain_pdf::line(fa ? QStringLiteral("مبلغ پرداخت\u200Cشده") : QStringLiteral("Amount paid"), 14, true),
                     plain_pdf::line(pdfMoney(letterhead_.config(), fa, receipt.amountPaid), 14, true)},
                    spread));
    c.push_back(vspace(24));
    c.push_back(plain_pdf::line(fa ? QStringLiteral("با تشکر از پرداخت شما.") : QStringLiteral("Thank you for your payment."),
                                10));
    return c;
}

QCoro::Task<Document> PaymentReceiptPdf::buildDocument(bool fa, PaymentReceipt receipt)
{
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    Section section = plain_pdf::page(fa);
    section.content = content(receipt, fa, logo);
    co_return plain_pdf::document(QStringLiteral("receipt"), std::move(section));
}

} // namespace orvik
