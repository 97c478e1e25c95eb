#include "data/repositories/offline_ledger_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/use_cases/billing/ledger_balance.h"

namespace orvik {

namespace {
const QString kLedgerEntriesTable = QStringLiteral("ledger_entries");
const QString kLiveOfPatient = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kLatestFirst = QStringLiteral("date DESC");
} // namespace

std::shared_ptr<OfflineLedgerRepository> OfflineLedgerRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                         SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineLedgerRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineLedgerRepository::OfflineLedgerRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                 ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<LedgerEntry>> OfflineLedgerRepository::getLedgerForPatient(QString patientId)
{
    auto reading = db_->select(db::ledgerEntriesTable(), kLiveOfPatient, QVariantList{patientId}, kLatestFirst);
    const auto rows = co_await std::move(reading);
    QList<LedgerEntry> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << billing_mapping::ledgerEntryOf(row);
    co_return out;
}

Stream<QList<LedgerEntry>> OfflineLedgerRepository::watchLedgerForPatient(QString patientId)
{
    return store::watchMany<LedgerEntry>(*db_, db::ledgerEntriesTable(), kLiveOfPatient, {patientId}, kLatestFirst,
                                         &billing_mapping::ledgerEntryOf);
}

QCoro::Task<double> OfflineLedgerRepository::getPatientBalance(QString patientId)
{
    // ledgerBalance in SQL: the same signed amounts of the same rows, added one by one in the ledger's
    // own order (float addition is not associative), then rounded as the rule rounds.
    auto reading = db_->query(QStringLiteral("SELECT orvik_money_sum(delta) FROM (SELECT CASE WHEN type = 'Charge' "
                                             "THEN amount ELSE -amount END AS delta FROM ledger_entries WHERE ")
                                  + kLiveOfPatient + QStringLiteral(" ORDER BY ") + kLatestFirst
                                  + QLatin1Char(')'),
                              {patientId});
    const db::ResultSet rs = co_await std::move(reading);
    co_return roundMoney(rs.isEmpty() ? 0.0 : rs.rows[0][0].toDouble());
}

QCoro::Task<> OfflineLedgerRepository::addLedgerEntry(LedgerEntry entry)
{
    // Refused before the write check: an invalid entry never reaches the table, whoever asks.
    if (const auto problem = ledgerEntryProblem(entry))
        throw InvalidLedgerEntry(entry.id, *problem);
    // A whole-row overwrite that also clears the void flag: restoring an entry is adding it again.
    auto saving = store::saveWholeRow(*db_, engine_, billing_mapping::ledgerEntryValues(entry, session_.clinicId),
                                      store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<> OfflineLedgerRepository::deleteLedgerEntry(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, kLedgerEntriesTable);
    const bool admin = session_.isAdmin();
    SyncEngine::WriteBody body = [id, admin](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::ledgerEntriesTable();
        auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        const auto stored = co_await std::move(reading);
        // Nothing to void: no rights are asked for and nothing is queued.
        if (!stored || stored->boolean(QStringLiteral("deleted")))
            co_return;
        if (!admin)
            throw LedgerVoidNeedsAdmin(id);
        db::Companion changes(table);
        changes.set(QStringLiteral("deleted"), true);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(marking);
        // The stored row with its own clinic; only the flag and the stamp are new.
        json::Object payload = store::payloadOfRow(*stored);
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
        payload.insert(QStringLiteral("deleted"), true);
        auto queueing = write.enqueueUpsert(kLedgerEntriesTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineLedgerRepository::applyRemote(QJsonObject row)
{
    store::RemoteRowForm form;
    form.defaultOfColumn.insert(QStringLiteral("type"), QStringLiteral("Charge"));
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::ledgerEntriesTable(), std::move(row),
                                                session_.clinicId, std::move(form));
    co_await std::move(applying);
}

} // namespace orvik
