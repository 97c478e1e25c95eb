#include "data/documents/claim_pdf.h"

#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/documents/pdf_stored_text.h"
#include "data/documents/plain_pdf.h"
#include "data/local/config/clinic_config.h"
#include "domain/insurance/payer_catalog.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/use_cases/billing/insurance_receivables.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/billing/money_rounding.h"

#include <QRegularExpression>

namespace orvik {

using namespace pdf;

namespace {

const QString kDash = QStringLiteral("—");

QString trimmedOr(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

ClaimPdf::ClaimPdf(PdfLetterhead &letterhead, PdfExport &exporter) : letterhead_(letterhead), exporter_(exporter)
{
}

QString ClaimPdf::statusLabel(const QString &status, bool fa)
{
    const QString normal = ClaimStatus::normalize(status);
    if (normal == ClaimStatus::submitted)
        return fa ? QStringLiteral("ارسال\u200Cشده") : QStringLiteral("Submitted");
    if (normal == ClaimStatus::paid)
        return fa ? QStringLiteral("پرداخت\u200Cشده") : QStringLiteral("Paid");
    if (normal == ClaimStatus::denied)
        return fa ? QStringLiteral("ردشده") : QStringLiteral("Denied");
    return fa ? QStringLiteral("پیش\u200Cنویس") : QStringLiteral("Draft");
}

QString ClaimPdf::_nationalId(const QString &id, bool fa)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9\\x{06F0}-\\x{06F9}\\s-]+$"));
    QString printed = id;
    if (!id.isEmpty() && digitsOnly.match(id).hasMatch()) {
        printed = latinDigits(id);
        if (fa)
            printed = faDigits(printed);
    }
    return fa ? pdfLtrRun(printed, fa) : printed;
}

QList<ClaimPdf::HeaderField> ClaimPdf::headerFields(const Patient &patient, const InsuranceClaim &claim, bool fa) const
{
    QList<HeaderField> fields;
    fields.append({fa ? QStringLiteral("بیمار") : QStringLiteral("Patient"), true, patient.fullName().trimmed()});
    const QString nationalId = trimmedOr(patient.nationalId);
    if (!nationalId.isEmpty())
        fields.append({fa ? QStringLiteral("کد ملی") : QStringLiteral("National ID"), false, _nationalId(nationalId, fa)});
    const QString payer = claimPayerName(claim, fa);
    if (!payer.isEmpty())
        fields.append({fa ? QStringLiteral("بیمه\u200Cگر") : QStringLiteral("Insurer / payer"), true, payer});
    const QString member = trimmedOr(claim.memberId);
    if (!member.isEmpty())
        fields.append({fa ? QStringLiteral("شماره بیمه") : QStringLiteral("Member ID"), false, pdfLtrRun(member, fa)});
    fields.append({fa ? QStringLiteral("تاریخ مطالبه") : QStringLiteral("Claim date"), false,
                   AppDate::formatFor(claim.claimDate.toLocalTime().date(), fa)});
    if (claim.dateOfService)
        fields.append({fa ? QStringLiteral("تاریخ خدمت") : QStringLiteral("Date of service"), false,
                       AppDate::formatFor(claim.dateOfService->toLocalTime().date(), fa)});
    fields.append({fa ? QStringLiteral("وضعیت") : QStringLiteral("Status"), false, statusLabel(claim.status, fa)});
    return fields;
}

QStringList ClaimPdf::tableHeaders(bool fa)
{
    return fa
        ? QStringList{QStringLiteral("کد"), QStringLiteral("خدمت"), QStringLiteral("دندان"), QStringLiteral("هزینه")}
        : QStringList{"Code", "Procedure", "Tooth", "Fee"};
}

QList<QStringList> ClaimPdf::tableRows(const InsuranceClaim &claim, bool fa) const
{
    const ClinicConfig &config = letterhead_.config();
    const QList<ClaimProcedure> procedures = InsuranceClaim::decodeProcedures(claim.proceduresList);
    if (procedures.isEmpty())
        return {{kDash, kDash, kDash, pdfMoney(config, fa, 0)}};
    QList<QStringList> rows;
    for (const ClaimProcedure &p : procedures) {
        const QString code = p.code.trimmed();
        const QString name = config.procedureCatalog.displayName(code, fa, p.description.trimmed()).trimmed();
        rows.append({code.isEmpty() ? kDash : pdfLtrRun(code, fa), name.isEmpty() ? kDash : pdfRun(name, fa),
                     p.tooth ? config.tooth(p.tooth, fa) : kDash, pdfMoney(config, fa, p.fee)});
    }
    return rows;
}

QList<ClaimPdf::TotalLine> ClaimPdf::totalLines(const InsuranceClaim &claim, bool fa) const
{
    const ClinicConfig &config = letterhead_.config();
    QList<TotalLine> lines;
    lines.append({fa ? QStringLiteral("جمع کل") : QStringLiteral("Total"), pdfMoney(config, fa, claim.totalAmount)});
    if (claim.insurerShare)
        lines.append({fa ? QStringLiteral("سهم بیمه\u200Cگر") : QStringLiteral("Insurer share"),
                      pdfMoney(config, fa, *claim.insurerShare)});
    if (claim.patientShare)
        lines.append({fa ? QStringLiteral("سهم بیمار") : QStringLiteral("Patient share"),
                      pdfMoney(config, fa, *claim.patientShare)});
    const QString referral = trimmedOr(claim.referralNumber);
    if (!referral.isEmpty())
        lines.append({fa ? QStringLiteral("شماره معرفی\u200Cنامه") : QStringLiteral("Referral letter no."),
                      pdfLtrRun(referral, fa)});
    return lines;
}

QString ClaimPdf::footer(bool fa)
{
    return fa ? QStringLiteral("این سند فقط ثبت اطلاعات مطالبه است؛ ارسال الکترونیکی به مرکز تسویه\u200Cحساب نیست. "
                               "این سند با Orvik تهیه شده است.")
              : QStringLiteral("This document records claim data only — it is not an electronic clearinghouse "
                               "submission. Generated by Orvik.");
}

bool ClaimPdf::showsReimbursementNote(const InsuranceClaim &claim, bool fa, bool paidInFull)
{
    return paidInFull && !claim.insurerShare && !claimPayerName(claim, fa).isEmpty();
}

bool ClaimPdf::patientPaidInFull(const InsuranceClaim &claim, const QList<LedgerEntry> &entries)
{
    if (claim.insurerShare)
        return false;
    if (claimPaymentsInForce(entries).contains(claim.id))
        return false;
    const double total = roundMoney(claim.totalAmount);
    if (!(total > 0))
        return false;
    QList<LedgerEntry> kept;
    for (const LedgerEntry &e : withoutReversalPairs(entries))
        if (!claimIdOfPayment(ledgerOriginalId(e)))
            kept.append(e);
    if (ledgerBalance(kept) > 0)
        return false;
    double paid = 0;
    for (const LedgerEntry &e : kept)
        if (e.type == QLatin1String("Payment"))
            paid += e.amount;
    return roundMoney(paid) >= total;
}

QCoro::Task<bool> ClaimPdf::_readPaidInFull(Patient patient, InsuranceClaim claim)
{
    if (!sl().isRegistered<LedgerRepository>())
        co_return false;
    try {
        auto reading = sl().get<LedgerRepository>()->getLedgerForPatient(patient.id);
        const QList<LedgerEntry> entries = co_await std::move(reading);
        co_return patientPaidInFull(claim, entries);
    } catch (const std::exception &e) {
        AppLogger::info(QStringLiteral("ClaimPdf"), QStringLiteral("ledger unread: ") + errorText(e));
    }
    co_return false;
}

QCoro::Task<QString> ClaimPdf::generate(InsuranceClaim claim, QString clinicName, bool fa, Patient patient)
{
    PdfExport::Builder builder = [this, claim, clinicName, fa, patient]() -> QCoro::Task<Document> {
        auto reading = _readPaidInFull(patient, claim);
        const bool paid = co_await std::move(reading);
        auto building = buildDocument(claim, clinicName, fa, patient, paid);
        co_return co_await std::move(building);
    };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("claim"));
    co_return co_await std::move(presenting);
}

QCoro::Task<Document> ClaimPdf::buildDocument(InsuranceClaim claim, QString clinicName, bool fa, Patient patient,
                                              bool paidInFull)
{
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    Section section = plain_pdf::page(fa);
    Elements &c = section.content;
    c.push_back(letterhead_.block(logo, clinicName, fa));
    c.push_back(vspace(8));
    c.push_back(plain_pdf::line(fa ? QStringLiteral("مطالبه بیمه") : QStringLiteral("Insurance Claim"), 18, true));
    c.push_back(vspace(8));
    for (const HeaderField &f : headerFields(patient, claim, fa)) {
        c.push_back(f.stored ? pdfLabelled(f.label, f.value, fa) : text(plain_pdf::labelled(f.label, f.value)));
        c.push_back(vspace(2));
    }
    c.push_back(vspace(12));

    plain_pdf::Grid procedures;
    procedures.headers = tableHeaders(fa);
    procedures.rows = tableRows(claim, fa);
    procedures.widths = {TableColumn::relative(1.0), TableColumn::relative(3.2), TableColumn::relative(0.8),
                         TableColumn::relative(1.3)};
    procedures.numeric = {3};
    procedures.headerBand = plain_pdf::kBand;
    c.push_back(plain_pdf::grid(procedures, fa));
    c.push_back(vspace(12));

    QList<plain_pdf::BlockLine> totals;
    for (const TotalLine &t : totalLines(claim, fa))
        totals.append({totals.isEmpty(), plain_pdf::labelled(t.label, t.value)});
    c.push_back(plain_pdf::endBlock(totals, 14, 12));
    if (showsReimbursementNote(claim, fa, paidInFull)) {
        c.push_back(vspace(8));
        c.push_back(plain_pdf::line(
            fa ? QStringLiteral("هزینه به\u200Cطور کامل توسط بیمار پرداخت شده است؛ این سند برای بازپرداخت به "
                                "بیمه\u200Cگر ارائه می\u200Cشود.")
               : QStringLiteral("Paid in full by the patient; presented to the insurer for reimbursement."),
            9, false, plain_pdf::kNoteGrey));
    }
    c.push_back(vspace(20));
    c.push_back(rule(1, Qt::black));
    c.push_back(plain_pdf::line(footer(fa), 8, false, plain_pdf::kNoteGrey));
    co_return plain_pdf::document(QStringLiteral("claim"), std::move(section));
}

} // namespace orvik
