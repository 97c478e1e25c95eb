#include "data/repositories/offline_radiograph_mount_repository.h"

#include "data/local/tables/radiograph_mounts_table.h"
#include "data/repositories/chart_store_support.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace {
const QString kLive = QStringLiteral("id = ? AND deleted = 0");
const QString kPatientLive = QStringLiteral("patient_id = ? AND deleted = 0");
const QString kNewestFirst = QStringLiteral("created_at DESC");

RadiographMount toEntity(const db::TableRow &row)
{
    RadiographMount m;
    m.id = row.text(QStringLiteral("id"));
    m.patientId = row.text(QStringLiteral("patient_id"));
    m.templateId = row.text(QStringLiteral("template_id"));
    m.name = row.textOrNull(QStringLiteral("name"));
    m.filledSlots = RadiographMount::decodeSlots(row.text(QStringLiteral("slots")));
    m.createdAt = row.dateTime(QStringLiteral("created_at"));
    m.updatedAt = row.dateTime(QStringLiteral("updated_at"));
    return m;
}
} // namespace

std::shared_ptr<OfflineRadiographMountRepository>
OfflineRadiographMountRepository::create(std::shared_ptr<db::AppDatabase> db, SyncEngine &engine, ClinicSession &session)
{
    auto store = std::make_shared<OfflineRadiographMountRepository>(Token{}, std::move(db), engine, session);
    engine.registerHandler(store);
    return store;
}

OfflineRadiographMountRepository::OfflineRadiographMountRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                                   SyncEngine &engine, ClinicSession &session)
    : db_(std::move(db)), engine_(engine), session_(session)
{
}

QCoro::Task<std::optional<RadiographMount>> OfflineRadiographMountRepository::getMount(QString id)
{
    auto read = db_->selectOne(db::radiographMountsTable(), kLive, QVariantList{id});
    const auto row = co_await std::move(read);
    if (!row)
        co_return std::nullopt;
    co_return toEntity(*row);
}

Stream<std::optional<RadiographMount>> OfflineRadiographMountRepository::watchMount(QString id)
{
    return store::watchOne<RadiographMount>(*db_, db::radiographMountsTable(), kLive, {id}, &toEntity);
}

QCoro::Task<QList<RadiographMount>> OfflineRadiographMountRepository::getMountsForPatient(QString patientId)
{
    auto read = db_->select(db::radiographMountsTable(), kPatientLive, QVariantList{patientId}, kNewestFirst);
    const auto rows = co_await std::move(read);
    QList<RadiographMount> out;
    for (const auto &row : rows)
        out << toEntity(row);
    co_return out;
}

Stream<QList<RadiographMount>> OfflineRadiographMountRepository::watchMountsForPatient(QString patientId)
{
    return store::watchMany<RadiographMount>(*db_, db::radiographMountsTable(), kPatientLive, {patientId}, kNewestFirst,
                                             &toEntity);
}

QCoro::Task<> OfflineRadiographMountRepository::saveMount(RadiographMount mount)
{
    db::Companion values(db::radiographMountsTable());
    values.set(QStringLiteral("id"), mount.id)
        .set(QStringLiteral("patient_id"), mount.patientId)
        .set(QStringLiteral("template_id"), mount.templateId)
        .set(QStringLiteral("name"), mount.name ? QVariant(*mount.name) : QVariant())
        .set(QStringLiteral("slots"), RadiographMount::encodeSlots(mount.filledSlots))
        .set(QStringLiteral("created_at"), mount.createdAt)
        .set(QStringLiteral("clinic_id"), session_.clinicId);
    auto saving = store::saveWholeRow(*db_, engine_, std::move(values));
    co_await std::move(saving);
}

QCoro::Task<> OfflineRadiographMountRepository::deleteMount(QString id)
{
    auto deleting = store::softDeleteWholeRow(*db_, engine_, db::radiographMountsTable(), std::move(id));
    co_await std::move(deleting);
}

QCoro::Task<> OfflineRadiographMountRepository::applyRemote(QJsonObject row)
{
    chart::PullAdjust adjust = [](db::Companion &values, const json::Object &pulled, const std::optional<db::TableRow> &) {
        if (pulled.value(QStringLiteral("template_id")).isNull())
            values.set(QStringLiteral("template_id"), QStringLiteral("free4"));
    };
    auto applying = chart::applyRemoteAdjusted(*db_, engine_, db::radiographMountsTable(), std::move(row),
                                               session_.clinicId, store::RemoteRowForm{}, std::move(adjust));
    co_await std::move(applying);
}

} // namespace orvik
