#include "data/repositories/offline_clinic_member_repository.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/sync_date.h"
#include "data/local/session/capabilities.h"
#include "data/local/tables/clinic_members_table.h"
#include "data/local/tables/devices_table.h"
#include "data/local/tables/member_doctor_links_table.h"
#include "data/repositories/clinic_member_mapping.h"
#include "data/repositories/store_frame.h"
#include "domain/access/capability.h"
#include "domain/access/permissions.h"

#include <QSet>

namespace orvik {

namespace mapping = clinic_member_mapping;

namespace {
const QString kClinicMembersTag = QStringLiteral("ClinicMembers");
const QString kById = QStringLiteral("id = ?");
const QString kLive = QStringLiteral("deleted = 0");
// By role as text, no second key: "assistant" first, "receptionist" last.
const QString kByRole = QStringLiteral("role ASC");

store::RemoteRowForm formFor(const ClinicSession &session)
{
    store::RemoteRowForm form;
    form.clinicId = session.clinicId;
    form.now = QDateTime::currentDateTime();
    return form;
}
} // namespace

std::shared_ptr<OfflineClinicMemberRepository> OfflineClinicMemberRepository::create(std::shared_ptr<db::AppDatabase> db,
                                                                                     ClinicSession &session,
                                                                                     SyncEngine &engine, Options options)
{
    auto store =
        std::make_shared<OfflineClinicMemberRepository>(Token{}, std::move(db), session, engine, std::move(options));
    engine.registerHandler(store);
    std::weak_ptr<OfflineClinicMemberRepository> weak = store;
    engine.registerHandler(std::make_shared<FunctionSyncHandler>(QStringLiteral("member_doctor_links"),
                                                                 [weak](QJsonObject row) -> QCoro::Task<> {
                                                                     auto self = weak.lock();
                                                                     if (!self)
                                                                         co_return;
                                                                     auto applying = self->applyLink(std::move(row));
                                                                     co_await std::move(applying);
                                                                 }));
    return store;
}

std::shared_ptr<OfflineClinicMemberRepository>
OfflineClinicMemberRepository::create(std::shared_ptr<db::AppDatabase> db, ClinicSession &session, SyncEngine &engine)
{
    return create(std::move(db), session, engine, Options{});
}

OfflineClinicMemberRepository::OfflineClinicMemberRepository(Token, std::shared_ptr<db::AppDatabase> db,
                                                             ClinicSession &session, SyncEngine &engine, Options options)
    : db_(std::move(db)), session_(session), engine_(engine), options_(std::move(options))
{
    if (!options_.call)
        options_.call = backendTeamFunction();
    if (!options_.syncNow)
        options_.syncNow = [this] { return engine_.syncNow(); };
    if (!options_.mayTransferOwnership)
        options_.mayTransferOwnership = [] { return Permissions::can(Capability::transferOwnership); };
}

// ---- rules ----

bool OfflineClinicMemberRepository::isOwnActiveRow(bool deleted, const QString &clinicId, const QString &userId,
                                                   const ClinicSession &session)
{
    const QString me = session.userId.value_or(QString());
    return !deleted && !me.isEmpty() && me == userId && clinicId == session.clinicId;
}

bool OfflineClinicMemberRepository::narrowsDoctorScope(const QStringList &currentIds, bool scoped, bool hasLinks,
                                                       const QStringList &newIds)
{
    if (!hasLinks)
        return false;
    if (!scoped)
        return true;
    for (const auto &id : currentIds)
        if (!newIds.contains(id))
            return true;
    return false;
}

// ---- pulled rows ----

QCoro::Task<bool> OfflineClinicMemberRepository::localIsNewer(const db::TableDef &table, QString id, QJsonObject row)
{
    store::PullFacts facts;
    facts.remoteUpdatedAt = SyncDate::parse(row.value(QStringLiteral("updated_at")).toVariant());
    auto reading = db_->selectOne(table, kById, QVariantList{id});
    const auto local = co_await std::move(reading);
    if (local)
        facts.localUpdatedAt = local->dateTime(QStringLiteral("updated_at"));
    co_return store::decidePull(facts) == store::PullDecision::keepLocal;
}

QCoro::Task<> OfflineClinicMemberRepository::dropOwnMembership()
{
    // Only when no live row of the member is left (a re-invited member has a new row).
    auto reading =
        db_->selectOne(db::clinicMembersTable(), QStringLiteral("user_id = ? AND clinic_id = ? AND deleted = 0"),
                       QVariantList{session_.userId.value_or(QString()), session_.clinicId});
    if (co_await std::move(reading))
        co_return;
    // A member removed from the clinic keeps no rights here: a disabled member holds nothing.
    auto adopting =
        session_.adoptOwnMembership(CapabilityMap{}, false, false, std::nullopt, session_.role, MemberStatus::disabled);
    co_await std::move(adopting);
}

QCoro::Task<> OfflineClinicMemberRepository::applyRemote(QJsonObject row)
{
    auto self = shared_from_this();
    const auto &table = db::clinicMembersTable();
    const QString id = store::remoteRowId(table, row);
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    if (store::isDeletionMark(row)) {
        auto reading = db_->selectOne(table, kById, QVariantList{id});
        const auto local = co_await std::move(reading);
        auto removing = db_->deleteWhere(table, kById, QVariantList{id});
        co_await std::move(removing);
        if (local
            && isOwnActiveRow(local->boolean(QStringLiteral("deleted")), local->text(QStringLiteral("clinic_id")),
                              local->text(QStringLiteral("user_id")), session_)) {
            auto dropping = dropOwnMembership();
            co_await std::move(dropping);
        }
        co_return;
    }
    auto checking = localIsNewer(table, id, row);
    if (co_await std::move(checking))
        co_return;

    json::Object wire = store::orderedOf(row);
    wire.insert(QStringLiteral("capabilities"), mapping::capabilitiesText(row.value(QStringLiteral("capabilities"))));
    const db::Companion values = store::companionFromRemote(table, wire, formFor(session_));
    auto writing = db_->insertOrUpdate(values);
    co_await std::move(writing);

    const bool deleted = values.value(QStringLiteral("deleted")).toBool();
    const QString clinicId = values.value(QStringLiteral("clinic_id")).toString();
    const QString userId = values.value(QStringLiteral("user_id")).toString();
    if (isOwnActiveRow(deleted, clinicId, userId, session_)) {
        const QString role = values.value(QStringLiteral("role")).toString();
        const QString status = values.value(QStringLiteral("status")).toString();
        const QVariant link = values.value(QStringLiteral("provider_id"));
        auto adopting = session_.adoptOwnMembership(
            parseCapabilities(QJsonValue(values.value(QStringLiteral("capabilities")).toString())),
            values.value(QStringLiteral("is_owner")).toBool(), values.value(QStringLiteral("is_provider")).toBool(),
            link.isValid() && !link.isNull() ? std::optional<QString>(link.toString()) : std::nullopt,
            userRoleFromString(role), memberStatusFromString(status));
        co_await std::move(adopting);
        auto refreshing = refreshMyScope(false);
        co_await std::move(refreshing);
        co_return;
    }
    if (deleted && isOwnActiveRow(false, clinicId, userId, session_)) {
        auto dropping = dropOwnMembership();
        co_await std::move(dropping);
    }
    if (session_.isScoped() || scopeIncomplete_) {
        auto refreshing = refreshMyScope(false);
        co_await std::move(refreshing);
    }
}

QCoro::Task<> OfflineClinicMemberRepository::applyLink(QJsonObject row)
{
    auto self = shared_from_this();
    const auto &table = db::memberDoctorLinksTable();
    const QString id = store::remoteRowId(table, row);
    if (store::dropsOtherClinic(table, row, session_.clinicId))
        co_return;
    if (store::isDeletionMark(row)) {
        auto removing = db_->deleteWhere(table, kById, QVariantList{id});
        co_await std::move(removing);
    } else {
        auto checking = localIsNewer(table, id, row);
        if (co_await std::move(checking))
            co_return;
        auto writing = db_->insertOrUpdate(store::companionFromRemote(table, store::orderedOf(row), formFor(session_)));
        co_await std::move(writing);
    }
    auto refreshing = refreshMyScope(true);
    co_await std::move(refreshing);
}

// ---- doctor scope ----

QCoro::Task<DoctorScope> OfflineClinicMemberRepository::doctorScopeOf(QString memberId)
{
    auto readingLinks = db_->select(db::memberDoctorLinksTable(), QStringLiteral("member_id = ? AND deleted = 0"),
                                    QVariantList{memberId}, QStringLiteral("rowid"));
    const auto links = co_await std::move(readingLinks);
    DoctorScope scope;
    if (links.empty())
        co_return scope;
    QStringList doctors;
    for (const auto &link : links) {
        const QString doctor = link.text(QStringLiteral("doctor_member_id"));
        if (!doctors.contains(doctor))
            doctors << doctor;
    }
    QStringList marks;
    QVariantList args;
    for (const auto &doctor : doctors) {
        marks << QStringLiteral("?");
        args << doctor;
    }
    // Deleted and disabled doctors count: their provider stays the member's to work for.
    auto readingDoctors = db_->select(db::clinicMembersTable(), QStringLiteral("id IN (%1)").arg(marks.join(u',')),
                                      args, QStringLiteral("rowid"));
    const auto rows = co_await std::move(readingDoctors);
    QSet<QString> found;
    for (const auto &row : rows) {
        found.insert(row.text(QStringLiteral("id")));
        const QString provider = row.textOrNull(QStringLiteral("provider_id")).value_or(QString()).trimmed();
        if (!provider.isEmpty() && !scope.providerIds.contains(provider))
            scope.providerIds << provider;
    }
    scope.hasLinks = true;
    scope.complete = found.size() == doctors.size();
    co_return scope;
}

QCoro::Task<> OfflineClinicMemberRepository::refreshMyScope(bool force)
{
    auto self = shared_from_this();
    auto turn = scopeChain_.lock();
    auto guard = co_await std::move(turn);
    try {
        auto reading = readMyScope(force);
        co_await std::move(reading);
    } catch (...) {
        AppLogger::info(kClinicMembersTag,
                        QStringLiteral("doctor scope refresh skipped: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> OfflineClinicMemberRepository::readMyScope(bool force)
{
    const QString me = session_.userId.value_or(QString());
    if (me.isEmpty() || !session_.hasRealClinic())
        co_return;
    auto reading =
        db_->selectOne(db::clinicMembersTable(), QStringLiteral("user_id = ? AND clinic_id = ? AND deleted = 0"),
                       QVariantList{me, session_.clinicId});
    const auto own = co_await std::move(reading);
    if (!own)
        co_return;
    auto computing = doctorScopeOf(own->text(QStringLiteral("id")));
    const DoctorScope scope = co_await std::move(computing);
    scopeIncomplete_ = !scope.complete;
    // An unforced refresh never lifts a scope: the link rows may not have arrived yet.
    if (!scope.hasLinks && !force && session_.isScoped())
        co_return;
    // A partial view never narrows the member's access.
    if (!scope.complete
        && narrowsDoctorScope(session_.assignedDoctorIds, session_.isScoped(), scope.hasLinks, scope.providerIds))
        co_return;
    const QSet<QString> now(scope.providerIds.begin(), scope.providerIds.end());
    const QSet<QString> held(session_.assignedDoctorIds.begin(), session_.assignedDoctorIds.end());
    if (scope.hasLinks == session_.hasDoctorLinks && now == held)
        co_return;
    auto adopting = session_.adoptDoctorScope(scope.hasLinks, scope.providerIds);
    co_await std::move(adopting);
}

// ---- reads ----

QCoro::Task<QList<MemberDoctorLink>> OfflineClinicMemberRepository::getLinks()
{
    auto reading = db_->select(db::memberDoctorLinksTable(), kLive, QVariantList{}, QStringLiteral("rowid"));
    const auto rows = co_await std::move(reading);
    QList<MemberDoctorLink> out;
    for (const auto &row : rows)
        out << mapping::toLink(row);
    co_return out;
}

QCoro::Task<QList<ClinicMember>> OfflineClinicMemberRepository::withLinks(std::vector<db::TableRow> rows)
{
    auto reading = getLinks();
    const auto links = co_await std::move(reading);
    QHash<QString, QStringList> doctorsOf;
    for (const auto &link : links)
        doctorsOf[link.memberId] << link.doctorMemberId;
    QList<ClinicMember> out;
    for (const auto &row : rows) {
        ClinicMember m = mapping::toEntity(row);
        m.assignedDoctorMemberIds = doctorsOf.value(m.id);
        out << m;
    }
    co_return out;
}

QCoro::Task<QList<ClinicMember>> OfflineClinicMemberRepository::getMembers()
{
    auto reading = db_->select(db::clinicMembersTable(), kLive, QVariantList{}, kByRole);
    auto rows = co_await std::move(reading);
    auto mapping = withLinks(std::move(rows));
    co_return co_await std::move(mapping);
}

namespace {
// Maps emissions one after another in order; nothing reaches a cancelled listener.
struct OrderedMapping {
    db::AsyncMutex order;
    bool cancelled = false;
};

QCoro::Task<> mapInOrder(std::shared_ptr<OrderedMapping> state, std::weak_ptr<OfflineClinicMemberRepository> weak,
                         std::function<QCoro::Task<QList<ClinicMember>>(std::vector<db::TableRow>)> map,
                         std::vector<db::TableRow> rows, Stream<QList<ClinicMember>>::OnData onData,
                         Stream<QList<ClinicMember>>::OnError onError)
{
    auto turn = state->order.lock();
    auto guard = co_await std::move(turn);
    if (state->cancelled || weak.expired())
        co_return;
    try {
        auto mapping = map(std::move(rows));
        const auto members = co_await std::move(mapping);
        if (!state->cancelled)
            onData(members);
    } catch (...) {
        if (!state->cancelled)
            onError(std::current_exception());
    }
}
} // namespace

Stream<QList<ClinicMember>> OfflineClinicMemberRepository::watchMembers()
{
    auto rows = db_->watchRows(db::clinicMembersTable(), kLive, QVariantList{}, kByRole);
    std::weak_ptr<OfflineClinicMemberRepository> weak = weak_from_this();
    using Out = Stream<QList<ClinicMember>>;
    return Out([rows, weak](Out::OnData onData, Out::OnError onError) {
        auto state = std::make_shared<OrderedMapping>();
        std::function<QCoro::Task<QList<ClinicMember>>(std::vector<db::TableRow>)> map =
            [weak](std::vector<db::TableRow> batch) -> QCoro::Task<QList<ClinicMember>> {
            auto self = weak.lock();
            if (!self)
                co_return QList<ClinicMember>{};
            auto mapping = self->withLinks(std::move(batch));
            co_return co_await std::move(mapping);
        };
        auto inner = std::make_shared<Subscription>(rows.listen(
            [state, weak, map, onData, onError](const std::vector<db::TableRow> &batch) {
                fireAndForget(mapInOrder(state, weak, map, batch, onData, onError), kClinicMembersTag,
                              QStringLiteral("members mapping"));
            },
            onError));
        return Subscription([state, inner] {
            state->cancelled = true;
            inner->cancel();
        });
    });
}

Stream<QMap<QString, QDateTime>> OfflineClinicMemberRepository::watchLastSeenByUser()
{
    return db_->watchRows(db::devicesTable(), kLive, QVariantList{}, QString()).map([](const std::vector<db::TableRow> &rows) {
        QMap<QString, QDateTime> out;
        for (const auto &row : rows) {
            if (row.boolean(QStringLiteral("revoked")) || row.boolean(QStringLiteral("blocked")))
                continue;
            const auto seen = row.dateTimeOrNull(QStringLiteral("last_seen"));
            if (!seen)
                continue;
            const QString user = row.text(QStringLiteral("user_id"));
            if (!out.contains(user) || out.value(user) < *seen)
                out.insert(user, *seen);
        }
        return out;
    });
}

} // namespace orvik
