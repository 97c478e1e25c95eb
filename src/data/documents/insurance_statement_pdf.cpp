#include "data/documents/insurance_statement_pdf.h"

#include "l10n/message_format.h"
#include "data/documents/claim_pdf.h"
#include "data/documents/pdf_stored_text.h"
#include "data/local/config/clinic_config.h"

namespace orvik {

using namespace pdf;

namespace {

const QString kDash = QStringLiteral("—");

QDateTime statementDate(const InsuranceClaim &claim)
{
    return claim.dateOfService.value_or(claim.claimDate);
}

QString count(int n, bool fa)
{
    return formatCount(fa ? MessageLanguage::fa : MessageLanguage::en, n);
}

} // namespace

InsurerStatementTotals InsurerStatementTotals::of(const QList<InsuranceClaim> &claims)
{
    InsurerStatementTotals t;
    for (const InsuranceClaim &c : claims) {
        const QString status = ClaimStatus::normalize(c.status);
        if (status == ClaimStatus::denied) {
            ++t.deniedCount;
            continue;
        }
        t.billed += c.totalAmount;
        t.insurerShare += c.insurerShare.value_or(0);
        t.patientShare += c.patientShare.value_or(0);
        if (status == ClaimStatus::paid)
            t.paidByInsurer += c.insurerShare.value_or(0);
    }
    return t;
}

InsuranceStatementPdf::InsuranceStatementPdf(PdfLetterhead &letterhead, PdfExport &exporter)
    : letterhead_(letterhead), exporter_(exporter)
{
}

QList<InsuranceClaim> InsuranceStatementPdf::oldestFirst(QList<InsuranceClaim> claims)
{
    std::stable_sort(claims.begin(), claims.end(), [](const InsuranceClaim &a, const InsuranceClaim &b) {
        return statementDate(a) < statementDate(b);
    });
    return claims;
}

QString InsuranceStatementPdf::statusLabel(const QString &status, bool fa)
{
    return ClaimPdf::statusLabel(status, fa);
}

QString InsuranceStatementPdf::claimCountLine(int n, bool fa)
{
    return plain_pdf::labelled(fa ? QStringLiteral("تعداد مطالبات") : QStringLiteral("Claims"), count(n, fa));
}

QStringList InsuranceStatementPdf::tableHeaders(bool fa)
{
    if (fa)
        return {QStringLiteral("تاریخ"),      QStringLiteral("بیمار"), QStringLiteral("شماره بیمه"),
                QStringLiteral("معرفی\u200Cنامه"), QStringLiteral("وضعیت"), QStringLiteral("مبلغ"),
                QStringLiteral("سهم بیمه\u200Cگر"), QStringLiteral("سهم بیمار")};
    return {"Date", "Patient", "Member ID", "Referral no.", "Status", "Billed", "Insurer share", "Patient share"};
}

QList<QStringList> InsuranceStatementPdf::tableRows(const QList<InsuranceClaim> &claims,
                                                    const QHash<QString, QString> &patientNames, bool fa) const
{
    const ClinicConfig &config = letterhead_.config();
    if (claims.isEmpty()) {
        const QString zero = pdfMoney(config, fa, 0);
        return {{kDash, kDash, kDash, kDash, kDash, zero, zero, zero}};
    }
    auto orDash = [](const std::optional<QString> &text) {
        return text && !text->trimmed().isEmpty() ? text->trimmed() : kDash;
    };
    QList<QStringList> rows;
    for (const InsuranceClaim &c : claims) {
        const bool denied = ClaimStatus::normalize(c.status) == ClaimStatus::denied;
        auto share = [&](const std::optional<double> &amount) {
            return amount && !denied ? pdfMoney(config, fa, *amount) : kDash;
        };
        const QString name = patientNames.value(c.patientId).trimmed();
        const QString member = orDash(c.memberId), referral = orDash(c.referralNumber);
        rows.append({AppDate::formatFor(statementDate(c).toLocalTime().date(), fa), name.isEmpty() ? kDash : name,
                     member == kDash ? kDash : pdfLtrRun(member, fa), referral == kDash ? kDash : pdfLtrRun(referral, fa),
                     statusLabel(c.status, fa), pdfMoney(config, fa, c.totalAmount), share(c.insurerShare),
                     share(c.patientShare)});
    }
    return rows;
}

QList<plain_pdf::BlockLine> InsuranceStatementPdf::totalLines(const InsurerStatementTotals &totals, bool fa) const
{
    const ClinicConfig &config = letterhead_.config();
    auto lineOf = [&](bool strong, const QString &label, double amount) {
        return plain_pdf::BlockLine{strong, plain_pdf::labelled(label, pdfMoney(config, fa, amount))};
    };
    QList<plain_pdf::BlockLine> lines;
    lines.append(lineOf(false, fa ? QStringLiteral("جمع مبالغ") : QStringLiteral("Total billed"), totals.billed));
    const bool paid = totals.paidByInsurer > 0;
    lines.append(lineOf(!paid, fa ? QStringLiteral("جمع سهم بیمه\u200Cگر") : QStringLiteral("Total insurer share"),
                        totals.insurerShare));
    if (paid) {
        lines.append(lineOf(false,
                            fa ? QStringLiteral("پرداخت\u200Cشده از سوی بیمه\u200Cگر")
                               : QStringLiteral("Already paid by the insurer"),
                            totals.paidByInsurer));
        lines.append(lineOf(true, fa ? QStringLiteral("مانده سهم بیمه\u200Cگر") : QStringLiteral("Insurer share due"),
                            totals.insurerShare - totals.paidByInsurer));
    }
    lines.append(lineOf(false, fa ? QStringLiteral("جمع سهم بیمار") : QStringLiteral("Total patient share"),
                        totals.patientShare));
    return lines;
}

QCoro::Task<QString> InsuranceStatementPdf::generate(PayerContract contract, StatementWindow window,
                                                     QList<InsuranceClaim> claims, QHash<QString, QString> patientNames,
                                                     bool fa, QString clinicName)
{
    PdfExport::Builder builder = [this, contract, window, claims, patientNames, fa, clinicName]() {
        return buildDocument(claims, clinicName, contract, fa, patientNames, window);
    };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("insurance-statement"));
    co_return co_await std::move(presenting);
}

QCoro::Task<Document> InsuranceStatementPdf::buildDocument(QList<InsuranceClaim> claims, QString clinicName,
                                                           PayerContract contract, bool fa,
                                                           QHash<QString, QString> patientNames, StatementWindow window)
{
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    const QList<InsuranceClaim> sorted = oldestFirst(claims);
    const InsurerStatementTotals totals = InsurerStatementTotals::of(sorted);

    Section section = plain_pdf::page(fa);
    Elements &c = section.content;
    c.push_back(letterhead_.block(logo, clinicName, fa));
    c.push_back(vspace(8));
    c.push_back(plain_pdf::line(fa ? QStringLiteral("صورتحساب بیمه") : QStringLiteral("Insurance Statement"), 18, true));
    c.push_back(vspace(4));
    c.push_back(pdfLabelled(fa ? QStringLiteral("بیمه\u200Cگر") : QStringLiteral("Insurer"), contract.nameFor(fa), fa));
    c.push_back(text(plain_pdf::labelled(fa ? QStringLiteral("دوره") : QStringLiteral("Period"), window.label)));
    c.push_back(text(claimCountLine(int(sorted.size()), fa)));
    if (totals.deniedCount > 0)
        c.push_back(text((fa ? QStringLiteral("مطالبات ردشده، فهرست\u200Cشده ولی بیرون از جمع\u200Cها: ")
                             : QStringLiteral("Denied claims, listed but not counted in the totals: "))
                         + count(totals.deniedCount, fa)));
    c.push_back(vspace(12));

    plain_pdf::Grid table;
    table.headers = tableHeaders(fa);
    table.rows = tableRows(sorted, patientNames, fa);
    for (const double flex : {1.1, 1.4, 1.1, 1.1, 1.0, 1.0, 1.1, 1.1})
        table.widths.push_back(TableColumn::relative(flex));
    table.numeric = {5, 6, 7};
    table.stored = {1};
    table.headerBand = plain_pdf::kBand;
    c.push_back(plain_pdf::grid(table, fa));
    c.push_back(vspace(12));
    c.push_back(plain_pdf::endBlock(totalLines(totals, fa), 14, 12));
    c.push_back(vspace(20));
    c.push_back(rule(1, Qt::black));
    c.push_back(plain_pdf::line(
        fa ? QStringLiteral("این صورتحساب از سوابق مطب تهیه شده است و ارسال الکترونیکی به بیمه\u200Cگر محسوب "
                            "نمی\u200Cشود.")
           : QStringLiteral("Prepared from clinic records; this statement is not an electronic payer submission."),
        8, false, plain_pdf::kNoteGrey));
    co_return plain_pdf::document(QStringLiteral("insurance-statement"), std::move(section));
}

} // namespace orvik
