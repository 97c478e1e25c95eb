#include "data/repositories/offline_ledger_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/repositories/billing_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/entities/insurance_claim.h"
#include "domain/use_cases/billing/ledger_balance.h"
#include "domain/use_cases/billing/statement_totals.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {
const QString kLedgerEntriesTable = QStringLiteral("ledger_entries");
const QString kLiveOfPatient = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kLatestFirst = QStringLiteral("date DESC");

// ledgerBalance in SQL, unrounded, for the patient the expression names: the same signed amounts of the
// same rows, added one by one in the ledger's own order (float addition is not associative).
QString signedLedgerSumOf(const QString &patient)
{
    return QStringLiteral("SELECT orvik_money_sum(delta) FROM (SELECT CASE WHEN type = 'Charge' THEN amount ELSE "
                          "-amount END AS delta FROM ledger_entries WHERE patient_id = %1 AND deleted = 0 ORDER BY "
                          "date DESC)")
        .arg(patient);
}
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
    auto reading = db_->query(signedLedgerSumOf(QStringLiteral("?")), {patientId});
    const db::ResultSet rs = co_await std::move(reading);
    co_return roundMoney(rs.isEmpty() ? 0.0 : rs.rows[0][0].toDouble());
}

namespace {
// The screen's order; the id breaks ties of one second so that pages neither repeat nor skip a line.
const QString kPageOrder = QStringLiteral(" ORDER BY date DESC, id LIMIT ?");

QList<LedgerEntry> entriesOf(const db::ResultSet &rs)
{
    QList<LedgerEntry> out;
    out.reserve(static_cast<qsizetype>(rs.rows.size()));
    for (const auto &row : db::TableRow::allFromResult(db::ledgerEntriesTable(), rs))
        out << billing_mapping::ledgerEntryOf(row);
    return out;
}
} // namespace

QCoro::Task<LedgerWindow> OfflineLedgerRepository::getLedgerWindow(QString patientId, int rows)
{
    // One job on the worker: the reads see one state of the table and map off the UI thread.
    std::function<LedgerWindow(db::SqliteConnection &)> work = [patientId, rows](db::SqliteConnection &c) {
        LedgerWindow window;
        const db::ResultSet sum = c.execute(signedLedgerSumOf(QStringLiteral("?1")), {patientId}).rows;
        window.balance = roundMoney(sum.rows.empty() || sum.rows[0][0].isNull() ? 0.0 : sum.rows[0][0].toDouble());
        // the count and the narrow read of the reversing lines ("rev-" ids and their dates) in one pass
        const db::ResultSet counted =
            c.execute(QStringLiteral("SELECT COUNT(*), json_group_array(json_array(id, date)) FILTER (WHERE "
                                     "substr(id, 1, 4) = 'rev-') FROM ledger_entries WHERE patient_id = ? AND "
                                     "deleted = 0"),
                      {patientId})
                .rows;
        window.count = counted.rows.empty() ? 0 : counted.rows[0][0].toInt();
        const QJsonArray reversals = counted.rows.empty()
            ? QJsonArray()
            : QJsonDocument::fromJson(counted.rows[0][1].toString().toUtf8()).array();
        for (const QJsonValue &pair : reversals)
            window.reversals.insert(pair[0].toString(),
                                    QDateTime::fromSecsSinceEpoch(static_cast<qint64>(pair[1].toDouble())));
        window.lines = entriesOf(
            c.execute(QStringLiteral("SELECT * FROM ledger_entries WHERE patient_id = ? AND deleted = 0") + kPageOrder,
                      {patientId, std::max(rows, 0)})
                .rows);
        return window;
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<LedgerEntry>> OfflineLedgerRepository::getLedgerPage(QString patientId, LedgerCursor after, int rows)
{
    const qint64 at = after.date.toSecsSinceEpoch();
    std::function<QList<LedgerEntry>(db::SqliteConnection &)> work = [patientId, at, after, rows](db::SqliteConnection &c) {
        return entriesOf(c.execute(QStringLiteral("SELECT * FROM ledger_entries WHERE patient_id = ? AND deleted = 0 "
                                                  "AND (date < ? OR (date = ? AND id > ?))") +
                                       kPageOrder,
                                   {patientId, at, at, after.id, std::max(rows, 0)})
                             .rows);
    };
    auto reading = db_->readOnWorker(std::move(work));
    co_return co_await std::move(reading);
}

Stream<int> OfflineLedgerRepository::ledgerChanges()
{
    return db_->tableChanges(kLedgerEntriesTable).map([](const QString &) { return 0; });
}

QCoro::Task<FamilyBalance> OfflineLedgerRepository::getFamilyBalance(QList<Patient> members)
{
    QJsonArray ids;
    for (const Patient &p : members)
        ids.append(p.id);
    const QString idList = QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact));
    // Per member the two sums of the statement totals, in one job on the database worker: the ledger as
    // getPatientBalance sums it, and the finite positive insurer shares of the live claims whose status
    // reads as submitted, added in the claims' own order (latest claim date first).
    std::function<QHash<QString, StatementTotals>(db::SqliteConnection &)> work = [idList](db::SqliteConnection &c) {
        QJsonArray submitted;
        for (const auto &row : c.execute(QStringLiteral("SELECT DISTINCT IFNULL(status, '') FROM insurance_claims "
                                                        "WHERE deleted = 0"))
                                   .rows.rows)
            if (ClaimStatus::normalize(row[0].toString()) == ClaimStatus::submitted)
                submitted.append(row[0].toString());
        const db::ResultSet rs =
            c.execute(QStringLiteral("SELECT m.value, (%1), (SELECT orvik_money_sum(insurer_share) FROM (SELECT "
                                     "insurer_share FROM insurance_claims WHERE patient_id = m.value AND deleted = 0 "
                                     "AND IFNULL(status, '') IN (SELECT value FROM json_each(?2)) AND insurer_share > "
                                     "0 AND insurer_share < 9e999 ORDER BY claim_date DESC)) FROM json_each(?1) AS m")
                          .arg(signedLedgerSumOf(QStringLiteral("m.value"))),
                      {idList, QString::fromUtf8(QJsonDocument(submitted).toJson(QJsonDocument::Compact))})
                .rows;
        QHash<QString, StatementTotals> totals;
        for (const auto &row : rs.rows) {
            const double balance = roundMoney(row[1].isNull() ? 0.0 : row[1].toDouble());
            const double awaited = roundMoney(row[2].isNull() ? 0.0 : row[2].toDouble());
            totals.insert(row[0].toString(), StatementTotals(std::abs(balance) <= kMoneyZero ? 0.0 : balance, awaited));
        }
        return totals;
    };
    auto reading = db_->readOnWorker(std::move(work));
    const QHash<QString, StatementTotals> totals = co_await std::move(reading);
    co_return FamilyBalance::of(members, totals);
}

QCoro::Task<> OfflineLedgerRepository::addLedgerEntry(LedgerEntry entry)
{
    // Refused before the write check: an invalid entry never reaches the table, whoever asks.
    checkEntry(entry);
    const WriteStamp stamp = store::beginWrite(engine_, kLedgerEntriesTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [entry, clinicId](WriteScope &write) -> QCoro::Task<> {
        auto adding = addIn(write, entry, clinicId);
        co_await std::move(adding);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineLedgerRepository::deleteLedgerEntry(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, kLedgerEntriesTable);
    const bool admin = session_.isAdmin();
    SyncEngine::WriteBody body = [id, admin](WriteScope &write) -> QCoro::Task<> {
        auto voiding = voidIn(write, id, admin);
        co_await std::move(voiding);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

void OfflineLedgerRepository::checkEntry(const LedgerEntry &entry)
{
    if (const auto problem = ledgerEntryProblem(entry))
        throw InvalidLedgerEntry(entry.id, *problem);
}

QCoro::Task<> OfflineLedgerRepository::addIn(WriteScope &write, LedgerEntry entry, QString clinicId)
{
    checkEntry(entry);
    // A whole-row overwrite that also clears the void flag: restoring an entry is adding it again.
    auto saving = store::saveWholeRowIn(write, billing_mapping::ledgerEntryValues(entry, clinicId),
                                        store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<bool> OfflineLedgerRepository::voidIn(WriteScope &write, QString id, bool admin)
{
    const auto &table = db::ledgerEntriesTable();
    auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
    const auto stored = co_await std::move(reading);
    // Nothing to void: no rights are asked for and nothing is queued.
    if (!stored || stored->boolean(QStringLiteral("deleted")))
        co_return false;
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
    co_return true;
}

QCoro::Task<std::optional<LedgerEntry>> OfflineLedgerRepository::liveEntryIn(db::SqlExecutor &tx, QString id)
{
    auto reading = tx.selectOne(db::ledgerEntriesTable(), QStringLiteral("id = ? AND deleted = 0"), QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return billing_mapping::ledgerEntryOf(*row);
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
