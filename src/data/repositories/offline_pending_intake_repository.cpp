#include "data/repositories/offline_pending_intake_repository.h"

#include "data/local/tables/pending_intakes_table.h"
#include "data/repositories/forms_mapping.h"
#include "data/repositories/forms_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik {

std::shared_ptr<OfflinePendingIntakeRepository>
OfflinePendingIntakeRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflinePendingIntakeRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflinePendingIntakeRepository::OfflinePendingIntakeRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                               SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<QList<PendingIntake>> OfflinePendingIntakeRepository::getPendingForPatient(QString patientId)
{
    auto reading =
        db_->select(db::pendingIntakesTable(), QStringLiteral("patient_id = ? AND attached = 0 AND deleted = 0"),
                    QVariantList{patientId}, QStringLiteral("submitted_at DESC"));
    const auto rows = co_await std::move(reading);
    QList<PendingIntake> out;
    for (const auto &row : rows)
        out << forms_mapping::pendingOf(row);
    co_return out;
}

QCoro::Task<> OfflinePendingIntakeRepository::markAttached(QString id)
{
    const WriteStamp stamp = store::beginWrite(engine_, remoteTable());
    SyncEngine::WriteBody body = [id](WriteScope &write) -> QCoro::Task<> {
        const auto &table = db::pendingIntakesTable();
        auto reading = write.db().selectOne(table, QStringLiteral("id = ?"), QVariantList{id});
        const auto before = co_await std::move(reading);
        if (!before || before->boolean(QStringLiteral("attached")))
            co_return;
        db::Companion changes(table);
        changes.set(QStringLiteral("attached"), true);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(marking);
        auto queueing = write.enqueueUpsert(table.sqlName, id, forms_mapping::attachedPayload(*before, write.now()));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflinePendingIntakeRepository::applyRemote(QJsonObject row)
{
    auto applying = forms_store::applyRemote(*db_, engine_, db::pendingIntakesTable(), std::move(row),
                                             session_.clinicId, forms_store::PullKeeps{});
    co_await std::move(applying);
}

} // namespace orvik
