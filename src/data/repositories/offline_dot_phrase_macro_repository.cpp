#include "data/repositories/offline_dot_phrase_macro_repository.h"

#include "core/utils/sync_date.h"
#include "data/local/tables/dot_phrase_macros_table.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kDotPhraseMacrosTable = QStringLiteral("dot_phrase_macros");

DotPhraseMacro toEntity(const db::TableRow &row)
{
    return DotPhraseMacro{row.text(QStringLiteral("id")), row.text(QStringLiteral("token")),
                          row.text(QStringLiteral("expansion")), row.dateTime(QStringLiteral("created_at"))};
}
} // namespace

std::shared_ptr<OfflineDotPhraseMacroRepository>
OfflineDotPhraseMacroRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineDotPhraseMacroRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineDotPhraseMacroRepository::OfflineDotPhraseMacroRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                 SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<DotPhraseMacro>> OfflineDotPhraseMacroRepository::getAll()
{
    auto read = db_->select(db::dotPhraseMacrosTable(), QStringLiteral("deleted = 0"), QVariantList{},
                            QStringLiteral("created_at DESC"));
    const auto rows = co_await std::move(read);
    QList<DotPhraseMacro> out;
    for (const auto &row : rows)
        out << toEntity(row);
    co_return out;
}

QCoro::Task<> OfflineDotPhraseMacroRepository::save(DotPhraseMacro macro)
{
    const WriteStamp stamp = store::beginWrite(engine_, kDotPhraseMacrosTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [macro, clinicId](WriteScope &write) -> QCoro::Task<> {
        db::Companion values(db::dotPhraseMacrosTable());
        values.set(QStringLiteral("id"), macro.id)
            .set(QStringLiteral("token"), macro.token)
            .set(QStringLiteral("expansion"), macro.expansion)
            .set(QStringLiteral("created_at"), macro.createdAt)
            .set(QStringLiteral("clinic_id"), clinicId)
            .set(QStringLiteral("updated_at"), write.now())
            .set(QStringLiteral("deleted"), false);
        auto upserting = write.db().insertOrUpdate(values);
        co_await std::move(upserting);
        // The values written, at full precision; the row is not read back.
        json::Object payload;
        payload.insert(QStringLiteral("id"), macro.id);
        payload.insert(QStringLiteral("token"), macro.token);
        payload.insert(QStringLiteral("expansion"), macro.expansion);
        payload.insert(QStringLiteral("created_at"), SyncDate::toIso(macro.createdAt));
        payload.insert(QStringLiteral("clinic_id"), clinicId);
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
        payload.insert(QStringLiteral("deleted"), false);
        auto queueing = write.enqueueUpsert(kDotPhraseMacrosTable, macro.id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineDotPhraseMacroRepository::remove(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, kDotPhraseMacrosTable);
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [id, clinicId](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::dotPhraseMacrosTable());
        changes.set(QStringLiteral("updated_at"), write.now()).set(QStringLiteral("deleted"), true);
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        if (co_await std::move(marking) == 0)
            co_return; // no such macro: nothing to queue
        json::Object payload;
        payload.insert(QStringLiteral("id"), id);
        payload.insert(QStringLiteral("clinic_id"), clinicId); // the session's, whatever the row holds
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
        payload.insert(QStringLiteral("deleted"), true);
        auto queueing = write.enqueueUpsert(kDotPhraseMacrosTable, id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineDotPhraseMacroRepository::applyRemote(QJsonObject row)
{
    auto applying =
        store::applyRemoteByDefault(*db_, engine_, db::dotPhraseMacrosTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
