#include "domain/access/capability.h"

#include <QHash>

namespace orvik {

const QList<Capability> &allCapabilities()
{
    static const QList<Capability> all{
        Capability::userManagement,
        Capability::transferOwnership,
        Capability::accountDelete,
        Capability::deviceManage,
        Capability::clinicSettingsWrite,
        Capability::auditRead,
        Capability::reportsAll,
        Capability::reportsOwn,
        Capability::clinicAccess,
        Capability::patientRecordsWrite,
        Capability::clinicalChartRead,
        Capability::clinicalChartWrite,
        Capability::rxSign,
        Capability::imagingRead,
        Capability::imagingWrite,
        Capability::imagingDelete,
        Capability::schedulingWrite,
        Capability::labWork,
    };
    return all;
}

QString capabilityName(Capability capability)
{
    switch (capability) {
    case Capability::userManagement: return QStringLiteral("userManagement");
    case Capability::transferOwnership: return QStringLiteral("transferOwnership");
    case Capability::accountDelete: return QStringLiteral("accountDelete");
    case Capability::deviceManage: return QStringLiteral("deviceManage");
    case Capability::clinicSettingsWrite: return QStringLiteral("clinicSettingsWrite");
    case Capability::auditRead: return QStringLiteral("auditRead");
    case Capability::reportsAll: return QStringLiteral("reportsAll");
    case Capability::reportsOwn: return QStringLiteral("reportsOwn");
    case Capability::clinicAccess: return QStringLiteral("clinicAccess");
    case Capability::patientRecordsWrite: return QStringLiteral("patientRecordsWrite");
    case Capability::clinicalChartRead: return QStringLiteral("clinicalChartRead");
    case Capability::clinicalChartWrite: return QStringLiteral("clinicalChartWrite");
    case Capability::rxSign: return QStringLiteral("rxSign");
    case Capability::imagingRead: return QStringLiteral("imagingRead");
    case Capability::imagingWrite: return QStringLiteral("imagingWrite");
    case Capability::imagingDelete: return QStringLiteral("imagingDelete");
    case Capability::schedulingWrite: return QStringLiteral("schedulingWrite");
    case Capability::labWork: return QStringLiteral("labWork");
    }
    return {};
}

std::optional<Capability> capabilityFromName(const QString &name)
{
    static const QHash<QString, Capability> byName = [] {
        QHash<QString, Capability> map;
        for (Capability c : allCapabilities())
            map.insert(capabilityName(c), c);
        return map;
    }();
    const auto it = byName.constFind(name);
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

const QList<PermissionSpec> &PermissionCatalog::all()
{
    using C = Capability;
    using G = PermissionGroup;
    static const QList<PermissionSpec> specs{
        {C::transferOwnership, G::money, true, false, false},
        {C::accountDelete, G::money, true, false, false},
        {C::deviceManage, G::money, true, false, false},
        {C::userManagement, G::people, false, false, false},
        {C::clinicSettingsWrite, G::people, false, false, false},
        {C::auditRead, G::reports, false, false, false},
        {C::reportsAll, G::reports, false, false, false},
        {C::reportsOwn, G::reports, false, false, false},
        {C::patientRecordsWrite, G::patients, false, false, false},
        {C::clinicalChartRead, G::clinical, false, false, false},
        {C::clinicalChartWrite, G::clinical, false, false, true},
        {C::rxSign, G::clinical, false, true, false},
        {C::imagingRead, G::imaging, false, false, false},
        {C::imagingWrite, G::imaging, false, false, true},
        {C::imagingDelete, G::imaging, false, false, false},
        {C::schedulingWrite, G::scheduling, false, false, false},
        {C::labWork, G::lab, false, false, false},
        {C::clinicAccess, G::patients, false, false, false},
    };
    return specs;
}

const PermissionSpec &PermissionCatalog::of(Capability capability)
{
    for (const PermissionSpec &spec : all())
        if (spec.capability == capability)
            return spec;
    // every capability is in the table above; reaching here is a programming error
    Q_UNREACHABLE();
    return all().front();
}

QMap<PermissionGroup, QList<Capability>> PermissionCatalog::byGroup()
{
    QMap<PermissionGroup, QList<Capability>> groups;
    for (const PermissionSpec &spec : all())
        groups[spec.group].append(spec.capability);
    return groups;
}

QList<std::pair<PermissionGroup, QList<Capability>>> permissionGroupsInOrder()
{
    // QMap iterates its enum keys in declaration order, which is the display order
    QList<std::pair<PermissionGroup, QList<Capability>>> out;
    const auto groups = PermissionCatalog::byGroup();
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (!it.value().isEmpty())
            out.append({it.key(), it.value()});
    return out;
}

QList<Capability> capabilitiesInDisplayOrder()
{
    QList<Capability> out;
    for (const auto &[group, caps] : permissionGroupsInOrder())
        out += caps;
    return out;
}

bool roleDefaultHas(UserRole role, Capability capability)
{
    using C = Capability;
    switch (role) {
    case UserRole::owner:
    case UserRole::manager:
        switch (capability) {
        case C::userManagement:
        case C::clinicSettingsWrite:
        case C::auditRead:
        case C::reportsAll:
        case C::reportsOwn:
        case C::clinicAccess:
        case C::patientRecordsWrite:
        case C::clinicalChartRead:
        case C::imagingRead:
        case C::schedulingWrite:
        case C::labWork: return true;
        default: return false;
        }
    case UserRole::dentist:
        switch (capability) {
        case C::reportsOwn:
        case C::clinicAccess:
        case C::patientRecordsWrite:
        case C::clinicalChartRead:
        case C::clinicalChartWrite:
        case C::rxSign:
        case C::imagingRead:
        case C::imagingWrite:
        case C::imagingDelete:
        case C::schedulingWrite:
        case C::labWork: return true;
        default: return false;
        }
    case UserRole::assistant:
        switch (capability) {
        case C::clinicAccess:
        case C::patientRecordsWrite:
        case C::clinicalChartRead:
        case C::clinicalChartWrite:
        case C::imagingRead:
        case C::imagingWrite:
        case C::schedulingWrite:
        case C::labWork: return true;
        default: return false;
        }
    case UserRole::receptionist:
        switch (capability) {
        case C::clinicAccess:
        case C::patientRecordsWrite:
        case C::imagingRead:
        case C::schedulingWrite:
        case C::labWork: return true;
        default: return false;
        }
    case UserRole::lab: return capability == C::labWork;
    }
    return false;
}

const QList<Capability> &ownerImpliedCapabilities()
{
    static const QList<Capability> implied{
        Capability::transferOwnership, Capability::accountDelete,       Capability::deviceManage,
        Capability::userManagement,    Capability::clinicSettingsWrite, Capability::auditRead,
        Capability::reportsAll,        Capability::reportsOwn,          Capability::clinicAccess,
    };
    return implied;
}

bool isOwnerImplied(Capability capability)
{
    return ownerImpliedCapabilities().contains(capability);
}

bool isScopedRole(UserRole role)
{
    return role == UserRole::assistant;
}

} // namespace orvik
