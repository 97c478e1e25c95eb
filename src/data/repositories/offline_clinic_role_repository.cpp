#include "data/repositories/offline_clinic_role_repository.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/local/session/capabilities.h"
#include "data/local/tables/clinic_roles_table.h"
#include "data/repositories/clinic_role_mapping.h"
#include "data/repositories/store_frame.h"

namespace orvik {

namespace mapping = clinic_role_mapping;

namespace {
const QString kClinicRolesTag = QStringLiteral("ClinicRoles");
const QString kById = QStringLiteral("id = ?");
} // namespace

std::shared_ptr<OfflineClinicRoleRepository> OfflineClinicRoleRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                                 ClinicSession &session,
                                                                                 SyncEngine &engine, Options options)
{
    auto store =
        std::make_shared<OfflineClinicRoleRepository>(Token{}, std::move(db), session, engine, std::move(options));
    engine.registerHandler(store);
    return store;
}

std::shared_ptr<OfflineClinicRoleRepository>
OfflineClinicRoleRepository::create(std::shared_ptr<db::AppDatabase> db, ClinicSession &session, SyncEngine &engine)
{
    return create(std::move(db), session, engine, Options{});
}

OfflineClinicRoleRepository::OfflineClinicRoleRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                         ClinicSession &session, SyncEngine &engine, Options options)
    : db_(std::move(db)), session_(session), engine_(engine), options_(std::move(options))
{
    if (!options_.call)
        options_.call = backendTeamFunction();
    if (!options_.syncNow)
        options_.syncNow = [this] { return engine_.syncNow(); };
}

QCoro::Task<> OfflineClinicRoleRepository::applyRemote(QJsonObject row)
{
    // No outbox check: no change of this table is ever queued.
    const auto &table = db::clinicRolesTable();
    const QString id = store::remoteRowId(table, row);
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    if (store::isDeletionMark(row)) {
        auto removing = db_->deleteWhere(table, kById, QVariantList{id});
        co_await std::move(removing);
        co_return;
    }
    store::PullFacts facts;
    facts.remoteUpdatedAt = SyncDate::parse(row.value(QStringLiteral("updated_at")).toVariant());
    auto reading = db_->selectOne(table, kById, QVariantList{id});
    const auto local = co_await std::move(reading);
    if (local)
        facts.localUpdatedAt = local->dateTime(QStringLiteral("updated_at"));
    if (store::decidePull(facts) != store::PullDecision::write)
        co_return;

    json::Object wire = store::orderedOf(row);
    wire.insert(QStringLiteral("permissions_json"), mapping::permissionsText(row.value(QStringLiteral("permissions"))));
    store::RemoteRowForm form;
    form.clinicId = session_.clinicId;
    form.now = QDateTime::currentDateTime();
    auto writing = db_->insertOrUpdate(store::companionFromRemote(table, wire, form));
    co_await std::move(writing);
}

Stream<std::vector<db::TableRow>> OfflineClinicRoleRepository::clinicRows() const
{
    // The clinic is taken now: a watch keeps the clinic it started with.
    return db_->watchRows(db::clinicRolesTable(), QStringLiteral("clinic_id = ? AND deleted = 0"),
                          QVariantList{session_.clinicId}, QString());
}

Stream<QList<ClinicRole>> OfflineClinicRoleRepository::watchRoles()
{
    return clinicRows().map([](const std::vector<db::TableRow> &rows) {
        QList<ClinicRole> out;
        for (const auto &row : rows)
            out << mapping::toEntity(row);
        return out;
    });
}

QCoro::Task<> OfflineClinicRoleRepository::primeSession()
{
    subscription_.reset(); // cancelling is synchronous
    std::weak_ptr<OfflineClinicRoleRepository> weak = weak_from_this();
    subscription_.emplace(clinicRows().listen([weak](const std::vector<db::TableRow> &rows) {
        auto self = weak.lock();
        if (!self)
            return;
        self->rows_ = rows;
        fireAndForget(self->pushMatrix(), kClinicRolesTag, QStringLiteral("role matrix push"));
    }));
    if (!revisionHook_) {
        revisionHook_.emplace(session_.revision().changes().listen([weak](const int &) {
            if (auto self = weak.lock())
                fireAndForget(self->pushMatrix(), kClinicRolesTag, QStringLiteral("role matrix push"));
        }));
    }
    co_return;
}

QCoro::Task<> OfflineClinicRoleRepository::pushMatrix()
{
    auto self = shared_from_this();
    const QString id = mapping::roleRowId(session_.clinicId, userRoleName(session_.role));
    std::optional<CapabilityMap> matrix;
    for (const auto &row : rows_)
        if (row.text(QStringLiteral("id")) == id)
            matrix = parseCapabilities(QJsonValue(row.text(QStringLiteral("permissions_json"))));
    auto setting = session_.setRoleMatrix(matrix);
    co_await std::move(setting);
}

QCoro::Task<> OfflineClinicRoleRepository::setRolePermission(QString role, QString permission, std::optional<bool> value)
{
    auto self = shared_from_this();
    const QString id = mapping::roleRowId(session_.clinicId, role);
    auto reading = db_->selectOne(db::clinicRolesTable(), kById, QVariantList{id});
    const auto snapshot = co_await std::move(reading);

    json::Object body;
    body.insert(QStringLiteral("action"), QStringLiteral("set_role_permission"));
    body.insert(QStringLiteral("role"), role);
    body.insert(QStringLiteral("permission"), permission);
    body.insert(QStringLiteral("value"), value ? json::Value(*value) : json::Value(nullptr));
    auto calling = callTeamFunction(options_.call, QStringLiteral("manage-member"), std::move(body), *options_.clock);
    const QJsonObject answer = co_await std::move(calling);

    const QJsonValue permissions = answer.value(QStringLiteral("permissions"));
    if (permissions.isObject() || permissions.isString()) {
        auto writing = writeReturnedMatrix(role, permissions, snapshot);
        co_await std::move(writing);
    }
    // The cycle pulls the backend's own copy; its failure is not the caller's.
    kickTeamSync(options_.syncNow, kClinicRolesTag, QString(), QString());
}

QCoro::Task<> OfflineClinicRoleRepository::writeReturnedMatrix(QString role, QJsonValue permissions,
                                                               std::optional<db::TableRow> snapshot)
{
    const auto &table = db::clinicRolesTable();
    const QString text = mapping::permissionsText(permissions);
    const QString id = mapping::roleRowId(session_.clinicId, role);
    if (!snapshot) {
        // At the epoch, so whatever copy the next pull brings replaces it.
        db::Companion row(table);
        row.set(QStringLiteral("id"), id);
        row.set(QStringLiteral("clinic_id"), session_.clinicId);
        row.set(QStringLiteral("role"), role);
        row.set(QStringLiteral("permissions_json"), text);
        row.set(QStringLiteral("updated_at"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC).toLocalTime());
        auto inserting = db_->insertOrIgnore(row);
        co_await std::move(inserting);
        co_return;
    }
    db::Companion change(table);
    change.set(QStringLiteral("permissions_json"), text);
    change.set(QStringLiteral("deleted"), false);
    const QVariantList args{id, snapshot->value(QStringLiteral("updated_at")),
                            snapshot->text(QStringLiteral("permissions_json")),
                            snapshot->boolean(QStringLiteral("deleted"))};
    auto updating =
        db_->update(change, QStringLiteral("id = ? AND updated_at = ? AND permissions_json = ? AND deleted = ?"), args);
    if (co_await std::move(updating) == 0)
        AppLogger::info(kClinicRolesTag,
                        QStringLiteral("matrix answer for ") + role
                            + QStringLiteral(" skipped: a newer copy landed first"));
}

} // namespace orvik
