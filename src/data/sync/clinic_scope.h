#pragma once

#include <QJsonObject>
#include <QString>

namespace orvik {

// The local database holds one clinic's rows: the pull asks only for the session's clinic and every
// handler drops a row that names another one.

// The column naming a synced row's clinic: "id" for clinic_settings (one row per clinic), else "clinic_id".
QString clinicKeyOf(const QString &table);

// Whether a pulled or realtime row names a clinic other than `clinicId`. A row without the column, or with
// null there (a deletion mark carrying only its key), names none.
bool namesOtherClinic(const QString &table, const QJsonObject &row, const QString &clinicId);

// The one warning line of a dropped row (tag "SyncEngine").
void warnOtherClinicRow(const QString &table, const QString &rowId);

// namesOtherClinic, and the warning when it does.
bool dropsOtherClinicRow(const QString &table, const QJsonObject &row, const QString &clinicId);

} // namespace orvik
