#pragma once

#include "data/local/table/table_row.h"
#include "domain/entities/clinic_member.h"
#include "domain/entities/member_doctor_link.h"
#include "domain/entities/pending_invitation.h"

#include <QJsonValue>

namespace orvik::clinic_member_mapping {

// assignedDoctorMemberIds is left empty; the store fills it from the links.
ClinicMember toEntity(const db::TableRow &row);
MemberDoctorLink toLink(const db::TableRow &row);
// The backend's capabilities as stored: null "{}", a text unchanged, anything else its JSON text.
QString capabilitiesText(const QJsonValue &value);
// One entry of the pending-invitation answer; an entry of the wrong shape is an InvalidDataException.
PendingInvitation invitationOf(const QJsonValue &entry);

} // namespace orvik::clinic_member_mapping
