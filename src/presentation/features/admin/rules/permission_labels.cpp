#include "presentation/features/admin/rules/permission_labels.h"

#include "l10n/areas/team_texts.h"

namespace orvik {

PermissionChoice permissionChoiceOf(std::optional<bool> override)
{
    if (!override)
        return PermissionChoice::inherit;
    return *override ? PermissionChoice::allow : PermissionChoice::block;
}

std::optional<bool> permissionOverrideOf(PermissionChoice choice)
{
    switch (choice) {
    case PermissionChoice::allow: return true;
    case PermissionChoice::block: return false;
    case PermissionChoice::inherit: break;
    }
    return std::nullopt;
}

QString capabilityLabel(const TeamTexts &t, Capability capability)
{
    switch (capability) {
    case Capability::userManagement: return t.capUserManagement();
    case Capability::transferOwnership: return t.capTransferOwnership();
    case Capability::accountDelete: return t.capAccountDelete();
    case Capability::deviceManage: return t.capDeviceManage();
    case Capability::clinicSettingsWrite: return t.capClinicSettingsWrite();
    case Capability::auditRead: return t.capAuditRead();
    case Capability::reportsAll: return t.capReportsAll();
    case Capability::reportsOwn: return t.capReportsOwn();
    case Capability::clinicAccess: return t.capClinicAccess();
    case Capability::patientRecordsWrite: return t.capPatientRecordsWrite();
    case Capability::clinicalChartRead: return t.capClinicalChartRead();
    case Capability::clinicalChartWrite: return t.capClinicalChartWrite();
    case Capability::rxSign: return t.capRxSign();
    case Capability::imagingRead: return t.capImagingRead();
    case Capability::imagingWrite: return t.capImagingWrite();
    case Capability::imagingDelete: return t.capImagingDelete();
    case Capability::schedulingWrite: return t.capSchedulingWrite();
    case Capability::labWork: break;
    }
    return t.capLabWork();
}

QString capabilityDescription(const TeamTexts &t, Capability capability)
{
    switch (capability) {
    case Capability::userManagement: return t.capUserManagementInfo();
    case Capability::transferOwnership: return t.capTransferOwnershipInfo();
    case Capability::accountDelete: return t.capAccountDeleteInfo();
    case Capability::deviceManage: return t.capDeviceManageInfo();
    case Capability::clinicSettingsWrite: return t.capClinicSettingsWriteInfo();
    case Capability::auditRead: return t.capAuditReadInfo();
    case Capability::reportsAll: return t.capReportsAllInfo();
    case Capability::reportsOwn: return t.capReportsOwnInfo();
    case Capability::clinicAccess: return t.capClinicAccessInfo();
    case Capability::patientRecordsWrite: return t.capPatientRecordsWriteInfo();
    case Capability::clinicalChartRead: return t.capClinicalChartReadInfo();
    case Capability::clinicalChartWrite: return t.capClinicalChartWriteInfo();
    case Capability::rxSign: return t.capRxSignInfo();
    case Capability::imagingRead: return t.capImagingReadInfo();
    case Capability::imagingWrite: return t.capImagingWriteInfo();
    case Capability::imagingDelete: return t.capImagingDeleteInfo();
    case Capability::schedulingWrite: return t.capSchedulingWriteInfo();
    case Capability::labWork: break;
    }
    return t.capLabWorkInfo();
}

QString permissionGroupLabel(const TeamTexts &t, PermissionGroup group)
{
    switch (group) {
    case PermissionGroup::money: return t.permGroupMoney();
    case PermissionGroup::people: return t.permGroupPeople();
    case PermissionGroup::patients: return t.permGroupPatients();
    case PermissionGroup::clinical: return t.permGroupClinical();
    case PermissionGroup::imaging: return t.permGroupImaging();
    case PermissionGroup::scheduling: return t.permGroupScheduling();
    case PermissionGroup::reports: return t.permGroupReports();
    case PermissionGroup::lab: break;
    }
    return t.permGroupLab();
}

QString permissionAllowedLabel(const TeamTexts &t, bool allowed)
{
    return allowed ? t.permAllowed() : t.permNotAllowed();
}

std::optional<QString> permissionLockReason(const TeamTexts &t, std::optional<PermissionLock> lock)
{
    if (!lock)
        return std::nullopt;
    switch (*lock) {
    case PermissionLock::ownership: return t.permLockOwnership();
    case PermissionLock::labSeat: return t.permLockLabSeat();
    case PermissionLock::ownerFlag: return t.permLockOwnerFlag();
    case PermissionLock::inactive: break;
    }
    return t.permLockInactive();
}

QString permissionChoiceLabel(const TeamTexts &t, PermissionChoice choice)
{
    switch (choice) {
    case PermissionChoice::allow: return t.permChoiceAllow();
    case PermissionChoice::block: return t.permChoiceBlock();
    case PermissionChoice::inherit: break;
    }
    return t.permChoiceDefault();
}

} // namespace orvik
