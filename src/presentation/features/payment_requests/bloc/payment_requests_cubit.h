#pragma once

#include "core/async/stream.h"
#include "core/json/ordered_json.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/patient.h"
#include "domain/entities/payment_request.h"
#include "domain/use_cases/billing/payment_request_prefill.h"
#include "domain/use_cases/billing/payment_requests.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class Clock;
class PaymentRequestRepository;

// What the payment requests holder reads and writes, filled by the composition root (tests give their own).
// Of the ledger it needs only the balance and the lines a request can link to: the "pr-" payments, their
// "rev-" lines and the entries requests point at, so a patient with years of history costs one sum.
struct PaymentRequestsActions {
    std::shared_ptr<PaymentRequestRepository> requests;
    std::function<QCoro::Task<std::optional<Patient>>(QString patientId)> patient;
    // Empty: the prefill sees no claims.
    std::function<QCoro::Task<QList<InsuranceClaim>>(QString patientId)> claims;
    std::function<QCoro::Task<QList<LedgerEntry>>(QString patientId)> requestLines;
    std::function<Stream<QList<LedgerEntry>>(QString patientId)> watchRequestLines;
    std::function<QCoro::Task<double>(QString patientId)> balance;
    // Every live line, for the balance printed on a receipt.
    std::function<QCoro::Task<QList<LedgerEntry>>(QString patientId)> wholeLedger;
    std::function<QCoro::Task<>(LedgerEntry entry)> addLedgerEntry;
    // Refuses with LedgerVoidNeedsAdmin for anyone but an administrator.
    std::function<QCoro::Task<>(QString entryId)> voidLedgerEntry;
    // subject, template values, recipient → whether the e-mail service took it.
    std::function<QCoro::Task<bool>(QString subject, json::Object values, QString to)> sendEmail;
    std::function<QString()> newUuid;
    Clock *clock = nullptr; // now, and the wait for the e-mail service
    std::function<bool()> isAdmin;
    std::function<QString()> defaultLocale; // the clinic's; empty when unset
    // An amount inside a sentence: 2 decimals, isolated for right-to-left text.
    std::function<QString(bool persian, double amount)> isolatedMoney;
};

enum class PrOutcome {
    done,
    voided,
    reversed,
    reopenedOnly,
    legacyPaymentLocked,
    alreadyPaid,
    alreadyCancelled,
    notPaid,
    paidKeepsReceipt,
    hasLedgerPayment,
    changed,
    gone,
    inFlight,
    invalidAmount,
    futureDate,
    noPatientEmail,
    patientArchived,
    emailFailed,
    emailNoAnswer,
    failed,
};

// done, voided, reversed and reopenedOnly.
bool isSuccess(PrOutcome outcome);

struct PrResult {
    PrOutcome outcome = PrOutcome::done;
    std::exception_ptr error; // for failed
    std::optional<PaymentRequest> request; // as read before the operation
    double stillOwed = 0;
};

// One patient's requests and the ledger lines they touch.
struct PaymentRequestsState {
    bool loading = true;
    QSet<QString> busyIds;
    QList<PaymentRequest> requests; // live, newest first
    QList<LedgerEntry> ledger; // the request-linked live lines, newest first
    double balance = 0; // of the whole live ledger
    QString patientName;
    bool patientMissing = false;

    bool operator==(const PaymentRequestsState &) const = default;

    std::optional<LedgerEntry> paymentOf(const PaymentRequest &request) const;
    std::optional<RequestPaymentStanding> paymentStandingOf(const PaymentRequest &request) const;
    std::optional<LedgerEntry> strayPaymentOf(const PaymentRequest &request) const;
};

// The holder of one patient's payment requests page. No operation throws: every failure is an outcome.
// Two operations on one request never overlap here; across devices each re-reads what it decides on.
// Widget-free; UI thread only.
class PaymentRequestsCubit : public QObject {
    Q_OBJECT
public:
    static constexpr auto kEmailWait = std::chrono::seconds(20);

    PaymentRequestsCubit(QString patientId, PaymentRequestsActions actions, QObject *parent = nullptr);
    ~PaymentRequestsCubit() override;

    const PaymentRequestsState &state() const { return state_; }
    const PaymentRequestsActions &actions() const { return actions_; }
    const QString &patientId() const { return patientId_; }
    bool closed() const { return closed_; }

    QCoro::Task<> load();
    QCoro::Task<PrResult> create(QString note, double amount);
    QCoro::Task<RequestPrefill> newRequestPrefill();
    QCoro::Task<PrResult> markReceived(QString id, QDate day, double amount);
    QCoro::Task<PrResult> undoReceived(QString id, RequestPaymentStanding shown);
    QCoro::Task<PrResult> emailRequest(QString id, bool persian);
    QCoro::Task<PrResult> cancel(QString id);
    QCoro::Task<PrResult> reopen(QString id);
    QCoro::Task<PrResult> deleteRequest(QString id);
    QCoro::Task<PrResult> restore(PaymentRequest request);
    // done when the work finished, failed when it threw, inFlight while the request is busy.
    QCoro::Task<PrResult> whileBusy(QString id, std::function<QCoro::Task<>()> work);
    // Ends both watches; nothing is emitted afterwards.
    void close();

signals:
    void stateChanged();

private:
    using Operation = std::function<QCoro::Task<PrResult>()>;

    void emitState(PaymentRequestsState next);
    QCoro::Task<PrResult> exclusive(QString id, Operation operation);
    QCoro::Task<> refresh();
    QCoro::Task<> refreshBalance();
    void watch();
    QCoro::Task<PrOutcome> takeBack(LedgerEntry entry, bool reversalAllowed);
    QDateTime now() const;

    QString patientId_;
    PaymentRequestsActions actions_;
    PaymentRequestsState state_;
    Subscription requestsWatch_;
    Subscription ledgerWatch_;
    bool closed_ = false;
    int balanceReads_ = 0; // the latest read wins
};

} // namespace orvik
