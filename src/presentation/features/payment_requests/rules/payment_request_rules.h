#pragma once

#include "domain/entities/ledger_entry.h"
#include "domain/entities/payment_request.h"
#include "domain/use_cases/billing/payment_requests.h"
#include "presentation/features/payment_requests/bloc/payment_requests_cubit.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

class PaymentRequestsTexts;

// The actions of a request's menu, in the menu's order.
enum class RequestAction { email, markReceived, receipt, undoReceived, cancel, deleteRequest };

// What the menu offers for the request's status and whether a stray payment stands for it.
QList<RequestAction> offeredActions(const QString &status, bool hasStrayPayment);
QString requestActionLabel(const PaymentRequestsTexts &texts, RequestAction action);
QString requestActionIcon(RequestAction action);

// The warning line of a card, first match.
enum class RequestWarning { none, takenBack, notOnLedger, strayPayment };
RequestWarning requestWarning(const PaymentRequestsState &state, const PaymentRequest &request);

// The amount a paid request's payment brought when it differs from the requested one by more than half a cent.
std::optional<double> partlyPaidAmount(const PaymentRequestsState &state, const PaymentRequest &request);

// The notice of an outcome other than done; empty for done.
QString outcomeText(const PaymentRequestsTexts &texts, PrOutcome outcome);

// The undo-received confirmation for the standing shown, with the payment's amount already written as money.
QString undoConfirmationText(const PaymentRequestsTexts &texts, RequestPaymentStanding standing, bool isAdmin,
                             const QString &amount);
// The amount that confirmation names: the linked payment's when on the ledger, else the requested amount.
double undoAmount(const PaymentRequestsState &state, const PaymentRequest &request);

// The mark-received dialog's checks of what was typed, both at once.
struct ReceivedProblems {
    std::optional<AmountProblem> amount;
    bool futureDay = false;
    bool any() const { return amount.has_value() || futureDay; }
    bool operator==(const ReceivedProblems &) const = default;
};
ReceivedProblems receivedProblems(const QString &typedAmount, double requested, const QDate &day,
                                  const QDateTime &now);
// What stays on the balance after the typed amount, when above half a cent and the amount is fine.
std::optional<double> staysOnBalance(const QString &typedAmount, double requested);

} // namespace orvik
