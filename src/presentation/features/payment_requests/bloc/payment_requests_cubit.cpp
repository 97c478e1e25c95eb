#include "presentation/features/payment_requests/bloc/payment_requests_cubit.h"

#include "core/async/clock.h"
#include "core/async/deadline.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "domain/repositories/payment_request_repository.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/billing/money_rounding.h"
#include "domain/use_cases/outreach/patient_comms.h"

#include <QPointer>

namespace orvik {

namespace {

const QString kTag = QStringLiteral("PaymentRequests");

PrResult outcome(PrOutcome o)
{
    PrResult r;
    r.outcome = o;
    return r;
}

PrResult withRequest(PrOutcome o, const PaymentRequest &request)
{
    PrResult r = outcome(o);
    r.request = request;
    return r;
}

// The outcome of a request that is not where the operation needs it.
PrOutcome notPendingOutcome(const PaymentRequest &request)
{
    return request.status == PaymentRequestStatus::paid ? PrOutcome::alreadyPaid : PrOutcome::alreadyCancelled;
}

} // namespace

bool isSuccess(PrOutcome outcome)
{
    return outcome == PrOutcome::done || outcome == PrOutcome::voided || outcome == PrOutcome::reversed
        || outcome == PrOutcome::reopenedOnly;
}

std::optional<LedgerEntry> PaymentRequestsState::paymentOf(const PaymentRequest &request) const
{
    if (!request.ledgerEntryId)
        return std::nullopt;
    for (const LedgerEntry &entry : ledger)
        if (entry.id == *request.ledgerEntryId)
            return entry;
    return std::nullopt;
}

std::optional<RequestPaymentStanding> PaymentRequestsState::paymentStandingOf(const PaymentRequest &request) const
{
    if (request.status != PaymentRequestStatus::paid)
        return std::nullopt;
    return requestPaymentStanding(request, ledger);
}

std::optional<LedgerEntry> PaymentRequestsState::strayPaymentOf(const PaymentRequest &request) const
{
    return strayRequestPayment(request, ledger);
}

PaymentRequestsCubit::PaymentRequestsCubit(QString patientId, PaymentRequestsActions actions, QObject *parent)
    : QObject(parent), patientId_(std::move(patientId)), actions_(std::move(actions))
{
}

PaymentRequestsCubit::~PaymentRequestsCubit() = default;

void PaymentRequestsCubit::emitState(PaymentRequestsState next)
{
    if (closed_ || next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

QDateTime PaymentRequestsCubit::now() const
{
    return (actions_.clock ? actions_.clock->now() : QDateTime::currentDateTimeUtc()).toLocalTime();
}

void PaymentRequestsCubit::close()
{
    closed_ = true;
    requestsWatch_.cancel();
    ledgerWatch_.cancel();
}

QCoro::Task<> PaymentRequestsCubit::load()
{
    QPointer<PaymentRequestsCubit> self(this);
    const PaymentRequestsActions actions = actions_;
    const QString patientId = patientId_;
    {
        PaymentRequestsState next = state_;
        next.loading = true;
        emitState(std::move(next));
    }
    try {
        auto reading = actions.patient(patientId);
        const std::optional<Patient> patient = co_await std::move(reading);
        if (!self || self->closed_)
            co_return;
        PaymentRequestsState next = self->state_;
        next.patientName = patient ? patient->fullName() : QString();
        next.patientMissing = !patient;
        self->emitState(std::move(next));
        auto refreshing = self->refresh();
        co_await std::move(refreshing);
    } catch (...) {
        AppLogger::error(kTag, QStringLiteral("load failed"), LoggedError::from(std::current_exception()));
    }
    if (!self || self->closed_)
        co_return;
    PaymentRequestsState next = self->state_;
    next.loading = false;
    self->emitState(std::move(next));
    self->watch();
}

QCoro::Task<> PaymentRequestsCubit::refresh()
{
    QPointer<PaymentRequestsCubit> self(this);
    const PaymentRequestsActions actions = actions_;
    const QString patientId = patientId_;
    auto readingRequests = actions.requests->getForPatient(patientId);
    QList<PaymentRequest> requests = co_await std::move(readingRequests);
    auto readingLines = actions.requestLines(patientId);
    QList<LedgerEntry> lines = co_await std::move(readingLines);
    auto readingBalance = actions.balance(patientId);
    const double balance = co_await std::move(readingBalance);
    if (!self || self->closed_)
        co_return;
    PaymentRequestsState next = self->state_;
    next.requests = std::move(requests);
    next.ledger = std::move(lines);
    next.balance = balance;
    self->emitState(std::move(next));
}

QCoro::Task<> PaymentRequestsCubit::refreshBalance()
{
    QPointer<PaymentRequestsCubit> self(this);
    const int ticket = ++balanceReads_;
    auto reading = actions_.balance(patientId_);
    const double balance = co_await std::move(reading);
    if (!self || self->closed_ || ticket != self->balanceReads_)
        co_return;
    PaymentRequestsState next = self->state_;
    next.balance = balance;
    self->emitState(std::move(next));
}

void PaymentRequestsCubit::watch()
{
    if (closed_ || requestsWatch_.active())
        return;
    QPointer<PaymentRequestsCubit> self(this);
    requestsWatch_ = actions_.requests->watchForPatient(patientId_).listen(
        [self](const QList<PaymentRequest> &requests) {
            if (!self || self->closed_)
                return;
            PaymentRequestsState next = self->state_;
            next.requests = requests;
            next.loading = false;
            self->emitState(std::move(next));
        },
        [](std::exception_ptr error) {
            AppLogger::error(kTag, QStringLiteral("watch failed"), LoggedError::from(error));
        });
    ledgerWatch_ = actions_.watchRequestLines(patientId_).listen(
        [self](const QList<LedgerEntry> &lines) {
            if (!self || self->closed_)
                return;
            PaymentRequestsState next = self->state_;
            next.ledger = lines;
            self->emitState(std::move(next));
            // the lines change with the ledger table, so its balance may have moved too
            [](QPointer<PaymentRequestsCubit> holder) -> QCoro::Task<> {
                try {
                    if (holder) {
                        auto reading = holder->refreshBalance();
                        co_await std::move(reading);
                    }
                } catch (...) {
                    AppLogger::error(kTag, QStringLiteral("ledger watch failed"),
                                     LoggedError::from(std::current_exception()));
                }
            }(self);
        },
        [](std::exception_ptr error) {
            AppLogger::error(kTag, QStringLiteral("ledger watch failed"), LoggedError::from(error));
        });
}

QCoro::Task<PrResult> PaymentRequestsCubit::exclusive(QString id, Operation operation)
{
    if (state_.busyIds.contains(id))
        co_return outcome(PrOutcome::inFlight);
    QPointer<PaymentRequestsCubit> self(this);
    {
        PaymentRequestsState next = state_;
        next.busyIds.insert(id);
        emitState(std::move(next));
    }
    PrResult result;
    try {
        auto running = operation();
        result = co_await std::move(running);
    } catch (...) {
        result = outcome(PrOutcome::failed);
        result.error = std::current_exception();
    }
    if (self) {
        PaymentRequestsState next = self->state_;
        next.busyIds.remove(id);
        self->state_.busyIds.remove(id); // even once closed, so a late caller is not told "in flight"
        self->emitState(std::move(next));
        try {
            auto refreshing = self->refresh();
            co_await std::move(refreshing);
        } catch (...) {
        }
    }
    co_return result;
}

QCoro::Task<PrResult> PaymentRequestsCubit::whileBusy(QString id, std::function<QCoro::Task<>()> work)
{
    auto running = exclusive(std::move(id), [work]() -> QCoro::Task<PrResult> {
        auto working = work();
        co_await std::move(working);
        co_return outcome(PrOutcome::done);
    });
    co_return co_await std::move(running);
}

QCoro::Task<PrResult> PaymentRequestsCubit::create(QString note, double amount)
{
    if (checkRequestAmount(amount))
        co_return outcome(PrOutcome::invalidAmount);
    QPointer<PaymentRequestsCubit> self(this);
    const PaymentRequestsActions actions = actions_;
    try {
        auto reading = actions.requests->referencesInUse();
        const QSet<QString> inUse = co_await std::move(reading);
        PaymentRequest request;
        request.id = pickRequestId(inUse, actions.newUuid);
        request.patientId = patientId_;
        request.amount = amount;
        request.reference = paymentReference(request.id);
        request.note = note.trimmed();
        request.status = PaymentRequestStatus::pending;
        request.createdAt = now();
        auto saving = actions.requests->save(request);
        co_await std::move(saving);
        if (self) {
            auto refreshing = self->refresh();
            co_await std::move(refreshing);
        }
    } catch (...) {
        PrResult failed = outcome(PrOutcome::failed);
        failed.error = std::current_exception();
        co_return failed;
    }
    co_return outcome(PrOutcome::done);
}

QCoro::Task<RequestPrefill> PaymentRequestsCubit::newRequestPrefill()
{
    QPointer<PaymentRequestsCubit> self(this);
    const PaymentRequestsActions actions = actions_;
    const QString patientId = patientId_;
    QList<InsuranceClaim> claims;
    if (actions.claims) {
        try {
            auto reading = actions.claims(patientId);
            claims = co_await std::move(reading);
        } catch (...) {
            AppLogger::info(kTag, QStringLiteral("claims unreadable for prefill: ") + errorText(std::current_exception()));
            claims.clear();
        }
    }
    const PaymentRequestsState state = self ? self->state_ : PaymentRequestsState{};
    co_return RequestPrefill::of(claims, state.ledger, patientId, state.requests, state.balance);
}

QCoro::Task<PrResult> PaymentRequestsCubit::markReceived(QString id, QDate day, double amount)
{
    const PaymentRequestsActions actions = actions_;
    const QDateTime at = now();
    auto running = exclusive(id, [actions, id, day, amount, at]() -> QCoro::Task<PrResult> {
        auto reading = actions.requests->getById(id);
        const std::optional<PaymentRequest> request = co_await std::move(reading);
        if (!request)
            co_return outcome(PrOutcome::gone);
        auto readingLines = actions.requestLines(request->patientId);
        const QList<LedgerEntry> lines = co_await std::move(readingLines);
        const std::optional<LedgerEntry> stray = strayRequestPayment(*request, lines);
        if (request->status != PaymentRequestStatus::pending
            && !(request->status == PaymentRequestStatus::cancelled && stray))
            co_return outcome(notPendingOutcome(*request));
        if (checkReceivedAmount(amount, request->amount))
            co_return outcome(PrOutcome::invalidAmount);
        const std::optional<QDateTime> receivedAt = receivedAtFor(day, at);
        if (!receivedAt)
            co_return outcome(PrOutcome::futureDate);
        QString entryId;
        if (stray) {
            entryId = stray->id;
        } else {
            QSet<QString> ids;
            for (const LedgerEntry &line : lines)
                ids.insert(line.id);
            entryId = paymentEntryIdFor(request->id, paymentRound(request->id, ids));
        }
        // the ledger first: a request write that fails leaves a stray payment the next receipt links
        auto paying = actions.addLedgerEntry(ledgerPaymentForRequest(*request, entryId, *receivedAt, amount));
        co_await std::move(paying);
        auto saving = actions.requests->save(request->copyWith(PaymentRequestStatus::paid, entryId, *receivedAt));
        co_await std::move(saving);
        PrResult result = withRequest(PrOutcome::done, *request);
        const double owed = roundMoney(request->amount - amount);
        result.stillOwed = owed > kMoneyZero ? owed : 0.0;
        co_return result;
    });
    co_return co_await std::move(running);
}

QCoro::Task<PrOutcome> PaymentRequestsCubit::takeBack(LedgerEntry entry, bool reversalAllowed)
{
    const PaymentRequestsActions actions = actions_;
    const QDateTime at = now();
    if (actions.isAdmin && actions.isAdmin()) {
        bool needsAdmin = false;
        try {
            auto voiding = actions.voidLedgerEntry(entry.id);
            co_await std::move(voiding);
        } catch (const LedgerVoidNeedsAdmin &) {
            needsAdmin = true; // the store knows the rights better than this device's session did
        }
        if (!needsAdmin)
            co_return PrOutcome::voided;
    }
    if (!reversalAllowed)
        co_return PrOutcome::legacyPaymentLocked;
    auto reversing = actions.addLedgerEntry(ledgerReversalOf(entry, at));
    co_await std::move(reversing);
    co_return PrOutcome::reversed;
}

QCoro::Task<PrResult> PaymentRequestsCubit::undoReceived(QString id, RequestPaymentStanding shown)
{
    QPointer<PaymentRequestsCubit> self(this);
    const PaymentRequestsActions actions = actions_;
    auto running = exclusive(id, [self, actions, id, shown]() -> QCoro::Task<PrResult> {
        auto reading = actions.requests->getById(id);
        const std::optional<PaymentRequest> request = co_await std::move(reading);
        if (!request)
            co_return outcome(PrOutcome::gone);
        if (request->status != PaymentRequestStatus::paid)
            co_return outcome(PrOutcome::notPaid);
        auto readingLines = actions.requestLines(request->patientId);
        const QList<LedgerEntry> lines = co_await std::move(readingLines);
        const RequestPaymentStanding standing = requestPaymentStanding(*request, lines);
        if (standing != shown)
            co_return outcome(PrOutcome::changed);
        const bool admin = actions.isAdmin && actions.isAdmin();
        if (undoReceivedLocked(*request, standing, admin))
            co_return outcome(PrOutcome::legacyPaymentLocked);
        PrOutcome result = PrOutcome::reopenedOnly;
        if (standing == RequestPaymentStanding::onLedger) {
            std::optional<LedgerEntry> linked;
            for (const LedgerEntry &line : lines)
                if (request->ledgerEntryId && line.id == *request->ledgerEntryId)
                    linked = line;
            if (!self)
                co_return outcome(PrOutcome::failed);
            auto taking = self->takeBack(*linked, !linksLegacyPayment(*request));
            result = co_await std::move(taking);
            if (result == PrOutcome::legacyPaymentLocked)
                co_return outcome(result);
        }
        auto saving = actions.requests->save(reopenedRequest(*request));
        co_await std::move(saving);
        co_return withRequest(result, *request);
    });
    co_return co_await std::move(running);
}

QCoro::Task<PrResult> PaymentRequestsCubit::emailRequest(QString id, bool persian)
{
    const PaymentRequestsActions actions = actions_;
    const QString patientId = patientId_;
    const QString patientName = state_.patientName;
    auto running = exclusive(id, [actions, id, persian, patientId, patientName]() -> QCoro::Task<PrResult> {
        auto readingPatient = actions.patient(patientId);
        const std::optional<Patient> patient = co_await std::move(readingPatient);
        if (patient && !PatientComms::isReachable(*patient))
            co_return outcome(PrOutcome::patientArchived);
        const QString to = patient ? patient->email.value_or(QString()).trimmed() : QString();
        if (to.isEmpty())
            co_return outcome(PrOutcome::noPatientEmail);
        auto reading = actions.requests->getById(id);
        const std::optional<PaymentRequest> request = co_await std::move(reading);
        if (!request)
            co_return outcome(PrOutcome::gone);
        if (request->status != PaymentRequestStatus::pending)
            co_return outcome(notPendingOutcome(*request));
        auto readingLines = actions.requestLines(request->patientId);
        const QList<LedgerEntry> lines = co_await std::move(readingLines);
        if (strayRequestPayment(*request, lines))
            co_return outcome(PrOutcome::hasLedgerPayment);
        const bool inPersian =
            paymentRequestEmailInPersian(actions.defaultLocale ? actions.defaultLocale() : QString(), persian);
        const QString amountText = actions.isolatedMoney(inPersian, request->amount);
        const PaymentRequestEmail email =
            paymentRequestEmailPayload(amountText, inPersian, request->note, patientName, request->reference);
        Clock &clock = actions.clock ? *actions.clock : Clock::system();
        auto sending = awaitWithin(actions.sendEmail(email.subject, email.payload, to), kEmailWait, clock);
        const std::optional<bool> sent = co_await std::move(sending);
        if (!sent)
            co_return outcome(PrOutcome::emailNoAnswer);
        if (!*sent)
            co_return outcome(PrOutcome::emailFailed);
        auto marking = actions.requests->markEmailed(id, clock.now().toLocalTime());
        co_await std::move(marking);
        co_return outcome(PrOutcome::done);
    });
    co_return co_await std::move(running);
}

QCoro::Task<PrResult> PaymentRequestsCubit::cancel(QString id)
{
    const PaymentRequestsActions actions = actions_;
    auto running = exclusive(id, [actions, id]() -> QCoro::Task<PrResult> {
        auto reading = actions.requests->getById(id);
        const std::optional<PaymentRequest> request = co_await std::move(reading);
        if (!request)
            co_return outcome(PrOutcome::gone);
        if (request->status != PaymentRequestStatus::pending)
            co_return outcome(notPendingOutcome(*request));
        auto readingLines = actions.requestLines(request->patientId);
        const QList<LedgerEntry> lines = co_await std::move(readingLines);
        if (strayRequestPayment(*request, lines))
            co_return outcome(PrOutcome::hasLedgerPayment);
        auto saving = actions.requests->save(request->copyWith(PaymentRequestStatus::cancelled));
        co_await std::move(saving);
        co_return withRequest(PrOutcome::done, *request);
    });
    co_return co_await std::move(running);
}

QCoro::Task<PrResult> PaymentRequestsCubit::reopen(QString id)
{
    const PaymentRequestsActions actions = actions_;
    auto running = exclusive(id, [actions, id]() -> QCoro::Task<PrResult> {
        auto reading = actions.requests->getById(id);
        const std::optional<PaymentRequest> request = co_await std::move(reading);
        if (!request)
            co_return outcome(PrOutcome::gone);
        if (request->status == PaymentRequestStatus::paid)
            co_return outcome(PrOutcome::alreadyPaid);
        // already pending (reopened on another device): nothing to write
        if (request->status == PaymentRequestStatus::cancelled) {
            auto saving = actions.requests->save(request->copyWith(PaymentRequestStatus::pending));
            co_await std::move(saving);
        }
        co_return outcome(PrOutcome::done);
    });
    co_return co_await std::move(running);
}

QCoro::Task<PrResult> PaymentRequestsCubit::deleteRequest(QString id)
{
    const PaymentRequestsActions actions = actions_;
    auto running = exclusive(id, [actions, id]() -> QCoro::Task<PrResult> {
        auto reading = actions.requests->getById(id);
        const std::optional<PaymentRequest> request = co_await std::move(reading);
        if (!request)
            co_return outcome(PrOutcome::gone);
        if (!canDelete(request->status))
            co_return outcome(PrOutcome::paidKeepsReceipt);
        auto readingLines = actions.requestLines(request->patientId);
        const QList<LedgerEntry> lines = co_await std::move(readingLines);
        if (strayRequestPayment(*request, lines))
            co_return outcome(PrOutcome::hasLedgerPayment);
        auto deleting = actions.requests->deleteRequest(id);
        co_await std::move(deleting);
        co_return withRequest(PrOutcome::done, *request);
    });
    co_return co_await std::move(running);
}

QCoro::Task<PrResult> PaymentRequestsCubit::restore(PaymentRequest request)
{
    const PaymentRequestsActions actions = actions_;
    const QString id = request.id;
    auto running = exclusive(id, [actions, request]() -> QCoro::Task<PrResult> {
        auto reading = actions.requests->getById(request.id);
        const std::optional<PaymentRequest> live = co_await std::move(reading);
        if (!live) {
            auto saving = actions.requests->save(request);
            co_await std::move(saving);
        }
        co_return outcome(PrOutcome::done);
    });
    co_return co_await std::move(running);
}

} // namespace orvik
