#include "presentation/features/ledger/bloc/ledger_bloc.h"

#include "core/async/fire_and_forget.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <algorithm>

namespace orvik {

namespace {
const QString kBlocTag = QStringLiteral("Ledger");

template <class... Ts>
struct LedgerEventVisitor : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
LedgerEventVisitor(Ts...) -> LedgerEventVisitor<Ts...>;
} // namespace

bool LedgerLines::reversed(const QString &id) const
{
    return reversals.contains(ledgerReversalIdFor(id));
}

std::optional<QDateTime> LedgerLines::reversalDateOf(const QString &id) const
{
    const auto it = reversals.constFind(ledgerReversalIdFor(id));
    if (it == reversals.cend())
        return std::nullopt;
    return *it;
}

LedgerBloc::LedgerBloc(LedgerActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions)), state_(LedgerInitial{})
{
    actions_.pageRows = std::max(actions_.pageRows, 1);
}

LedgerBloc::~LedgerBloc()
{
    close();
}

void LedgerBloc::close()
{
    closed_ = true;
    // the cancellation is synchronous: no change reaches the holder after this line
    watching_.cancel();
}

QDateTime LedgerBloc::now() const
{
    return actions_.now ? actions_.now() : QDateTime::currentDateTime();
}

void LedgerBloc::publish(LedgerState next)
{
    if (closed_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

void LedgerBloc::add(LedgerEvent event)
{
    if (closed_)
        return;
    QPointer<LedgerBloc> self(this);
    std::visit(LedgerEventVisitor{
                   [this](LoadPatientLedger &e) { load(e.patientId); },
                   [this](FetchMoreLedgerLines &) { fetchMore(); },
                   [&](AddLedgerEntryEvent &e) {
                       fireAndForget(runWrite(self, actions_.ledger, Write::add, std::move(e.entry)), kBlocTag,
                                     QStringLiteral("add entry"));
                   },
                   [&](VoidLedgerEntry &e) {
                       fireAndForget(runWrite(self, actions_.ledger, Write::voidEntry, std::move(e.entry)), kBlocTag,
                                     QStringLiteral("void entry"));
                   },
                   [&](ReverseLedgerEntry &e) {
                       fireAndForget(runWrite(self, actions_.ledger, Write::reverse, std::move(e.entry)), kBlocTag,
                                     QStringLiteral("reverse entry"));
                   },
                   [&](RestoreLedgerEntry &e) {
                       fireAndForget(runWrite(self, actions_.ledger, Write::restore, std::move(e.entry)), kBlocTag,
                                     QStringLiteral("restore entry"));
                   },
               },
               event);
}

void LedgerBloc::load(const QString &patientId)
{
    publish(LedgerLoading{});
    patientId_ = patientId;
    last_ = {};
    reading_ = false;
    dirty_ = false;
    fetching_ = false;
    fetchWanted_ = false;
    ++generation_;
    watching_.cancel();
    QPointer<LedgerBloc> self(this);
    watching_ = actions_.ledger->ledgerChanges().listen(
        [self](const int &) {
            if (self)
                self->refresh();
        },
        [self](std::exception_ptr error) {
            if (self)
                self->publish(LedgerError{error});
        });
    refresh();
}

void LedgerBloc::refresh()
{
    if (closed_ || patientId_.isNull())
        return;
    if (reading_) {
        dirty_ = true;
        return;
    }
    reading_ = true;
    dirty_ = false;
    // the pages already fetched are read again, not the whole ledger; with every line fetched, a page more
    // lets new lines in without dropping the last ones
    const LedgerLoaded *shown = loaded();
    const int fetched = shown ? static_cast<int>(shown->snapshot.lines.size()) : 0;
    const int rows = shown && !shown->snapshot.more ? fetched + actions_.pageRows : std::max(actions_.pageRows, fetched);
    fireAndForget(runRead(QPointer<LedgerBloc>(this), actions_.ledger, patientId_, rows, ++generation_), kBlocTag,
                  QStringLiteral("ledger read"));
}

QCoro::Task<> LedgerBloc::runRead(QPointer<LedgerBloc> self, std::shared_ptr<LedgerRepository> ledger,
                                  QString patientId, int rows, quint64 generation)
{
    std::optional<LedgerWindow> window;
    std::exception_ptr failure;
    try {
        auto reading = ledger->getLedgerWindow(patientId, rows);
        window = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->closed_ || generation != self->generation_)
        co_return;
    self->reading_ = false;
    if (failure) {
        self->publish(LedgerError{failure});
    } else {
        self->last_ = *window;
        LedgerLoaded next;
        next.balance = window->balance;
        next.count = window->count;
        next.snapshot.lines = window->lines;
        next.snapshot.reversals = window->reversals;
        next.snapshot.more = window->lines.size() < window->count;
        self->publish(std::move(next));
    }
    if (self && self->dirty_)
        self->refresh();
    else if (self && self->fetchWanted_)
        self->fetchMore();
}

void LedgerBloc::fetchMore()
{
    const LedgerLoaded *shown = loaded();
    if (!shown || !shown->snapshot.more || shown->snapshot.lines.isEmpty())
        return;
    // asked while a read runs: the page is read once that one ended
    if (fetching_ || reading_) {
        fetchWanted_ = true;
        return;
    }
    fetchWanted_ = false;
    fetching_ = true;
    const LedgerEntry &lastLine = shown->snapshot.lines.last();
    fireAndForget(runFetch(QPointer<LedgerBloc>(this), actions_.ledger, patientId_,
                           LedgerCursor{lastLine.date, lastLine.id}, actions_.pageRows, generation_),
                  kBlocTag, QStringLiteral("ledger page read"));
}

QCoro::Task<> LedgerBloc::runFetch(QPointer<LedgerBloc> self, std::shared_ptr<LedgerRepository> ledger,
                                   QString patientId, LedgerCursor after, int rows, quint64 generation)
{
    QList<LedgerEntry> page;
    bool failed = false;
    try {
        auto reading = ledger->getLedgerPage(patientId, after, rows);
        page = co_await std::move(reading);
    } catch (...) {
        failed = true;
    }
    if (!self || self->closed_)
        co_return;
    self->fetching_ = false;
    const LedgerLoaded *shown = self->loaded();
    // a read started meanwhile brings its own pages; a failed page is asked for again by the list
    if (failed || generation != self->generation_ || !shown) {
        // the page is asked for again once the read that took over ended
        if (!failed && generation != self->generation_)
            self->fetchWanted_ = true;
        if (self->fetchWanted_ && !self->reading_)
            self->fetchMore();
        co_return;
    }
    LedgerLoaded next = *shown;
    next.outcome.reset();
    next.snapshot.lines += page;
    next.snapshot.more = page.size() == rows && next.snapshot.lines.size() < next.count;
    self->last_.lines = next.snapshot.lines;
    self->publish(std::move(next));
    if (self && self->fetchWanted_)
        self->fetchMore();
}

QCoro::Task<> LedgerBloc::runWrite(QPointer<LedgerBloc> self, std::shared_ptr<LedgerRepository> ledger, Write kind,
                                   LedgerEntry entry)
{
    std::optional<LedgerOutcome> outcome;
    try {
        switch (kind) {
        case Write::add: {
            auto adding = ledger->addLedgerEntry(entry);
            co_await std::move(adding);
            if (ledgerKindOf(entry) == LedgerKind::payment)
                outcome = LedgerPaymentAdded{entry};
            break;
        }
        case Write::voidEntry: {
            auto voiding = ledger->deleteLedgerEntry(entry.id);
            co_await std::move(voiding);
            outcome = LedgerVoided{entry};
            break;
        }
        case Write::reverse: {
            const QDateTime at = self ? self->now() : QDateTime::currentDateTime();
            auto adding = ledger->addLedgerEntry(ledgerReversalOf(entry, at));
            co_await std::move(adding);
            outcome = LedgerReversed{};
            break;
        }
        case Write::restore: {
            auto adding = ledger->addLedgerEntry(entry);
            co_await std::move(adding);
            outcome = LedgerRestored{};
            break;
        }
        }
    } catch (...) {
        outcome = LedgerWriteFailed{std::current_exception()};
    }
    // written whether or not the page is still there; only the telling is dropped
    if (self && outcome)
        self->report(std::move(*outcome));
}

void LedgerBloc::report(LedgerOutcome outcome)
{
    LedgerLoaded next;
    if (const LedgerLoaded *shown = loaded()) {
        next = *shown;
    } else {
        next.balance = last_.balance;
        next.count = last_.count;
        next.snapshot.lines = last_.lines;
        next.snapshot.reversals = last_.reversals;
        next.snapshot.more = last_.lines.size() < last_.count;
    }
    next.outcome = std::move(outcome);
    publish(std::move(next));
}

} // namespace orvik
