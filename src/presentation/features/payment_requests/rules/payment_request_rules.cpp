#include "presentation/features/payment_requests/rules/payment_request_rules.h"

#include "core/utils/money.h"
#include "domain/use_cases/billing/money_rounding.h"
#include "l10n/areas/payment_requests_texts.h"

#include <cmath>

namespace orvik {

QList<RequestAction> offeredActions(const QString &status, bool hasStrayPayment)
{
    const bool pending = status == PaymentRequestStatus::pending;
    const bool paid = status == PaymentRequestStatus::paid;
    QList<RequestAction> out;
    if (pending)
        out << RequestAction::email;
    if (pending || hasStrayPayment)
        out << RequestAction::markReceived;
    if (paid)
        out << RequestAction::receipt << RequestAction::undoReceived;
    if (pending)
        out << RequestAction::cancel;
    if (!paid)
        out << RequestAction::deleteRequest;
    return out;
}

QString requestActionLabel(const PaymentRequestsTexts &texts, RequestAction action)
{
    switch (action) {
    case RequestAction::email:
        return texts.payReqEmail();
    case RequestAction::markReceived:
        return texts.payReqMarkReceived();
    case RequestAction::receipt:
        return texts.payReqPrintReceipt();
    case RequestAction::undoReceived:
        return texts.payReqUndoReceived();
    case RequestAction::cancel:
        return texts.payReqCancelRequest();
    case RequestAction::deleteRequest:
        return texts.payReqDelete();
    }
    return {};
}

QString requestActionIcon(RequestAction action)
{
    switch (action) {
    case RequestAction::email:
        return QStringLiteral("mail");
    case RequestAction::markReceived:
        return QStringLiteral("check_circle");
    case RequestAction::receipt:
        return QStringLiteral("receipt");
    case RequestAction::undoReceived:
        return QStringLiteral("undo");
    case RequestAction::cancel:
        return QStringLiteral("cancel");
    case RequestAction::deleteRequest:
        return QStringLiteral("delete");
    }
    return {};
}

RequestWarning requestWarning(const PaymentRequestsState &state, const PaymentRequest &request)
{
    if (const auto standing = state.paymentStandingOf(request)) {
        if (*standing == RequestPaymentStanding::takenBack)
            return RequestWarning::takenBack;
        if (*standing == RequestPaymentStanding::notOnLedger)
            return RequestWarning::notOnLedger;
    }
    return state.strayPaymentOf(request) ? RequestWarning::strayPayment : RequestWarning::none;
}

std::optional<double> partlyPaidAmount(const PaymentRequestsState &state, const PaymentRequest &request)
{
    if (request.status != PaymentRequestStatus::paid)
        return std::nullopt;
    const auto payment = state.paymentOf(request);
    if (!payment || std::abs(payment->amount - request.amount) <= kMoneyZero)
        return std::nullopt;
    return payment->amount;
}

QString outcomeText(const PaymentRequestsTexts &texts, PrOutcome outcome)
{
    switch (outcome) {
    case PrOutcome::done:
    case PrOutcome::failed:
        return {};
    case PrOutcome::voided:
        return texts.payReqVoided();
    case PrOutcome::reversed:
        return texts.payReqReversed();
    case PrOutcome::reopenedOnly:
        return texts.payReqReopenedOnly();
    case PrOutcome::legacyPaymentLocked:
        return texts.payReqLegacyLocked();
    case PrOutcome::alreadyPaid:
        return texts.payReqAlreadyPaid();
    case PrOutcome::alreadyCancelled:
        return texts.payReqAlreadyCancelled();
    case PrOutcome::notPaid:
        return texts.payReqNotPaid();
    case PrOutcome::paidKeepsReceipt:
        return texts.payReqPaidKeepsReceipt();
    case PrOutcome::hasLedgerPayment:
        return texts.payReqHasLedgerPayment();
    case PrOutcome::changed:
        return texts.payReqChanged();
    case PrOutcome::gone:
        return texts.payReqGone();
    case PrOutcome::inFlight:
        return texts.payReqInFlight();
    case PrOutcome::invalidAmount:
        return texts.payReqInvalidAmount();
    case PrOutcome::futureDate:
        return texts.payReqFutureDate();
    case PrOutcome::noPatientEmail:
        return texts.payReqNoEmail();
    case PrOutcome::patientArchived:
        return texts.payReqArchived();
    case PrOutcome::emailFailed:
        return texts.payReqEmailFailed();
    case PrOutcome::emailNoAnswer:
        return texts.payReqEmailNoAnswer();
    }
    return {};
}

QString undoConfirmationText(const PaymentRequestsTexts &texts, RequestPaymentStanding standing, bool isAdmin,
                             const QString &amount)
{
    switch (standing) {
    case RequestPaymentStanding::onLedger:
        return isAdmin ? texts.payReqUndoAdmin(amount) : texts.payReqUndoReverse(amount);
    case RequestPaymentStanding::takenBack:
        return texts.payReqUndoTakenBack();
    case RequestPaymentStanding::notOnLedger:
        return texts.payReqUndoNotOnLedger();
    }
    return {};
}

double undoAmount(const PaymentRequestsState &state, const PaymentRequest &request)
{
    const auto payment = state.paymentOf(request);
    return payment ? payment->amount : request.amount;
}

ReceivedProblems receivedProblems(const QString &typedAmount, double requested, const QDate &day,
                                  const QDateTime &now)
{
    ReceivedProblems out;
    out.amount = checkReceivedAmount(parseAmount(typedAmount), requested);
    out.futureDay = !receivedAtFor(day, now).has_value();
    return out;
}

std::optional<double> staysOnBalance(const QString &typedAmount, double requested)
{
    const std::optional<double> amount = parseAmount(typedAmount);
    if (!amount || !std::isfinite(*amount) || *amount <= 0)
        return std::nullopt;
    const double rest = roundMoney(requested - *amount);
    return rest > kMoneyZero ? std::optional<double>(rest) : std::nullopt;
}

} // namespace orvik
