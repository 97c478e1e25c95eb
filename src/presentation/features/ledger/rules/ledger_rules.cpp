#include "presentation/features/ledger/rules/ledger_rules.h"

#include "core/utils/money.h"
#include "domain/use_cases/billing/statement_totals.h"
#include "l10n/areas/ledger_texts.h"

#include <cmath>

namespace orvik {

namespace {
const QChar kLeftToRightIsolate(0x2066);
const QChar kPopIsolate(0x2069);

bool persian(const LedgerTexts &texts)
{
    return texts.language() == MessageLanguage::fa;
}
} // namespace

QString ledgerKindLabel(const LedgerTexts &texts, LedgerKind kind)
{
    switch (kind) {
    case LedgerKind::charge: return texts.ledgerKindCharge();
    case LedgerKind::payment: return texts.ledgerKindPayment();
    case LedgerKind::refund: return texts.ledgerKindRefund();
    case LedgerKind::discount: return texts.ledgerKindDiscount();
    case LedgerKind::debitAdjustment: return texts.ledgerKindDebitAdjustment();
    case LedgerKind::chargeReversal: return texts.ledgerKindChargeReversal();
    case LedgerKind::paymentReversal: return texts.ledgerKindPaymentReversal();
    case LedgerKind::refundReversal: return texts.ledgerKindRefundReversal();
    case LedgerKind::discountReversal: return texts.ledgerKindDiscountReversal();
    }
    return texts.ledgerKindCharge();
}

QString ledgerRowKindLabel(const LedgerTexts &texts, const LedgerEntry &entry)
{
    const LedgerKind kind = ledgerKindOf(entry);
    if (kind == LedgerKind::payment && entry.id.startsWith(kRequestPaymentPrefix))
        return texts.ledgerKindPaymentRequest();
    return ledgerKindLabel(texts, kind);
}

QString ledgerEntryTitle(const LedgerTexts &texts, const LedgerEntry &entry)
{
    const QString description = entry.description.trimmed();
    return description.isEmpty() ? ledgerRowKindLabel(texts, entry) : description;
}

bool ledgerRaisesBalance(const LedgerEntry &entry)
{
    return entry.type == QLatin1String("Charge") || ledgerDelta(entry) > 0;
}

LedgerBand ledgerBand(double balance, double awaitingInsurance)
{
    LedgerBand band;
    band.credit = balance < 0;
    band.shown = band.credit ? -balance : balance;
    band.owed = balance > 0;
    if (awaitingInsurance > 0) {
        band.awaiting = awaitingInsurance;
        if (balance >= -kMoneyZero)
            band.due = StatementTotals(balance, awaitingInsurance).due();
    }
    return band;
}

QString ledgerBlockedReason(const LedgerTexts &texts, const LedgerEntry &entry, const LedgerCorrection &correction,
                            const QString &reference, const QString &reversalDate)
{
    if (!correction.block)
        return {};
    const QString ref = persian(texts) && !reference.isEmpty() ? kLeftToRightIsolate + reference + kPopIsolate
                                                               : reference;
    switch (*correction.block) {
    case LedgerCorrectionBlock::planCharge: return texts.ledgerBlockedPlanCharge();
    case LedgerCorrectionBlock::claimPayment: return texts.ledgerBlockedClaimPayment();
    case LedgerCorrectionBlock::paymentRequest:
        return isLedgerReversal(entry) ? texts.ledgerBlockedRequestReversal(ref) : texts.ledgerBlockedRequestPayment(ref);
    case LedgerCorrectionBlock::alreadyReversed: return texts.ledgerBlockedReversedOn(reversalDate);
    case LedgerCorrectionBlock::reversalNeedsAdmin: return texts.ledgerBlockedReversalNeedsAdmin();
    }
    return {};
}

bool ledgerReceiptOffered(bool patientKnown, bool reversed, const LedgerEntry &entry)
{
    return patientKnown && !reversed && ledgerKindOf(entry) == LedgerKind::payment
        && !entry.id.startsWith(kClaimPaymentPrefix);
}

LedgerRequestCodes LedgerRequestCodes::of(const QList<PaymentRequest> &requests)
{
    LedgerRequestCodes codes;
    for (const PaymentRequest &request : requests) {
        if (request.ledgerEntryId && !request.ledgerEntryId->isEmpty())
            codes.byEntry.insert(*request.ledgerEntryId, request.reference);
        codes.byRequest.insert(request.id, request.reference);
    }
    return codes;
}

QSet<QString> LedgerRequestCodes::linkedIds() const
{
    QSet<QString> ids;
    for (auto it = byEntry.cbegin(); it != byEntry.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

std::optional<QString> LedgerRequestCodes::referenceOf(const LedgerEntry &entry) const
{
    const QString base = ledgerOriginalId(entry);
    if (const auto it = byEntry.constFind(base); it != byEntry.cend())
        return *it;
    if (const auto request = requestIdOfPayment(base, byRequest.keys()))
        return byRequest.value(*request);
    return std::nullopt;
}

LedgerConfirmation ledgerConfirmation(const LedgerTexts &texts, LedgerCorrectionAction action,
                                      const LedgerEntry &entry, const QString &amountText)
{
    if (action == LedgerCorrectionAction::reverse)
        return {texts.ledgerReverseTitle(), texts.ledgerReverseBody(amountText), texts.ledgerReverseEntry()};
    const bool older = ledgerEntryProblem(entry).has_value();
    return {texts.ledgerVoidTitle(), older ? texts.ledgerVoidOlderBody(amountText) : texts.ledgerVoidBody(amountText),
            texts.ledgerVoidEntry()};
}

std::optional<double> ledgerTypedAmount(const QString &text)
{
    const std::optional<double> amount = parseAmount(text);
    if (!amount || !std::isfinite(*amount) || *amount <= 0)
        return std::nullopt;
    return amount;
}

std::optional<double> ledgerBalanceAfter(double balance, const LedgerEntryDraft &draft)
{
    const std::optional<double> typed = ledgerTypedAmount(draft.amountText);
    if (!draft.kind || !typed)
        return std::nullopt;
    const double amount = ledgerAmountFor(*draft.kind, *typed);
    const bool charge = ledgerTypeFor(*draft.kind) == QLatin1String("Charge");
    return roundMoney(charge ? balance + amount : balance - amount);
}

LedgerAfterLines ledgerAfterLines(const LedgerTexts &texts, double balance, const LedgerEntryDraft &draft,
                                  const std::function<QString(double)> &money)
{
    const std::optional<double> after = ledgerBalanceAfter(balance, draft);
    if (!after)
        return {};
    LedgerAfterLines lines;
    lines.after = *after >= 0 ? texts.ledgerBalanceAfter(money(*after)) : texts.ledgerCreditAfter(money(-*after));
    if (*draft.kind == LedgerEntryChoice::discount && *after < 0)
        lines.overshoot = texts.ledgerOvershootCredit(money(-*after));
    else if (*draft.kind == LedgerEntryChoice::refund && *after > 0)
        lines.overshoot = texts.ledgerOvershootOwing(money(*after));
    return lines;
}

LedgerEntryMessages ledgerEntryMessages(const LedgerTexts &texts, const LedgerEntryDraft &draft, const QDateTime &now)
{
    LedgerEntryMessages messages;
    if (!draft.kind)
        messages.kind = texts.ledgerChooseKind();
    if (!ledgerTypedAmount(draft.amountText))
        messages.amount = texts.ledgerInvalidAmount();
    const bool needsWhy = draft.kind == LedgerEntryChoice::refund || draft.kind == LedgerEntryChoice::discount;
    if (needsWhy && draft.description.trimmed().isEmpty())
        messages.description = texts.ledgerSayWhy();
    if (isFutureLedgerDay(draft.day, now))
        messages.date = texts.ledgerFutureDate();
    return messages;
}

LedgerEntry ledgerEntryFromDraft(const LedgerEntryDraft &draft, const QString &id, const QString &patientId,
                                 const QDateTime &now)
{
    const LedgerEntryChoice kind = draft.kind.value_or(LedgerEntryChoice::charge);
    LedgerEntry entry;
    entry.id = id;
    entry.patientId = patientId;
    entry.type = ledgerTypeFor(kind);
    entry.amount = ledgerAmountFor(kind, ledgerTypedAmount(draft.amountText).value_or(0));
    entry.date = ledgerEntryDate(draft.day, now);
    entry.description = draft.description.trimmed();
    entry.providerId = draft.providerId;
    return entry;
}

} // namespace orvik
