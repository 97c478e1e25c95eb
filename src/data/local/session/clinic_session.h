#pragma once

#include "core/async/stream.h"
#include "core/prefs/preferences_store.h"
#include "data/local/session/capabilities.h"
#include "data/local/session/clinic_session_backend.h"
#include "domain/entities/member_status.h"
#include "domain/entities/user_role.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

// The signed-in member of one clinic as this device knows it. One process-wide object, kept in the
// preferences store so the application can start and route offline with the last known membership.
// UI thread only; readers may see a partly loaded session while load() waits on the backend.
class ClinicSession {
public:
    static inline const QString kClinicId = QStringLiteral("session_clinic_id");
    static inline const QString kUserId = QStringLiteral("session_user_id");
    static inline const QString kRole = QStringLiteral("session_role");
    static inline const QString kClinicName = QStringLiteral("session_clinic_name");
    static inline const QString kRegion = QStringLiteral("session_region");
    static inline const QString kIsOwner = QStringLiteral("session_is_owner");
    static inline const QString kIsProvider = QStringLiteral("session_is_provider");
    static inline const QString kProviderId = QStringLiteral("session_provider_id");
    static inline const QString kMemberStatus = QStringLiteral("session_member_status");
    static inline const QString kAssignedDoctorIds = QStringLiteral("session_assigned_doctor_ids");
    static inline const QString kHasDoctorLinks = QStringLiteral("session_has_doctor_links");
    static inline const QString kMustChangePassword = QStringLiteral("session_must_change_password");
    static inline const QString kCapabilities = QStringLiteral("session_capabilities");
    static inline const QString kRoleMatrix = QStringLiteral("session_role_matrix");

    // The process-wide session; shared() is the same object for the service registry.
    static ClinicSession &instance();
    static std::shared_ptr<ClinicSession> shared();

    ClinicSession() = default;
    explicit ClinicSession(std::shared_ptr<ClinicSessionBackend> backend) : backend_(std::move(backend)) { }
    ClinicSession(const ClinicSession &) = delete;
    ClinicSession &operator=(const ClinicSession &) = delete;

    // Where load() reads from; without one it asks the service registry for a ClinicSessionBackend.
    void setBackend(std::shared_ptr<ClinicSessionBackend> backend) { backend_ = std::move(backend); }

    // Fields: written only by the operations below.
    QString clinicId; // empty: no clinic
    std::optional<QString> userId;
    UserRole role = UserRole::receptionist;
    QString clinicName;
    QString region = QStringLiteral("global");
    bool isOwner = false;
    bool isProvider = false;
    std::optional<QString> providerId;
    MemberStatus memberStatus = MemberStatus::active;
    bool mustChangePassword = false;
    QStringList assignedDoctorIds; // distinct, trimmed, non-empty, first-seen order
    bool hasDoctorLinks = false;
    CapabilityMap capabilities;
    std::optional<CapabilityMap> roleMatrix;

    // Rises by 1 on every notified change; listeners run synchronously after the fields were set.
    const Observable<int> &revision() const { return revision_; }

    // Binds the store and fills the fields from it; no revision change.
    QCoro::Task<> hydrate(std::shared_ptr<PreferencesStore> preferences);
    // Refreshes from the backend for the signed-in user and persists. Never fails; problems are logged.
    QCoro::Task<> load();
    // Back to signed out; the stored keys are removed and the store stays bound.
    QCoro::Task<> clear();
    // The user's own membership row as the clinic administration store pulled it; true when anything changed.
    QCoro::Task<bool> adoptOwnMembership(CapabilityMap capabilities, bool isOwner, bool isProvider,
                                         std::optional<QString> providerId, UserRole role, MemberStatus status);
    QCoro::Task<> adoptDoctorScope(bool hasLinks, QStringList doctorIds);
    QCoro::Task<> setRoleMatrix(std::optional<CapabilityMap> matrix);
    QCoro::Task<> persistMustChange();
    // Adds 1 to the revision; returns the value before.
    int bumpRevision();

    bool hasRealClinic() const;
    bool isScoped() const;
    bool isAdmin() const;
    bool scopeAllows(const std::optional<QString> &providerId) const;

    // A provider link trimmed; blank or absent is none.
    static std::optional<QString> providerLink(const std::optional<QString> &id);
    static std::optional<QString> providerLink(const QJsonValue &id);

private:
    std::shared_ptr<ClinicSessionBackend> resolveBackend() const;
    QCoro::Task<> loadMembership(QString userId);
    QCoro::Task<> loadDoctorScope(std::optional<QString> memberId);
    QCoro::Task<> persist();
    QCoro::Task<> persistAndNotify();

    std::shared_ptr<ClinicSessionBackend> backend_;
    std::shared_ptr<PreferencesStore> store_;
    Observable<int> revision_{0};
};

} // namespace orvik
