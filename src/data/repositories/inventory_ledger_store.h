#pragma once

#include "core/json/ordered_json.h"
#include "data/local/database/app_database.h"
#include "data/local/database/async_mutex.h"
#include "data/local/session/clinic_session.h"
#include "data/sync/sync_engine.h"
#include "domain/entities/inventory.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcorotask.h>

namespace orvik {

// The stock ledger's writer. Every stock-changing write of both inventory tables and both of their pull
// handlers runs on one first-come first-served chain per database (`serial`), shared by every ledger over
// that database; reads never take it. The item's stored quantity is a cache the ledger keeps in step: for
// an item with a baseline row it is the on-hand of its live rows, without one a plain value that local
// movements shift. It never travels to the backend.
class InventoryLedgerStore {
public:
    static constexpr qint64 kInt4Min = -2147483648LL;
    static constexpr qint64 kInt4Max = 2147483647LL;

    // One movement to append; 64-bit so that a value the server column cannot hold is refused, not wrapped.
    struct Movement {
        QString id;
        QString itemId;
        qint64 delta = 0;
        qint64 resultingQty = 0;
        QString reason;
        std::optional<QString> note;
        QDateTime at;
    };

    InventoryLedgerStore(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session);

    // Runs `body` after every body queued on this database's chain before it; a failing body releases the
    // chain. Bodies never call serial themselves.
    template <class T>
    QCoro::Task<T> serial(std::function<QCoro::Task<T>()> body)
    {
        auto chain = chain_;
        auto locking = chain->lock();
        auto held = co_await locking;
        auto running = body();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
        } else {
            co_return co_await std::move(running);
        }
    }

    // Appends one movement as its own write; the caller runs on the chain. False when a row with its id
    // exists (live or deleted): nothing is written or queued then.
    QCoro::Task<bool> appendLocked(Movement movement);
    // The same inside a write already open on the chain: the outbox entry, the row and the stock commit
    // with the rest of that write.
    static QCoro::Task<bool> appendIn(WriteScope &write, Movement movement, QString clinicId);

    static QString newId();
    QCoro::Task<bool> hasBaseline(QString itemId);
    QCoro::Task<int> ledgerOnHand(QString itemId);
    // The plain (possibly negative) sum of the live rows when the item has a baseline; none without.
    QCoro::Task<std::optional<int>> sumIfHeld(QString itemId);
    QCoro::Task<bool> hasRow(QString id);
    // One pulled row of "inventory_transactions"; the caller runs on the chain.
    QCoro::Task<> applyRemoteRow(QJsonObject row);

    // Brings the item's stored quantity in step with a movement of `delta` (see the class comment).
    static QCoro::Task<> applyOnHand(db::SqlExecutor &tx, QString itemId, qint64 delta, bool applyWithoutBaseline,
                                     bool recount);
    static QCoro::Task<bool> hasBaseline(db::SqlExecutor &tx, QString itemId);
    static QCoro::Task<std::optional<int>> sumIfHeld(db::SqlExecutor &tx, QString itemId);
    static QCoro::Task<bool> hasRow(db::SqlExecutor &tx, QString id);
    static QCoro::Task<QList<InventoryTransaction>> liveRows(db::SqlExecutor &tx, QString itemId);

    static json::Object payload(const Movement &movement, const QString &clinicId, const QDateTime &now);
    // Refuses a value outside the server's 32-bit integer column.
    static void checkInt4(qint64 value, const QString &name);

private:
    std::shared_ptr<db::AppDatabase> db_;
    SyncEngine &engine_;
    ClinicSession &session_;
    std::shared_ptr<db::AsyncMutex> chain_;
};

InventoryTransaction inventoryTxnFromRow(const db::TableRow &row);

} // namespace orvik
