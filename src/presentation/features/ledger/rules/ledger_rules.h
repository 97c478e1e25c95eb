#pragma once

#include "domain/entities/ledger_entry.h"
#include "domain/entities/payment_request.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

class LedgerTexts;

// Money as the clinic writes it: alone (`money`) and inside a sentence (`isolated`), and its symbol.
struct LedgerMoneyFormat {
    std::function<QString(bool fa, double amount)> money;
    std::function<QString(bool fa, double amount)> isolated;
    QString symbol;
    bool symbolAfter = false; // an Arabic-script symbol follows the amount
};

// Names of ledger lines wherever they are shown (the ledger, the claim builder, the patient timeline).
QString ledgerKindLabel(const LedgerTexts &texts, LedgerKind kind);
// "Payment request" for a payment recorded from a request ("pr-"), else the kind's label.
QString ledgerRowKindLabel(const LedgerTexts &texts, const LedgerEntry &entry);
// The trimmed description, or the row's kind label when it is blank.
QString ledgerEntryTitle(const LedgerTexts &texts, const LedgerEntry &entry);
// Drawn as raising the balance: a charge (even of zero), or any line whose signed effect is above zero.
bool ledgerRaisesBalance(const LedgerEntry &entry);

// The figures of the page's header band.
struct LedgerBand {
    bool credit = false; // "Credit balance" instead of "Total balance"
    double shown = 0; // the balance line's amount, never negative
    bool owed = false; // the amount drawn in danger (else deep brand)
    std::optional<double> awaiting; // "Awaiting insurance", when insurers owe something
    std::optional<double> due; // "Balance due", with the awaiting line unless the patient is in credit
    bool operator==(const LedgerBand &) const = default;
};
LedgerBand ledgerBand(double balance, double awaitingInsurance);

// Why a line cannot be corrected here; empty without a block. The request reference is wrapped in a
// left-to-right isolate in Persian; `reversalDate` is the date text of the reversing line.
QString ledgerBlockedReason(const LedgerTexts &texts, const LedgerEntry &entry, const LedgerCorrection &correction,
                            const QString &reference, const QString &reversalDate);

// Whether the sheet offers "Print receipt": a payment of a known patient, not reversed, not an insurer's.
bool ledgerReceiptOffered(bool patientKnown, bool reversed, const LedgerEntry &entry);

// The patient's payment requests as the sheet reads them: references by the ledger line they name and
// by request id.
struct LedgerRequestCodes {
    QHash<QString, QString> byEntry;
    QHash<QString, QString> byRequest;

    static LedgerRequestCodes of(const QList<PaymentRequest> &requests);
    // The ledger ids that requests name as their payment.
    QSet<QString> linkedIds() const;
    // The request behind a line (or behind the line it reverses): the one naming it, else the one whose
    // payment id it is.
    std::optional<QString> referenceOf(const LedgerEntry &entry) const;
};

// What a void or a reversal confirmation says, with the amount already written as money.
struct LedgerConfirmation {
    QString title;
    QString body;
    QString confirm;
    bool operator==(const LedgerConfirmation &) const = default;
};
// A void is of an older kind when the entry itself would no longer be accepted (a debit adjustment).
LedgerConfirmation ledgerConfirmation(const LedgerTexts &texts, LedgerCorrectionAction action,
                                      const LedgerEntry &entry, const QString &amountText);

// The entry dialog's typed values.
struct LedgerEntryDraft {
    std::optional<LedgerEntryChoice> kind;
    QString amountText;
    QString description;
    QDate day;
    std::optional<QString> providerId;
    bool operator==(const LedgerEntryDraft &) const = default;
};

// The typed amount: read by parseAmount, only when finite and above zero.
std::optional<double> ledgerTypedAmount(const QString &text);
// The balance once the line is written; none without a kind or a typed amount.
std::optional<double> ledgerBalanceAfter(double balance, const LedgerEntryDraft &draft);

// The dialog's messages, each empty when its field passes.
struct LedgerEntryMessages {
    QString kind;
    QString amount;
    QString description;
    QString date;
    bool clear() const { return kind.isEmpty() && amount.isEmpty() && description.isEmpty() && date.isEmpty(); }
    bool operator==(const LedgerEntryMessages &) const = default;
};
// The line under the amount and the overshoot warning (empty when none); `money` writes an amount.
struct LedgerAfterLines {
    QString after;
    QString overshoot;
    bool operator==(const LedgerAfterLines &) const = default;
};
LedgerAfterLines ledgerAfterLines(const LedgerTexts &texts, double balance, const LedgerEntryDraft &draft,
                                  const std::function<QString(double)> &money);

LedgerEntryMessages ledgerEntryMessages(const LedgerTexts &texts, const LedgerEntryDraft &draft, const QDateTime &now);
// The entry a checked draft writes.
LedgerEntry ledgerEntryFromDraft(const LedgerEntryDraft &draft, const QString &id, const QString &patientId,
                                 const QDateTime &now);

} // namespace orvik
