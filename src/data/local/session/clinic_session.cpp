#include "data/local/session/clinic_session.h"

#include "core/di/service_locator.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "data/local/prefs/preference_write.h"

namespace orvik {

namespace {

const QString kClinicSessionTag = QStringLiteral("ClinicSession");

QString flagText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

bool isMissing(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// A column that must be a text when present; another type means the row is not what we expect.
std::optional<QString> textColumn(const QJsonObject &row, const QString &table, const QString &column)
{
    const QJsonValue v = row.value(column);
    if (isMissing(v))
        return std::nullopt;
    if (!v.isString())
        throw StateError(table + QLatin1Char('.') + column + QStringLiteral(" is not a text"));
    return v.toString();
}

std::optional<bool> flagColumn(const QJsonObject &row, const QString &table, const QString &column)
{
    const QJsonValue v = row.value(column);
    if (isMissing(v))
        return std::nullopt;
    if (!v.isBool())
        throw StateError(table + QLatin1Char('.') + column + QStringLiteral(" is not a flag"));
    return v.toBool();
}

QStringList distinctTrimmed(const QStringList &ids)
{
    QStringList out;
    for (const auto &raw : ids) {
        const QString id = raw.trimmed();
        if (!id.isEmpty() && !out.contains(id))
            out << id;
    }
    return out;
}

} // namespace

ClinicSession &ClinicSession::instance()
{
    return *shared();
}

std::shared_ptr<ClinicSession> ClinicSession::shared()
{
    static const std::shared_ptr<ClinicSession> session = std::make_shared<ClinicSession>();
    return session;
}

bool ClinicSession::hasRealClinic() const
{
    return !clinicId.isEmpty() && !clinicId.startsWith(QLatin1String("pending:"));
}

bool ClinicSession::isScoped() const
{
    return hasDoctorLinks || !assignedDoctorIds.isEmpty();
}

bool ClinicSession::isAdmin() const
{
    if (role == UserRole::owner || role == UserRole::manager)
        return true;
    return isOwner;
}

bool ClinicSession::scopeAllows(const std::optional<QString> &id) const
{
    return doctorScopeAllows(assignedDoctorIds, isScoped(), id);
}

std::optional<QString> ClinicSession::providerLink(const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    const QString trimmed = id->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> ClinicSession::providerLink(const QJsonValue &id)
{
    if (!id.isString())
        return std::nullopt;
    return providerLink(std::optional<QString>(id.toString()));
}

int ClinicSession::bumpRevision()
{
    const int before = revision_.value();
    revision_.set(before + 1);
    return before;
}

QCoro::Task<> ClinicSession::hydrate(std::shared_ptr<PreferencesStore> preferences)
{
    store_ = std::move(preferences);
    const PreferencesStore &p = *store_;
    if (const auto v = p.getString(kClinicId); v && !v->isEmpty())
        clinicId = *v;
    if (const auto v = p.getString(kUserId); v && !v->isEmpty())
        userId = *v;
    if (const auto v = p.getString(kRole))
        role = userRoleFromString(*v);
    if (const auto v = p.getString(kClinicName))
        clinicName = *v;
    if (const auto v = p.getString(kRegion))
        region = *v;
    if (const auto v = p.getBool(kIsOwner))
        isOwner = *v;
    if (const auto v = p.getBool(kIsProvider))
        isProvider = *v;
    if (const auto v = p.getBool(kMustChangePassword))
        mustChangePassword = *v;
    providerId = p.getString(kProviderId);
    if (const auto v = p.getString(kMemberStatus))
        memberStatus = memberStatusFromString(*v);
    if (const auto v = p.getStringList(kAssignedDoctorIds))
        assignedDoctorIds = distinctTrimmed(*v);
    if (const auto v = p.getBool(kHasDoctorLinks))
        hasDoctorLinks = *v;
    else
        hasDoctorLinks = !assignedDoctorIds.isEmpty();
    capabilities = parseCapabilities(p.raw(kCapabilities));
    if (p.containsKey(kRoleMatrix))
        roleMatrix = parseCapabilities(p.raw(kRoleMatrix));
    else
        roleMatrix.reset();
    co_return;
}

std::shared_ptr<ClinicSessionBackend> ClinicSession::resolveBackend() const
{
    if (backend_)
        return backend_;
    if (sl().isRegistered<ClinicSessionBackend>())
        return sl().get<ClinicSessionBackend>();
    return nullptr;
}

QCoro::Task<> ClinicSession::load()
{
    const auto backend = resolveBackend();
    if (!backend)
        co_return;
    const std::optional<QString> user = backend->currentUserId();
    if (!user || user->isEmpty())
        co_return;
    userId = *user;

    std::exception_ptr failure;
    try {
        const std::optional<QJsonObject> profile = co_await backend->profile(*user);
        if (profile) {
            const auto profileClinic = textColumn(*profile, QStringLiteral("profiles"), QStringLiteral("clinic_id"));
            const auto profileRole = textColumn(*profile, QStringLiteral("profiles"), QStringLiteral("role"));
            const auto mustChange =
                flagColumn(*profile, QStringLiteral("profiles"), QStringLiteral("must_change_password"));
            if (profileClinic && !profileClinic->isEmpty())
                clinicId = *profileClinic;
            if (profileRole)
                role = userRoleFromString(*profileRole);
            mustChangePassword = mustChange.value_or(false);
        } else {
            mustChangePassword = false;
        }

        if (hasRealClinic()) {
            try {
                const std::optional<QJsonObject> clinic = co_await backend->clinic(clinicId);
                if (clinic) {
                    if (const auto name = clinic->value(QStringLiteral("name")); name.isString())
                        clinicName = name.toString();
                    if (const auto reg = clinic->value(QStringLiteral("region")); reg.isString())
                        region = reg.toString();
                }
            } catch (...) {
                // the clinic's name and region are cosmetic; the membership still loads
            }
            co_await loadMembership(*user);
        }

        co_await persist();
        AppLogger::info(kClinicSessionTag,
                        QStringLiteral("clinic=") + clinicId + QStringLiteral(" role=") + userRoleName(role)
                            + QStringLiteral(" owner=") + flagText(isOwner) + QStringLiteral(" provider=")
                            + flagText(isProvider) + QStringLiteral(" status=") + memberStatusName(memberStatus)
                            + QStringLiteral(" scoped=") + QString::number(assignedDoctorIds.size())
                            + QStringLiteral(" hasRealClinic=") + flagText(hasRealClinic()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        AppLogger::info(kClinicSessionTag, QStringLiteral("Could not load session (offline?): ") + errorText(failure));
}

QCoro::Task<> ClinicSession::loadMembership(QString user)
{
    const auto backend = resolveBackend();
    try {
        const std::optional<QJsonObject> row = co_await backend->ownMembership(user, clinicId);
        if (!row) {
            // The read worked and there is no live row: the member was removed from this clinic.
            // Keeping the last rights would let a removed member go on working offline.
            isOwner = false;
            isProvider = false;
            providerId.reset();
            capabilities.clear();
            memberStatus = MemberStatus::disabled;
            AppLogger::info(kClinicSessionTag,
                            QStringLiteral("no live membership row for clinic=") + clinicId
                                + QStringLiteral(": rights cleared"));
            co_return;
        }
        const QString table = QStringLiteral("clinic_members");
        const auto rowRole = textColumn(*row, table, QStringLiteral("role"));
        const auto rowOwner = flagColumn(*row, table, QStringLiteral("is_owner"));
        const auto rowProvider = flagColumn(*row, table, QStringLiteral("is_provider"));
        const auto rowProviderId = textColumn(*row, table, QStringLiteral("provider_id"));
        const auto rowStatus = textColumn(*row, table, QStringLiteral("status"));
        const auto memberId = textColumn(*row, table, QStringLiteral("id"));

        if (rowRole)
            role = userRoleFromString(*rowRole);
        isOwner = rowOwner.value_or(false);
        isProvider = rowProvider.value_or(false);
        capabilities = parseCapabilities(row->value(QStringLiteral("capabilities")));
        providerId = providerLink(rowProviderId);
        memberStatus = rowStatus ? memberStatusFromString(*rowStatus) : MemberStatus::active;
        co_await loadDoctorScope(memberId);
    } catch (...) {
        // the membership stays as hydrated (or as far as it got)
    }
}

QCoro::Task<> ClinicSession::loadDoctorScope(std::optional<QString> memberId)
{
    if (!memberId)
        co_return;
    const auto backend = resolveBackend();
    const QList<QJsonObject> links = co_await backend->doctorLinks(*memberId);
    QStringList doctorMemberIds;
    for (const auto &link : links)
        if (const auto v = link.value(QStringLiteral("doctor_member_id")); v.isString())
            doctorMemberIds << v.toString();
    if (doctorMemberIds.isEmpty()) {
        hasDoctorLinks = false;
        assignedDoctorIds = {};
        co_return;
    }
    const QList<QJsonObject> doctors = co_await backend->memberProviders(doctorMemberIds);
    QStringList ids;
    for (const auto &doctor : doctors)
        if (const auto id = providerLink(doctor.value(QStringLiteral("provider_id"))); id && !ids.contains(*id))
            ids << *id;
    hasDoctorLinks = true;
    assignedDoctorIds = ids;
}

QCoro::Task<> ClinicSession::persist()
{
    if (!store_)
        co_return;
    PreferencesStore &p = *store_;
    requireSaved(p.setString(kClinicId, clinicId), kClinicId);
    if (userId && !userId->isEmpty())
        requireSaved(p.setString(kUserId, *userId), kUserId);
    else
        requireSaved(p.remove(kUserId), kUserId);
    requireSaved(p.setString(kRole, userRoleName(role)), kRole);
    requireSaved(p.setString(kClinicName, clinicName), kClinicName);
    requireSaved(p.setString(kRegion, region), kRegion);
    requireSaved(p.setBool(kIsOwner, isOwner), kIsOwner);
    requireSaved(p.setBool(kIsProvider, isProvider), kIsProvider);
    if (providerId)
        requireSaved(p.setString(kProviderId, *providerId), kProviderId);
    else
        requireSaved(p.remove(kProviderId), kProviderId);
    requireSaved(p.setString(kMemberStatus, memberStatusName(memberStatus)), kMemberStatus);
    requireSaved(p.setStringList(kAssignedDoctorIds, assignedDoctorIds), kAssignedDoctorIds);
    requireSaved(p.setBool(kHasDoctorLinks, hasDoctorLinks), kHasDoctorLinks);
    requireSaved(p.setBool(kMustChangePassword, mustChangePassword), kMustChangePassword);
    requireSaved(p.setString(kCapabilities, capabilitiesJson(capabilities)), kCapabilities);
    if (roleMatrix)
        requireSaved(p.setString(kRoleMatrix, capabilitiesJson(*roleMatrix)), kRoleMatrix);
    else
        requireSaved(p.remove(kRoleMatrix), kRoleMatrix);
    bumpRevision();
}

QCoro::Task<> ClinicSession::persistAndNotify()
{
    if (store_)
        co_await persist();
    else
        bumpRevision();
}

QCoro::Task<> ClinicSession::clear()
{
    clinicId.clear();
    clinicName.clear();
    userId.reset();
    role = UserRole::receptionist;
    region = QStringLiteral("global");
    isOwner = false;
    isProvider = false;
    providerId.reset();
    memberStatus = MemberStatus::active;
    assignedDoctorIds = {};
    hasDoctorLinks = false;
    capabilities = {};
    roleMatrix.reset();
    mustChangePassword = false;
    bumpRevision();
    if (!store_)
        co_return;
    for (const QString &key :
         {kClinicId, kRole, kClinicName, kRegion, kIsOwner, kIsProvider, kProviderId, kMemberStatus, kAssignedDoctorIds,
          kHasDoctorLinks, kMustChangePassword, kCapabilities, kRoleMatrix, kUserId})
        requireSaved(store_->remove(key), key);
}

QCoro::Task<bool> ClinicSession::adoptOwnMembership(CapabilityMap caps, bool owner, bool provider,
                                                    std::optional<QString> link, UserRole newRole, MemberStatus status)
{
    link = providerLink(link);
    const bool changed = newRole != role || owner != isOwner || provider != isProvider || status != memberStatus
        || link != providerId || !capabilitiesEqual(caps, capabilities);
    if (!changed)
        co_return false;
    AppLogger::info(kClinicSessionTag,
                    QStringLiteral("own membership row synced: role=") + userRoleName(newRole)
                        + QStringLiteral(" owner=") + flagText(owner) + QStringLiteral(" provider=")
                        + flagText(provider) + QStringLiteral(" status=") + memberStatusName(status));
    role = newRole;
    isOwner = owner;
    isProvider = provider;
    providerId = link;
    memberStatus = status;
    capabilities = caps;
    co_await persistAndNotify();
    co_return true;
}

QCoro::Task<> ClinicSession::adoptDoctorScope(bool hasLinks, QStringList doctorIds)
{
    const QStringList ids = distinctTrimmed(doctorIds);
    if (hasLinks == hasDoctorLinks && ids == assignedDoctorIds)
        co_return;
    hasDoctorLinks = hasLinks;
    assignedDoctorIds = ids;
    co_await persistAndNotify();
}

QCoro::Task<> ClinicSession::setRoleMatrix(std::optional<CapabilityMap> matrix)
{
    if (!matrix && !roleMatrix)
        co_return;
    if (matrix && roleMatrix && capabilitiesEqual(*matrix, *roleMatrix))
        co_return;
    roleMatrix = matrix;
    if (store_) {
        if (roleMatrix)
            requireSaved(store_->setString(kRoleMatrix, capabilitiesJson(*roleMatrix)), kRoleMatrix);
        else
            requireSaved(store_->remove(kRoleMatrix), kRoleMatrix);
    }
    bumpRevision();
}

QCoro::Task<> ClinicSession::persistMustChange()
{
    if (store_)
        requireSaved(store_->setBool(kMustChangePassword, mustChangePassword), kMustChangePassword);
    co_return;
}

} // namespace orvik
