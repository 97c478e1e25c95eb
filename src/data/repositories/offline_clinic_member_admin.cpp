// The administration operations of OfflineClinicMemberRepository: one team server function each,
// then a sync that brings the changed rows back through the pull.
#include "core/logging/app_logger.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/local/session/capabilities.h"
#include "data/local/tables/clinic_members_table.h"
#include "data/repositories/clinic_member_mapping.h"
#include "data/repositories/offline_clinic_member_repository.h"

#include <QJsonArray>

namespace orvik {

namespace {
const QString kClinicMembersTag = QStringLiteral("ClinicMembers");
const QString kManage = QStringLiteral("manage-member");

json::Value textOrNull(const std::optional<QString> &text)
{
    return text ? json::Value(*text) : json::Value(nullptr);
}

json::Object action(const QString &name, const QString &memberId)
{
    json::Object body;
    body.insert(QStringLiteral("action"), name);
    body.insert(QStringLiteral("member_id"), memberId);
    return body;
}

// A "code" or "temp_password": text or null, anything else is an answer of the wrong shape.
std::optional<QString> answerText(const QJsonObject &answer, const QString &key)
{
    const QJsonValue v = answer.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        throw StateError(key + QStringLiteral(" in the answer is not text"));
    return v.toString();
}
} // namespace

QCoro::Task<QJsonObject> OfflineClinicMemberRepository::invoke(QString function, json::Object body, bool kick)
{
    auto self = shared_from_this();
    auto calling = callTeamFunction(options_.call, std::move(function), std::move(body), *options_.clock);
    QJsonObject answer = co_await std::move(calling);
    if (kick)
        kickTeamSync(options_.syncNow, kClinicMembersTag, QStringLiteral("sync after a team change deferred: "),
                     QStringLiteral("sync after a team change skipped: "));
    co_return answer;
}

QCoro::Task<QList<PendingInvitation>> OfflineClinicMemberRepository::listPendingInvitations()
{
    json::Object body;
    body.insert(QStringLiteral("action"), QStringLiteral("list_pending"));
    auto calling = invoke(kManage, std::move(body), false);
    const QJsonObject answer = co_await std::move(calling);
    QList<PendingInvitation> out;
    const QJsonValue entries = answer.value(QStringLiteral("invitations"));
    if (!entries.isArray())
        co_return out;
    for (const auto &entry : entries.toArray())
        out << clinic_member_mapping::invitationOf(entry);
    co_return out;
}

QCoro::Task<QString> OfflineClinicMemberRepository::createInvitation(UserRole role, std::optional<QString> displayName,
                                                                     std::optional<QString> contactPhone,
                                                                     bool isProvider, std::optional<QString> providerId,
                                                                     std::optional<QString> doctorMemberId)
{
    json::Object body;
    body.insert(QStringLiteral("role"), userRoleName(role));
    body.insert(QStringLiteral("is_provider"), isProvider);
    body.insert(QStringLiteral("provider_id"), textOrNull(providerId));
    body.insert(QStringLiteral("doctor_member_id"), textOrNull(doctorMemberId));
    body.insert(QStringLiteral("display_name"), textOrNull(displayName));
    body.insert(QStringLiteral("contact_phone"), textOrNull(contactPhone));
    auto calling = invoke(QStringLiteral("create-invitation"), std::move(body));
    const QJsonObject answer = co_await std::move(calling);
    co_return answerText(answer, QStringLiteral("code")).value_or(QString());
}

QCoro::Task<> OfflineClinicMemberRepository::setCapability(QString memberId, QString capability, std::optional<bool> value)
{
    const auto &table = db::clinicMembersTable();
    auto reading = db_->selectOne(table, QStringLiteral("id = ?"), QVariantList{memberId});
    const auto before = co_await std::move(reading);

    json::Object body = action(QStringLiteral("set_capability"), memberId);
    body.insert(QStringLiteral("capability"), capability);
    body.insert(QStringLiteral("value"), value ? json::Value(*value) : json::Value(nullptr));
    auto calling = invoke(kManage, std::move(body));
    const QJsonObject answer = co_await std::move(calling);

    const QJsonValue returned = answer.value(QStringLiteral("capabilities"));
    if (!before || !(returned.isObject() || returned.isString()))
        co_return;
    // Guarded by the row as read before the call: a copy the pull already replaced keeps the newer
    // values. updated_at stays, so the next pulled copy replaces this one.
    db::Companion change(table);
    change.set(QStringLiteral("capabilities"), capabilitiesJson(parseCapabilities(returned)));
    const QVariantList args{memberId, before->value(QStringLiteral("updated_at")),
                            before->text(QStringLiteral("capabilities"))};
    auto updating = db_->update(change, QStringLiteral("id = ? AND updated_at = ? AND capabilities = ?"), args);
    if (co_await std::move(updating) == 0)
        AppLogger::info(kClinicMembersTag,
                        QStringLiteral("override answer for ") + memberId
                            + QStringLiteral(" skipped: a newer copy landed first"));
}

QCoro::Task<> OfflineClinicMemberRepository::disableMember(QString memberId)
{
    auto calling = invoke(kManage, action(QStringLiteral("disable"), memberId));
    co_await std::move(calling);
}

QCoro::Task<> OfflineClinicMemberRepository::activateMember(QString memberId)
{
    auto calling = invoke(kManage, action(QStringLiteral("activate"), memberId));
    co_await std::move(calling);
}

QCoro::Task<> OfflineClinicMemberRepository::transferOwnership(QString memberId, QString password)
{
    if (!options_.mayTransferOwnership())
        throw MemberAdminException(QStringLiteral("owner_only"));
    json::Object body = action(QStringLiteral("transfer_ownership"), memberId);
    body.insert(QStringLiteral("password"), password);
    auto calling = invoke(kManage, std::move(body));
    co_await std::move(calling);
}

QCoro::Task<QString> OfflineClinicMemberRepository::resetMemberPassword(QString memberId)
{
    json::Object body;
    body.insert(QStringLiteral("member_id"), memberId);
    auto calling = invoke(QStringLiteral("admin-reset-member-password"), std::move(body), false);
    const QJsonObject answer = co_await std::move(calling);
    const QString password = answerText(answer, QStringLiteral("temp_password")).value_or(QString()).trimmed();
    if (password.isEmpty())
        throw MemberAdminException(QStringLiteral("error"), QStringLiteral("no temporary password in the answer"));
    co_return password;
}

QCoro::Task<> OfflineClinicMemberRepository::setAssistantLinks(QString memberId, QStringList doctorMemberIds)
{
    json::Array doctors;
    for (const auto &id : doctorMemberIds)
        doctors.append(json::Value(id));
    json::Object body = action(QStringLiteral("set_links"), memberId);
    body.insert(QStringLiteral("doctor_member_ids"), json::Value(std::move(doctors)));
    auto calling = invoke(kManage, std::move(body));
    co_await std::move(calling);
}

QCoro::Task<> OfflineClinicMemberRepository::linkProvider(QString memberId, std::optional<QString> providerId)
{
    const QString trimmed = providerId.value_or(QString()).trimmed();
    json::Object body = action(QStringLiteral("link_provider"), memberId);
    body.insert(QStringLiteral("provider_id"), trimmed.isEmpty() ? json::Value(nullptr) : json::Value(trimmed));
    auto calling = invoke(kManage, std::move(body));
    co_await std::move(calling);
}

QCoro::Task<> OfflineClinicMemberRepository::setRole(QString memberId, UserRole role)
{
    json::Object body = action(QStringLiteral("set_role"), memberId);
    body.insert(QStringLiteral("role"), userRoleName(role));
    auto calling = invoke(kManage, std::move(body));
    co_await std::move(calling);
}

QCoro::Task<> OfflineClinicMemberRepository::setProvider(QString memberId, bool isProvider)
{
    json::Object body = action(QStringLiteral("set_provider"), memberId);
    body.insert(QStringLiteral("is_provider"), isProvider);
    auto calling = invoke(kManage, std::move(body));
    co_await std::move(calling);
}

QCoro::Task<> OfflineClinicMemberRepository::revokeInvitation(QString invitationId)
{
    json::Object body;
    body.insert(QStringLiteral("action"), QStringLiteral("revoke_invitation"));
    body.insert(QStringLiteral("invitation_id"), invitationId);
    auto calling = invoke(kManage, std::move(body));
    co_await std::move(calling);
}

} // namespace orvik
