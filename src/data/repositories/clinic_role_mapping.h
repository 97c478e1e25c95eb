#pragma once

#include "data/local/table/table_row.h"
#include "domain/entities/clinic_role.h"

#include <QJsonValue>

namespace orvik::clinic_role_mapping {

ClinicRole toEntity(const db::TableRow &row);
// The backend's "permissions" as stored: a non-empty text unchanged, an object's boolean entries,
// anything else "{}".
QString permissionsText(const QJsonValue &permissions);
// "<clinic>:<role>".
QString roleRowId(const QString &clinicId, const QString &role);

} // namespace orvik::clinic_role_mapping
