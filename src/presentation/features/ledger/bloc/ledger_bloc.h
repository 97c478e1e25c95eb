#pragma once

#include "domain/entities/ledger_entry.h"
#include "domain/repositories/ledger_repository.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <qcorotask.h>

namespace orvik {

// What the holder reads and writes; src/app fills it, tests give their own.
struct LedgerActions {
    std::shared_ptr<LedgerRepository> ledger;
    // The current local time; the system clock when unset.
    std::function<QDateTime()> now;
    // Lines read per page of the list.
    int pageRows = 50;
};

// Events.
struct LoadPatientLedger {
    QString patientId;
};
struct AddLedgerEntryEvent {
    LedgerEntry entry;
};
struct VoidLedgerEntry {
    LedgerEntry entry;
};
struct ReverseLedgerEntry {
    LedgerEntry entry;
};
struct RestoreLedgerEntry {
    LedgerEntry entry;
};
// The list reached its last fetched line: the next page is read.
struct FetchMoreLedgerLines { };
using LedgerEvent = std::variant<LoadPatientLedger, AddLedgerEntryEvent, VoidLedgerEntry, ReverseLedgerEntry,
                                 RestoreLedgerEntry, FetchMoreLedgerLines>;

// One-shot outcomes of the writes, each carried by exactly one published LedgerLoaded.
struct LedgerPaymentAdded {
    LedgerEntry entry;
};
struct LedgerVoided {
    LedgerEntry entry;
};
struct LedgerReversed { };
struct LedgerRestored { };
struct LedgerWriteFailed {
    std::exception_ptr error;
};
using LedgerOutcome = std::variant<LedgerPaymentAdded, LedgerVoided, LedgerReversed, LedgerRestored, LedgerWriteFailed>;

// The lines fetched so far, in the ledger's order (date, newest first, then id), and what the list needs
// beside them: the reversing lines of the whole ledger (id to date) and whether more lines follow.
struct LedgerLines {
    QList<LedgerEntry> lines;
    QHash<QString, QDateTime> reversals;
    bool more = false;

    // Ids with a live reversing line ("rev-" + id) anywhere on the ledger.
    bool reversed(const QString &id) const;
    // The date of the line that reverses `id`, if any.
    std::optional<QDateTime> reversalDateOf(const QString &id) const;
};

// States.
struct LedgerInitial { };
struct LedgerLoading { };
struct LedgerLoaded {
    double balance = 0; // ledgerBalance of every live line, read in SQL
    int count = 0; // live lines
    LedgerLines snapshot;
    std::optional<LedgerOutcome> outcome;
};
struct LedgerError {
    std::exception_ptr error;
};
using LedgerState = std::variant<LedgerInitial, LedgerLoading, LedgerLoaded, LedgerError>;

// The state holder of one patient's ledger screen. It never holds the whole ledger: the balance, the count
// and the reversing lines are read in SQL, the lines page by page; a change of the table re-reads those
// and the pages already fetched. Writes end in one-shot outcomes; the list changes only through the reads.
class LedgerBloc : public QObject {
    Q_OBJECT
public:
    explicit LedgerBloc(LedgerActions actions, QObject *parent = nullptr);
    ~LedgerBloc() override;

    const LedgerState &state() const { return state_; }
    const LedgerLoaded *loaded() const { return std::get_if<LedgerLoaded>(&state_); }
    void add(LedgerEvent event);
    // Ends the watch; later reads and writes publish nothing (the writes still reach the store).
    void close();
    bool closed() const { return closed_; }

signals:
    // On every publish, also when the value repeats, so that each outcome is seen once.
    void stateChanged();

private:
    void publish(LedgerState next);
    void load(const QString &patientId);
    void refresh();
    void fetchMore();
    void report(LedgerOutcome outcome);
    QDateTime now() const;
    static QCoro::Task<> runRead(QPointer<LedgerBloc> self, std::shared_ptr<LedgerRepository> ledger,
                                 QString patientId, int rows, quint64 generation);
    static QCoro::Task<> runFetch(QPointer<LedgerBloc> self, std::shared_ptr<LedgerRepository> ledger,
                                  QString patientId, LedgerCursor after, int rows, quint64 generation);
    enum class Write { add, voidEntry, reverse, restore };
    static QCoro::Task<> runWrite(QPointer<LedgerBloc> self, std::shared_ptr<LedgerRepository> ledger, Write kind,
                                  LedgerEntry entry);

    LedgerActions actions_;
    LedgerState state_;
    QString patientId_;
    LedgerWindow last_; // the last window read
    Subscription watching_;
    quint64 generation_ = 0; // rises with each read started; an older read's answer is dropped
    bool reading_ = false;
    bool dirty_ = false; // a change came while a read ran
    bool fetching_ = false;
    bool fetchWanted_ = false; // a page asked for while a read ran
    bool closed_ = false;
};

} // namespace orvik
