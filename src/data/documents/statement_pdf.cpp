#include "data/documents/statement_pdf.h"

#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "data/local/config/clinic_config.h"
#include "domain/repositories/claim_repository.h"
#include "domain/use_cases/billing/ar_aging.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/billing/money_rounding.h"

#include <algorithm>

namespace orvik {

using namespace pdf;

namespace {

const QString kDash = QStringLiteral("—");

struct StatementLabels {
    QString title, patient, date, balance, awaiting, due, credit, note, aging, reversed;

    static StatementLabels of(bool fa)
    {
        StatementLabels l;
        if (fa) {
            l.title = QStringLiteral("صورتحساب بیمار");
            l.patient = QStringLiteral("بیمار");
            l.date = QStringLiteral("تاریخ");
            l.balance = QStringLiteral("مانده حساب");
            l.awaiting = QStringLiteral("در انتظار پرداخت بیمه");
            l.due = QStringLiteral("مانده قابل پرداخت");
            l.credit = QStringLiteral("مانده بستانکار");
            l.note = QStringLiteral("مانده قابل پرداخت سهم شماست. سهم بیمه با بیمه\u200Cگر تسویه می\u200Cشود.");
            l.aging = QStringLiteral("تحلیل سنی بدهی");
            l.reversed = QStringLiteral("برگشت\u200Cخورده");
        } else {
            l.title = QStringLiteral("Patient Statement");
            l.patient = QStringLiteral("Patient");
            l.date = QStringLiteral("Date");
            l.balance = QStringLiteral("Account balance");
            l.awaiting = QStringLiteral("Awaiting insurance");
            l.due = QStringLiteral("Balance due");
            l.credit = QStringLiteral("Credit balance");
            l.note = QStringLiteral("The balance due is your share. The insurer's share is settled with the insurer.");
            l.aging = QStringLiteral("Aging summary");
            l.reversed = QStringLiteral("Reversed");
        }
        return l;
    }
};

QDate localDay(const QDateTime &at)
{
    return at.toLocalTime().date();
}

} // namespace

StatementPdf::StatementPdf(PdfLetterhead &letterhead, PdfExport &exporter, Clock &clock)
    : letterhead_(letterhead), exporter_(exporter), clock_(clock)
{
}

QCoro::Task<QString> StatementPdf::generate(Patient patient, QList<LedgerEntry> entries, bool fa, QString clinicName,
                                            std::optional<QList<InsuranceClaim>> claims)
{
    PdfExport::Builder builder = [this, patient, entries, fa, clinicName, claims]() -> QCoro::Task<Document> {
        QList<InsuranceClaim> known;
        if (claims) {
            known = *claims;
        } else {
            auto reading = _claimsOf(patient.id);
            known = co_await std::move(reading);
        }
        auto building = buildDocument(known, clinicName, entries, fa, patient);
        co_return co_await std::move(building);
    };
    auto presenting = exporter_.present(std::move(builder), QStringLiteral("statement"));
    co_return co_await std::move(presenting);
}

QCoro::Task<QList<InsuranceClaim>> StatementPdf::_claimsOf(QString patientId)
{
    if (!sl().isRegistered<ClaimRepository>())
        co_return QList<InsuranceClaim>{};
    try {
        auto reading = sl().get<ClaimRepository>()->getClaimsForPatient(patientId);
        co_return co_await std::move(reading);
    } catch (const std::exception &e) {
        AppLogger::info(QStringLiteral("StatementPdf"), QStringLiteral("claims unread: ") + errorText(e));
    }
    co_return QList<InsuranceClaim>{};
}

QString StatementPdf::kindLabel(LedgerKind kind, bool fa)
{
    switch (kind) {
    case LedgerKind::charge: return fa ? QStringLiteral("بدهکار") : QStringLiteral("Charge");
    case LedgerKind::payment: return fa ? QStringLiteral("پرداخت") : QStringLiteral("Payment");
    case LedgerKind::refund: return fa ? QStringLiteral("استرداد") : QStringLiteral("Refund");
    case LedgerKind::discount: return fa ? QStringLiteral("تخفیف / بخشودگی") : QStringLiteral("Discount / write-off");
    case LedgerKind::debitAdjustment:
        return fa ? QStringLiteral("تعدیل (افزایش مانده)") : QStringLiteral("Adjustment (adds to the balance)");
    case LedgerKind::chargeReversal: return fa ? QStringLiteral("برگشت هزینه") : QStringLiteral("Charge reversed");
    case LedgerKind::paymentReversal: return fa ? QStringLiteral("برگشت پرداخت") : QStringLiteral("Payment reversed");
    case LedgerKind::refundReversal: return fa ? QStringLiteral("برگشت استرداد") : QStringLiteral("Refund reversed");
    case LedgerKind::discountReversal: return fa ? QStringLiteral("برگشت تخفیف") : QStringLiteral("Discount reversed");
    }
    return {};
}

QString StatementPdf::rowDescription(const LedgerEntry &entry, bool fa, bool reversed)
{
    const LedgerKind kind = ledgerKindOf(entry);
    const QString description = entry.description.trimmed();
    QStringList parts;
    if (description.isEmpty() || (kind != LedgerKind::charge && kind != LedgerKind::payment))
        parts << kindLabel(kind, fa);
    parts << description;
    if (reversed)
        parts << StatementLabels::of(fa).reversed;
    return joinParts(parts, fa);
}

QStringList StatementPdf::tableHeaders(bool fa)
{
    return fa ? QStringList{QStringLiteral("تاریخ"), QStringLiteral("شرح"), QStringLiteral("بدهکار"),
                            QStringLiteral("بستانکار"), QStringLiteral("مانده")}
              : QStringList{"Date", "Description", "Charges", "Payments", "Balance"};
}

QStringList StatementPdf::agingHeaders(bool fa)
{
    return fa ? QStringList{QStringLiteral("۰ تا ۳۰ روز"), QStringLiteral("۳۱ تا ۶۰ روز"), QStringLiteral("۶۱ تا ۹۰ روز"),
                            QStringLiteral("بیش از ۹۰ روز")}
              : QStringList{QStringLiteral("0–30 days"), QStringLiteral("31–60 days"), QStringLiteral("61–90 days"),
                            QStringLiteral("90+ days")};
}

QList<QStringList> StatementPdf::tableRows(const QList<LedgerEntry> &entries, bool fa, const ClinicConfig &config)
{
    if (entries.isEmpty())
        return {{kDash, kDash, QString(), QString(), pdfMoney(config, fa, 0)}};
    QList<LedgerEntry> ordered = entries;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const LedgerEntry &a, const LedgerEntry &b) { return a.date < b.date; });
    const QSet<QString> reversed = reversedLedgerIds(entries);
    QList<QStringList> rows;
    double running = 0;
    for (const LedgerEntry &e : ordered) {
        const double delta = ledgerBalance({e});
        running = roundMoney(running + delta);
        const bool asCharge = delta > 0 || (delta == 0 && e.type == QLatin1String("Charge"));
        rows.append({AppDate::formatFor(localDay(e.date), fa), rowDescription(e, fa, reversed.contains(e.id)),
                     asCharge ? pdfMoney(config, fa, delta) : QString(),
                     asCharge ? QString() : pdfMoney(config, fa, roundMoney(-delta)), pdfMoney(config, fa, running)});
    }
    return rows;
}

QList<plain_pdf::BlockLine> StatementPdf::summary(const StatementTotals &totals, bool fa, const ClinicConfig &config)
{
    const auto l = StatementLabels::of(fa);
    const bool owes = totals.balance >= -kMoneyZero;
    QList<plain_pdf::BlockLine> lines;
    if (totals.awaitingInsurance > kMoneyZero) {
        if (owes)
            lines.append({false, plain_pdf::labelled(l.balance, pdfMoney(config, fa, totals.balance))});
        lines.append({false, plain_pdf::labelled(l.awaiting, pdfMoney(config, fa, totals.awaitingInsurance))});
    }
    if (owes)
        lines.append({true, plain_pdf::labelled(l.due, pdfMoney(config, fa, totals.due()))});
    else
        lines.append({true, plain_pdf::labelled(l.credit, pdfMoney(config, fa, -totals.balance))});
    return lines;
}

std::array<double, 4> StatementPdf::agingBuckets(const QList<LedgerEntry> &entries, const QDateTime &now,
                                                 double awaitingInsurance)
{
    QList<ArLedgerEntry> rows;
    for (const LedgerEntry &e : withoutReversalPairs(entries))
        rows.append({e.patientId, e.type, e.amount, e.date});
    QList<ArResidue> residues = arResidues(rows, now);
    std::stable_sort(residues.begin(), residues.end(),
                     [](const ArResidue &a, const ArResidue &b) { return a.ageDays < b.ageDays; });
    double left = awaitingInsurance;
    for (ArResidue &r : residues) {
        if (left <= 0)
            break;
        const double taken = std::min(r.amount, left);
        r.amount -= taken;
        left -= taken;
    }
    std::array<double, 4> buckets{0, 0, 0, 0};
    for (const ArResidue &r : residues) {
        if (r.amount <= kMoneyZero)
            continue;
        const int bucket = r.ageDays <= 30 ? 0 : r.ageDays <= 60 ? 1 : r.ageDays <= 90 ? 2 : 3;
        buckets[size_t(bucket)] += r.amount;
    }
    return buckets;
}

QCoro::Task<Document> StatementPdf::buildDocument(QList<InsuranceClaim> claims, QString clinicName,
                                                  QList<LedgerEntry> entries, bool fa, Patient patient)
{
    const QDateTime now = clock_.now().toLocalTime();
    const StatementTotals totals = StatementTotals::of(entries, claims, patient.id);
    const auto buckets = agingBuckets(entries, now, totals.awaitingInsurance);
    const ClinicConfig &config = letterhead_.config();
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    const auto l = StatementLabels::of(fa);

    Section section = plain_pdf::page(fa);
    Elements &c = section.content;
    c.push_back(letterhead_.block(logo, clinicName, fa));
    c.push_back(vspace(8));
    c.push_back(plain_pdf::line(l.title, 18, true));
    c.push_back(vspace(4));
    c.push_back(plain_pdf::line(plain_pdf::labelled(l.patient, patient.fullName()), 12));
    c.push_back(plain_pdf::line(plain_pdf::labelled(l.date, AppDate::formatFor(now.date(), fa)), 12));
    c.push_back(vspace(12));

    plain_pdf::Grid ledger;
    ledger.headers = tableHeaders(fa);
    ledger.rows = tableRows(entries, fa, config);
    ledger.numeric = {2, 3, 4};
    ledger.headerSize = 9;
    ledger.cellSize = 9;
    c.push_back(plain_pdf::grid(ledger, fa));
    c.push_back(vspace(12));
    c.push_back(plain_pdf::endBlock(summary(totals, fa, config), 13, 11));
    if (totals.awaitingInsurance > kMoneyZero) {
        c.push_back(vspace(4));
        c.push_back(plain_pdf::line(l.note, 9));
    }
    c.push_back(vspace(12));
    c.push_back(plain_pdf::line(l.aging, 11, true));
    c.push_back(vspace(4));

    plain_pdf::Grid aging;
    aging.headers = agingHeaders(fa);
    QStringList amounts;
    for (const double b : buckets)
        amounts << pdfMoney(config, fa, b);
    aging.rows = {amounts};
    aging.headerSize = 9;
    aging.cellSize = 9;
    c.push_back(plain_pdf::grid(aging, fa));
    co_return plain_pdf::document(QStringLiteral("statement"), std::move(section));
}

} // namespace orvik
