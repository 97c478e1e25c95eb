#include "data/local/session/remote_session_backend.h"

#include "data/datasources/remote/supabase_client.h"

#include <QJsonArray>

namespace orvik {

namespace {
QList<QJsonObject> objectsOf(const QJsonArray &rows)
{
    QList<QJsonObject> out;
    for (const auto &row : rows)
        if (row.isObject())
            out << row.toObject();
    return out;
}
} // namespace

SupabaseClient &RemoteSessionBackend::client() const
{
    return client_ ? *client_ : SupabaseClient::instance();
}

std::optional<QString> RemoteSessionBackend::currentUserId() const
{
    if (!client_ && !SupabaseClient::isInitialized())
        return std::nullopt;
    const auto session = client().auth().currentSession();
    if (!session || session->user.id.isEmpty())
        return std::nullopt;
    return session->user.id;
}

QCoro::Task<std::optional<QJsonObject>> RemoteSessionBackend::profile(QString userId)
{
    auto query = client().from(QStringLiteral("profiles"));
    query.select().eq(QStringLiteral("id"), userId);
    auto reading = query.maybeSingle();
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QJsonObject>> RemoteSessionBackend::clinic(QString clinicId)
{
    auto query = client().from(QStringLiteral("clinics"));
    query.select(QStringLiteral("name, region")).eq(QStringLiteral("id"), clinicId);
    auto reading = query.maybeSingle();
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QJsonObject>> RemoteSessionBackend::ownMembership(QString userId, QString clinicId)
{
    auto query = client().from(QStringLiteral("clinic_members"));
    query.select(QStringLiteral("id, role, is_owner, is_provider, provider_id, status, capabilities"))
        .eq(QStringLiteral("user_id"), userId)
        .eq(QStringLiteral("clinic_id"), clinicId)
        .eq(QStringLiteral("deleted"), false);
    auto reading = query.maybeSingle();
    co_return co_await std::move(reading);
}

QCoro::Task<QList<QJsonObject>> RemoteSessionBackend::doctorLinks(QString memberId)
{
    auto query = client().from(QStringLiteral("member_doctor_links"));
    query.select(QStringLiteral("doctor_member_id"))
        .eq(QStringLiteral("member_id"), memberId)
        .eq(QStringLiteral("deleted"), false);
    auto reading = query.get();
    const QJsonArray rows = co_await std::move(reading);
    co_return objectsOf(rows);
}

QCoro::Task<QList<QJsonObject>> RemoteSessionBackend::memberProviders(QStringList memberIds)
{
    if (memberIds.isEmpty())
        co_return QList<QJsonObject>{};
    auto query = client().from(QStringLiteral("clinic_members"));
    query.select(QStringLiteral("provider_id")).in(QStringLiteral("id"), memberIds);
    auto reading = query.get();
    const QJsonArray rows = co_await std::move(reading);
    co_return objectsOf(rows);
}

} // namespace orvik
