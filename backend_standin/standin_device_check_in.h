#pragma once

#include "standin_http.h"
#include "standin_rows.h"

namespace standin {

// The server function "device-check-in": a signed-in member of the clinic reports this installation
// ({clinic_id, device_id, hw_id, platform, app_version, region}); its `devices` row is created (waiting
// for approval unless the member may manage devices) or its last-seen facts refreshed, and the answer is
// the verdict read back from the row: {clinic_id, user_id, status, wait_reason, issued_at}.
// A new user's row on a machine the clinic already approved starts approved, on a removed one revoked.
Response deviceCheckIn(RowStore &rows, const Request &request, const Caller &caller);

// The key of the machine a row belongs to: its trimmed hw_id, else its device_id.
QString machineKeyOf(const QJsonObject &row);
// Every row of the clinic, not deleted, on that machine.
std::vector<QJsonObject> machineRows(RowStore &rows, const QString &clinicId, const QString &machineKey);

} // namespace standin
