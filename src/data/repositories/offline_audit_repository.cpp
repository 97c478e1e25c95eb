#include "data/repositories/offline_audit_repository.h"

#include "data/local/tables/audit_log_table.h"
#include "data/repositories/audit_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kAuditLogTable = QStringLiteral("audit_log");
} // namespace

std::shared_ptr<OfflineAuditRepository> OfflineAuditRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                       SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineAuditRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineAuditRepository::OfflineAuditRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                               ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<AuditEntry>> OfflineAuditRepository::getRecent()
{
    // The local database holds one clinic's data, so no clinic filter.
    // Times are whole seconds: entries of one second come back in the order they were stored, newest first.
    const QString orderBy = QStringLiteral("at DESC, rowid DESC LIMIT %1").arg(kRecentLimit);
    auto read = db_->select(db::auditLogTable(), QStringLiteral("deleted = 0"), QVariantList{}, orderBy);
    const auto rows = co_await std::move(read);
    QList<AuditEntry> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto &row : rows)
        out << audit_mapping::toEntity(row);
    co_return out;
}

QCoro::Task<> OfflineAuditRepository::applyRemote(QJsonObject row)
{
    const auto &table = db::auditLogTable();
    const QString id = store::remoteRowId(table, row);
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    auto pending = engine_.hasPending(kAuditLogTable, id);
    if (co_await std::move(pending))
        co_return;
    auto read = db_->selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
    const auto local = co_await std::move(read);
    // A stored audit row is never replaced, whatever the pulled copy says.
    if (local)
        co_return;
    // A deletion mark for a row this device never held has nothing to record: an empty audit
    // line would only mislead the viewer.
    if (store::isDeletionMark(row))
        co_return;

    row.remove(QStringLiteral("deleted"));
    store::RemoteRowForm form;
    form.columnDefaults = false;
    form.clinicId = session_.clinicId;
    form.now = QDateTime::currentDateTime();
    db::Companion values = store::companionFromRemote(table, store::orderedOf(row), form);
    values.set(QStringLiteral("id"), id);
    values.set(QStringLiteral("deleted"), false);
    auto writing = db_->insertOrUpdate(values);
    co_await std::move(writing);
}

} // namespace orvik
