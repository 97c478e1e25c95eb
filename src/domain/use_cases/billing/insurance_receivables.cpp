#include "domain/use_cases/billing/insurance_receivables.h"

#include "domain/entities/payer_contract.h"
#include "domain/insurance/payer_catalog.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <algorithm>

namespace orvik {

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

bool isWholeNumber(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool inWindow(const QDateTime &date, const StatementWindow &window)
{
    return date >= window.start.startOfDay() && date < window.end.startOfDay();
}

double paidInWithin(const InsuranceClaim &claim, const QHash<QString, QList<LedgerEntry>> &inForce,
                    const StatementWindow &window)
{
    if (ClaimStatus::normalize(claim.status) != ClaimStatus::paid)
        return 0;
    double sum = 0;
    for (const LedgerEntry &p : inForce.value(claim.id))
        if (inWindow(p.date, window))
            sum += p.amount;
    return sum;
}

bool namesNoPayer(const InsuranceClaim &c)
{
    return !c.payerId || c.payerId->trimmed().isEmpty();
}

QDateTime serviceDateOf(const InsuranceClaim &c)
{
    return c.dateOfService.value_or(c.claimDate);
}

} // namespace

QString PayerReceivable::nameFor(bool persian) const
{
    return payerNameFor(persian, nameEn, nameFa);
}

double UnfiledReceivables::billed() const
{
    double sum = 0;
    for (const InsuranceClaim &c : claims)
        sum += c.totalAmount;
    return roundMoney(sum);
}

std::optional<QString> claimIdOfPayment(const QString &ledgerId)
{
    if (!ledgerId.startsWith(kClaimPaymentPrefix))
        return std::nullopt;
    QString candidate = ledgerId.mid(kClaimPaymentPrefix.size());
    const qsizetype tilde = candidate.lastIndexOf(QLatin1Char('~'));
    if (tilde >= 1 && isWholeNumber(QStringView(candidate).mid(tilde + 1)))
        candidate.truncate(tilde);
    if (candidate.isEmpty())
        return std::nullopt;
    return candidate;
}

QHash<QString, QList<LedgerEntry>> claimPaymentsInForce(const QList<LedgerEntry> &entries)
{
    const QSet<QString> reversed = reversedLedgerIds(entries);
    QHash<QString, QList<LedgerEntry>> byClaim;
    for (const LedgerEntry &e : entries) {
        if (isLedgerReversal(e) || reversed.contains(e.id))
            continue;
        if (const auto claimId = claimIdOfPayment(e.id))
            byClaim[*claimId].append(e);
    }
    return byClaim;
}

QList<PayerReceivable> insuranceReceivables(const QList<InsuranceClaim> &claims, const QList<LedgerEntry> &entries,
                                            const StatementWindow &window, const Clock &clock)
{
    const auto inForce = claimPaymentsInForce(entries);
    const QDateTime now = clock.now().toLocalTime();

    QStringList payerOrder;
    QHash<QString, QList<const InsuranceClaim *>> byPayer;
    for (const InsuranceClaim &c : claims) {
        if (namesNoPayer(c))
            continue;
        if (!byPayer.contains(*c.payerId))
            payerOrder.append(*c.payerId);
        byPayer[*c.payerId].append(&c);
    }

    QList<PayerReceivable> out;
    for (const QString &payerId : payerOrder) {
        QList<const InsuranceClaim *> group = byPayer.value(payerId);
        PayerReceivable r;
        for (const InsuranceClaim *c : group) {
            const QString status = ClaimStatus::normalize(c->status);
            if (status == ClaimStatus::submitted) {
                if (!c->insurerShare) {
                    ++r.unsplitCount;
                    continue;
                }
                const double share = *c->insurerShare;
                ++r.claimCount;
                r.outstanding += share;
                const qint64 age = serviceDateOf(*c).msecsTo(now) / kDayMs;
                if (age <= 30)
                    r.days0to30 += share;
                else if (age > 60)
                    r.over60 += share;
                else
                    r.days31to60 += share;
            } else if (status == ClaimStatus::draft) {
                ++r.draftCount;
            } else if (status == ClaimStatus::paid) {
                r.paidIn += paidInWithin(*c, inForce, window);
            }
        }
        if (r.claimCount == 0 && r.draftCount == 0 && r.unsplitCount == 0 && r.paidIn == 0)
            continue;

        if (const auto payer = PayerCatalog::byId(payerId)) {
            r.nameEn = payer->nameEn;
            r.nameFa = payer->nameFa;
        }
        if (r.nameEn.isEmpty() && r.nameFa.isEmpty()) {
            std::stable_sort(group.begin(), group.end(), [](const InsuranceClaim *a, const InsuranceClaim *b) {
                return a->claimDate > b->claimDate;
            });
            const auto &stored = group.first()->payerName;
            r.nameEn = r.nameFa = stored && !stored->trimmed().isEmpty() ? *stored : payerId;
        }
        r.outstanding = roundMoney(r.outstanding);
        r.days0to30 = roundMoney(r.days0to30);
        r.days31to60 = roundMoney(r.days31to60);
        r.over60 = roundMoney(r.over60);
        r.paidIn = roundMoney(r.paidIn);
        out.append(r);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PayerReceivable &a, const PayerReceivable &b) { return a.outstanding > b.outstanding; });
    return out;
}

UnfiledReceivables unfiledReceivables(const QList<InsuranceClaim> &claims, const QList<LedgerEntry> &entries,
                                      const StatementWindow &window)
{
    const auto inForce = claimPaymentsInForce(entries);
    UnfiledReceivables u;
    double paid = 0;
    for (const InsuranceClaim &c : claims) {
        if (!namesNoPayer(c))
            continue;
        const QString status = ClaimStatus::normalize(c.status);
        if (status == ClaimStatus::submitted)
            u.claims.append(c);
        else if (status == ClaimStatus::paid)
            paid += paidInWithin(c, inForce, window);
    }
    std::stable_sort(u.claims.begin(), u.claims.end(), [](const InsuranceClaim &a, const InsuranceClaim &b) {
        const QDateTime da = serviceDateOf(a), db = serviceDateOf(b);
        return da != db ? da < db : a.id < b.id;
    });
    u.paidIn = roundMoney(paid);
    return u;
}

} // namespace orvik
