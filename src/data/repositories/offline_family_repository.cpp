#include "data/repositories/offline_family_repository.h"

#include "data/local/tables/families_table.h"
#include "data/local/tables/patients_table.h"
#include "data/repositories/patient_mapping.h"
#include "data/repositories/store_frame.h"
#include "core/utils/sync_date.h"

namespace orvik {

namespace {

const QString kHead = QStringLiteral("head_of_household_patient_id");

std::optional<QString> nonEmpty(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

FamilyRowState stateOf(const std::optional<db::TableRow> &row)
{
    if (!row)
        return FamilyRowState::missing;
    return row->boolean(QStringLiteral("deleted")) ? FamilyRowState::deleted : FamilyRowState::live;
}

} // namespace

std::shared_ptr<OfflineFamilyRepository> OfflineFamilyRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                         SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineFamilyRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineFamilyRepository::OfflineFamilyRepository(Token, std::shared_ptr<db::AppDatabase> db, SyncEngine &engine,
                                                 ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<std::optional<Family>> OfflineFamilyRepository::getFamily(QString id)
{
    auto reading = db_->selectOne(db::familiesTable(), QStringLiteral("id = ? AND deleted = 0"), QVariantList{id});
    const auto row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    co_return patient_mapping::familyOf(*row);
}

Stream<std::optional<Family>> OfflineFamilyRepository::watchFamily(QString id)
{
    return store::watchOne<Family>(*db_, db::familiesTable(), QStringLiteral("id = ? AND deleted = 0"), {id},
                                   &patient_mapping::familyOf);
}

QCoro::Task<FamilyRowState> OfflineFamilyRepository::familyRowState(QString id)
{
    auto reading = db_->selectOne(db::familiesTable(), QStringLiteral("id = ?"), QVariantList{id});
    const auto row = co_await std::move(reading);
    co_return stateOf(row);
}

Stream<FamilyRowState> OfflineFamilyRepository::watchFamilyRowState(QString id)
{
    return db_->watchRow(db::familiesTable(), QStringLiteral("id = ?"), QVariantList{id}).map(&stateOf).distinct();
}

QCoro::Task<> OfflineFamilyRepository::saveFamily(Family family)
{
    // The head as the caller gives it, member or not; the balance is never written.
    auto saving = store::saveWholeRow(*db_, engine_, patient_mapping::companionOf(family, session_.clinicId),
                                      store::PayloadSource::writtenValues);
    co_await std::move(saving);
}

QCoro::Task<std::optional<FamilyHeadChange>> OfflineFamilyRepository::setHead(QString familyId,
                                                                              std::optional<QString> headPatientId)
{
    auto writing = writeHead(*db_, engine_, std::move(familyId), std::move(headPatientId));
    co_return co_await std::move(writing);
}

QCoro::Task<std::optional<FamilyHeadChange>> OfflineFamilyRepository::writeHead(db::AppDatabase &db, SyncEngine &engine,
                                                                                QString familyId,
                                                                                std::optional<QString> headPatientId)
{
    Q_UNUSED(db); // the write runs on the engine's transaction over the same database
    const WriteStamp stamp = store::beginWrite(engine, QStringLiteral("families"));
    const std::optional<QString> head = nonEmpty(headPatientId);
    auto result = std::make_shared<std::optional<FamilyHeadChange>>();
    SyncEngine::WriteBody body = [familyId, head, result](WriteScope &write) -> QCoro::Task<> {
        auto readingFamily =
            write.db().selectOne(db::familiesTable(), QStringLiteral("id = ? AND deleted = 0"), QVariantList{familyId});
        const auto family = co_await std::move(readingFamily);
        if (!family)
            co_return;
        if (head) {
            auto readingHead =
                write.db().selectOne(db::patientsTable(), QStringLiteral("id = ? AND family_id = ? AND deleted = 0"),
                                     QVariantList{*head, familyId});
            const auto member = co_await std::move(readingHead);
            if (!member)
                co_return;
        }
        const FamilyHeadChange change{familyId, nonEmpty(family->textOrNull(kHead)), head};
        *result = change;
        if (!change.changed())
            co_return;
        db::Companion changes(db::familiesTable());
        changes.set(kHead, head ? QVariant(*head) : QVariant());
        changes.set(QStringLiteral("updated_at"), write.now());
        auto updating = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{familyId});
        co_await std::move(updating);
        auto rereading = write.db().selectOne(db::familiesTable(), QStringLiteral("id = ?"), QVariantList{familyId});
        const auto stored = co_await std::move(rereading);
        if (!stored)
            co_return;
        const QStringList keys{QStringLiteral("id"), kHead, QStringLiteral("created_at"), QStringLiteral("clinic_id"),
                               QStringLiteral("updated_at")};
        auto queueing = write.enqueueUpsert(QStringLiteral("families"), familyId, store::payloadOfColumns(*stored, keys));
        co_await std::move(queueing);
    };
    auto writing = engine.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
    co_return *result;
}

QCoro::Task<> OfflineFamilyRepository::deleteFamily(QString id)
{
    // The deletion is queued also when no local row has the id, so the backend's copy goes too.
    const WriteStamp stamp = store::beginWrite(engine_, QStringLiteral("families"));
    const QString clinicId = session_.clinicId;
    SyncEngine::WriteBody body = [id, clinicId](WriteScope &write) -> QCoro::Task<> {
        db::Companion changes(db::familiesTable());
        changes.set(QStringLiteral("deleted"), true);
        changes.set(QStringLiteral("updated_at"), write.now());
        auto marking = write.db().update(changes, QStringLiteral("id = ?"), QVariantList{id});
        co_await std::move(marking);
        json::Object payload;
        payload.insert(QStringLiteral("id"), id);
        payload.insert(QStringLiteral("clinic_id"), clinicId);
        payload.insert(QStringLiteral("updated_at"), SyncDate::toIso(write.now()));
        payload.insert(QStringLiteral("deleted"), true);
        auto queueing = write.enqueueUpsert(QStringLiteral("families"), id, std::move(payload));
        co_await std::move(queueing);
    };
    auto writing = engine_.commitWrite(stamp, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> OfflineFamilyRepository::applyRemote(QJsonObject row)
{
    // The balance is the backend's to keep: a pulled value is never taken.
    row.remove(QStringLiteral("account_balance"));
    auto applying = store::applyRemoteByDefault(*db_, engine_, db::familiesTable(), std::move(row), session_.clinicId);
    co_await std::move(applying);
}

} // namespace orvik
