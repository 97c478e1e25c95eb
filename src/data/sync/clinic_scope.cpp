#include "data/sync/clinic_scope.h"

#include "core/logging/app_logger.h"

namespace orvik {

QString clinicKeyOf(const QString &table)
{
    return table == QStringLiteral("clinic_settings") ? QStringLiteral("id") : QStringLiteral("clinic_id");
}

bool namesOtherClinic(const QString &table, const QJsonObject &row, const QString &clinicId)
{
    const QJsonValue clinic = row.value(clinicKeyOf(table));
    if (clinic.isUndefined() || clinic.isNull())
        return false;
    return !clinic.isString() || clinic.toString() != clinicId;
}

void warnOtherClinicRow(const QString &table, const QString &rowId)
{
    AppLogger::warning(QStringLiteral("SyncEngine"),
                       QStringLiteral("%1 row %2 of another clinic dropped").arg(table, rowId));
}

bool dropsOtherClinicRow(const QString &table, const QJsonObject &row, const QString &clinicId)
{
    if (!namesOtherClinic(table, row, clinicId))
        return false;
    const QJsonValue id = row.value(QStringLiteral("id"));
    warnOtherClinicRow(table, id.isString() ? id.toString() : QString::number(id.toInteger()));
    return true;
}

} // namespace orvik
