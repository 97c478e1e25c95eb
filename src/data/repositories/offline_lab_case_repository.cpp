#include "data/repositories/offline_lab_case_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/lab_cases_table.h"
#include "data/repositories/store_frame.h"
#include "data/repositories/treatment_store_support.h"
#include "domain/use_cases/lab/lab_case_status.h"

#include <cstdlib>

namespace orvik {

namespace {
const QString kLabCasesTable = QStringLiteral("lab_cases");
// The keys every column-limited entry carries, after the named columns.
const QStringList kFixedKeys{QStringLiteral("id"),         QStringLiteral("clinic_id"),
                             QStringLiteral("patient_id"), QStringLiteral("lab_name"),
                             QStringLiteral("sent_date"),  QStringLiteral("expected_return_date"),
                             QStringLiteral("updated_at")};
const QString kById = QStringLiteral("id = ?");

LabCase toEntity(const db::TableRow &row)
{
    LabCase c;
    c.id = row.text(QStringLiteral("id"));
    c.patientId = row.text(QStringLiteral("patient_id"));
    c.labName = row.text(QStringLiteral("lab_name"));
    c.sentDate = row.dateTime(QStringLiteral("sent_date"));
    c.expectedReturnDate = row.dateTime(QStringLiteral("expected_return_date"));
    c.status = row.text(QStringLiteral("status"));
    c.notes = row.textOrNull(QStringLiteral("notes"));
    c.createdAt = row.dateTime(QStringLiteral("created_at"));
    return c;
}

QList<LabCase> entities(const std::vector<db::TableRow> &rows)
{
    QList<LabCase> out;
    for (const auto &row : rows)
        out << toEntity(row);
    return out;
}

// Notes with no visible character are stored as none.
std::optional<QString> notesOf(const std::optional<QString> &notes)
{
    if (!notes || notes->trimmed().isEmpty())
        return std::nullopt;
    return notes;
}

QVariant orNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}
QVariant orNull(const std::optional<QDateTime> &at)
{
    return at ? QVariant(*at) : QVariant();
}

bool secondApart(const QDateTime &stored, const std::optional<QDateTime> &given)
{
    if (!given || !given->isValid())
        return stored.isValid();
    return std::llabs(stored.msecsTo(*given)) >= 1000;
}

// The whole row is still queued while one of its upserts in the outbox carries every column.
QCoro::Task<bool> wholeRowQueued(db::SqlExecutor &tx, const QString &id)
{
    const auto &table = db::labCasesTable();
    auto asking = treatment::queuedUpsertCarries(tx, kLabCasesTable, id, [&table](const json::Object &payload) {
        for (const auto &column : table.columns)
            if (!payload.contains(column.sqlName))
                return false;
        return true;
    });
    co_return co_await std::move(asking);
}

// Queues the named columns and the fixed keys of the row read back, or the whole row (see above).
QCoro::Task<> enqueueColumns(WriteScope &write, QString id, QStringList columns)
{
    auto whole = wholeRowQueued(write.db(), id);
    const bool wholeRow = co_await std::move(whole);
    for (const auto &key : kFixedKeys)
        if (!columns.contains(key))
            columns << key;
    auto queueing =
        treatment::enqueueReadBack(write, db::labCasesTable(), id, [wholeRow, columns](const db::TableRow &row) {
            const json::Object full = store::payloadOfRow(row);
            return wholeRow ? full : treatment::pick(full, columns);
        });
    co_await std::move(queueing);
}
} // namespace

LabCase labCaseOfRow(const db::TableRow &row)
{
    return toEntity(row);
}

std::shared_ptr<OfflineLabCaseRepository> OfflineLabCaseRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                           SyncEngine &engine, ClinicSession &session,
                                                                           Clock &clock)
{
    auto store = std::make_shared<OfflineLabCaseRepository>(Token{}, std::move(db), engine, session, clock);
    engine.registerHandler(store);
    return store;
}

OfflineLabCaseRepository::OfflineLabCaseRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                   ClinicSession &session, Clock &clock)
    : db_(std::move(db)), engine_(engine), session_(session), clock_(clock)
{
}

json::Object OfflineLabCaseRepository::savedChanges(const db::TableRow &row, const LabCase &c)
{
    json::Object out;
    if (c.patientId != row.text(QStringLiteral("patient_id")))
        out.insert(QStringLiteral("patient_id"), c.patientId);
    if (c.labName != row.text(QStringLiteral("lab_name")))
        out.insert(QStringLiteral("lab_name"), c.labName);
    if (secondApart(row.dateTime(QStringLiteral("sent_date")), c.sentDate))
        out.insert(QStringLiteral("sent_date"), SyncDate::toIso(c.sentDate.value_or(QDateTime())));
    if (secondApart(row.dateTime(QStringLiteral("expected_return_date")), c.expectedReturnDate))
        out.insert(QStringLiteral("expected_return_date"), SyncDate::toIso(c.expectedReturnDate.value_or(QDateTime())));
    if (c.status != row.text(QStringLiteral("status")))
        out.insert(QStringLiteral("status"), c.status);
    const auto notes = notesOf(c.notes);
    if (notes != row.textOrNull(QStringLiteral("notes")))
        out.insert(QStringLiteral("notes"), notes ? json::Value(*notes) : json::Value(nullptr));
    return out;
}

QCoro::Task<QList<LabCase>> OfflineLabCaseRepository::getLabCasesForPatient(QString patientId)
{
    auto read = db_->select(db::labCasesTable(), QStringLiteral("patient_id = ? AND deleted = 0"),
                            QVariantList{patientId}, QStringLiteral("sent_date DESC"));
    const auto rows = co_await std::move(read);
    co_return entities(rows);
}

Stream<QList<LabCase>> OfflineLabCaseRepository::watchActiveLabCases()
{
    // The two finished texts are left out by the query; other spellings of them by the rule.
    Clock *clock = &clock_;
    return db_
        ->watchRows(db::labCasesTable(), QStringLiteral("deleted = 0 AND status NOT IN (?, ?)"),
                    {LabCaseStatus::seated, LabCaseStatus::completed})
        .map([clock](const std::vector<db::TableRow> &rows) {
            QList<LabCase> active;
            for (const auto &row : rows)
                if (!LabCaseStatus::isDone(row.text(QStringLiteral("status"))))
                    active << toEntity(row);
            return labWorkQueue(active, clock->now().toLocalTime());
        });
}

Stream<QList<LabCase>> OfflineLabCaseRepository::watchFinishedLabCases(QDateTime since)
{
    return db_
        ->watchRows(db::labCasesTable(), QStringLiteral("deleted = 0 AND updated_at >= ?"), {since},
                    QStringLiteral("updated_at DESC, id ASC"))
        .map([](const std::vector<db::TableRow> &rows) {
            QList<LabCase> finished;
            for (const auto &row : rows)
                if (LabCaseStatus::isDone(row.text(QStringLiteral("status"))))
                    finished << toEntity(row);
            return finished;
        });
}

QCoro::Task<> OfflineLabCaseRepository::saveLabCase(LabCase c)
{
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [c, clinicId](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::labCasesTable();
        auto reading = write.db().selectOne(table, kById, QVariantList{c.id});
        const auto row = co_await std::move(reading);
        if (row && row->boolean(QStringLiteral("deleted")))
            co_return;
        db::Companion values(table);
        values.set(QStringLiteral("patient_id"), c.patientId)
            .set(QStringLiteral("lab_name"), c.labName)
            .set(QStringLiteral("sent_date"), orNull(c.sentDate))
            .set(QStringLiteral("expected_return_date"), orNull(c.expectedReturnDate))
            .set(QStringLiteral("status"), c.status)
            .set(QStringLiteral("notes"), orNull(notesOf(c.notes)))
            .set(QStringLiteral("updated_at"), write.now());
        if (!row) {
            values.set(QStringLiteral("id"), c.id)
                .set(QStringLiteral("created_at"), orNull(c.createdAt))
                .set(QStringLiteral("clinic_id"), clinicId)
                .set(QStringLiteral("deleted"), false);
            // Updates instead of failing when a pulled row landed in between.
            auto inserting = write.db().insertOrUpdate(values);
            co_await std::move(inserting);
            auto queueing = treatment::enqueueReadBack(
                write, table, c.id, [](const db::TableRow &stored) { return store::payloadOfRow(stored); });
            co_await std::move(queueing);
            co_return;
        }
        const json::Object changes = savedChanges(*row, c);
        if (changes.isEmpty())
            co_return;
        auto updating = write.db().update(values, kById, QVariantList{c.id});
        co_await std::move(updating);
        auto queueing = enqueueColumns(write, c.id, changes.keys());
        co_await std::move(queueing);
    };
    auto writing = treatment::write(engine_, kLabCasesTable, std::move(body));
    co_await std::move(writing);
}

namespace {
// One column write on a case: `decide` reads the stored row and gives the changes to write (none to
// write nothing) and the answer of the operation.
struct ColumnWrite {
    std::optional<db::Companion> changes;
    QStringList columns;
    bool answer = false;
};
using Decide = std::function<ColumnWrite(const std::optional<db::TableRow> &)>;

QCoro::Task<bool> writeCase(SyncEngine &engine, QString id, Decide decide)
{
    auto answer = std::make_shared<bool>(false);
    SyncEngine::WriteBody body = [id, decide, answer](WriteScope &write) -> QCoro::Task<> {
        auto reading = write.db().selectOne(db::labCasesTable(), kById, QVariantList{id});
        const auto row = co_await std::move(reading);
        ColumnWrite w = decide(row);
        *answer = w.answer;
        if (!w.changes)
            co_return;
        w.changes->set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(*w.changes, kById, QVariantList{id});
        co_await std::move(updating);
        auto queueing = enqueueColumns(write, id, w.columns);
        co_await std::move(queueing);
    };
    auto writing = treatment::write(engine, kLabCasesTable, std::move(body));
    co_await std::move(writing);
    co_return *answer;
}

bool live(const std::optional<db::TableRow> &row)
{
    return row && !row->boolean(QStringLiteral("deleted"));
}

db::Companion setting(const QString &column, const QVariant &value)
{
    db::Companion c(db::labCasesTable());
    c.set(column, value);
    return c;
}
} // namespace

QCoro::Task<bool> OfflineLabCaseRepository::updateStatus(QString id, QString status)
{
    auto writing = writeCase(engine_, std::move(id), [status](const std::optional<db::TableRow> &row) {
        if (!live(row))
            return ColumnWrite{};
        if (row->text(QStringLiteral("status")) == status)
            return ColumnWrite{std::nullopt, {}, true};
        return ColumnWrite{setting(QStringLiteral("status"), status), {QStringLiteral("status")}, true};
    });
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineLabCaseRepository::deleteLabCase(QString id)
{
    auto writing = writeCase(engine_, std::move(id), [](const std::optional<db::TableRow> &row) {
        if (!live(row))
            return ColumnWrite{};
        return ColumnWrite{setting(QStringLiteral("deleted"), true), {QStringLiteral("deleted")}, true};
    });
    co_return co_await std::move(writing);
}

QCoro::Task<bool> OfflineLabCaseRepository::restoreLabCase(QString id)
{
    auto writing = writeCase(engine_, std::move(id), [](const std::optional<db::TableRow> &row) {
        if (!row)
            return ColumnWrite{};
        if (live(row))
            return ColumnWrite{std::nullopt, {}, true};
        return ColumnWrite{setting(QStringLiteral("deleted"), false), {QStringLiteral("deleted")}, true};
    });
    co_return co_await std::move(writing);
}

QCoro::Task<> OfflineLabCaseRepository::applyRemote(QJsonObject row)
{
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::labCasesTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
