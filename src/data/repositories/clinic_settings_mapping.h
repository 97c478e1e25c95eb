#pragma once

#include "core/json/ordered_json.h"
#include "data/local/table/companion.h"
#include "data/local/table/table_row.h"
#include "data/repositories/store_frame.h"
#include "domain/entities/clinic_settings.h"

#include <QDateTime>

namespace orvik::clinic_settings_mapping {

// Readers of the stored comma-joined and colour texts; they never fail.
QStringList csvStrings(const QString &text);
QList<int> csvInts(const QString &text);
QMap<QString, QString> decodeColors(const QString &text);

ClinicSettings toEntity(const db::TableRow &row);
// The 32 wire keys with the stored values unchanged.
json::Object wireOfRow(const db::TableRow &row);
// The row's columns under wire keys: the four JSON columns travel without their "_json".
const store::RemoteRowForm &wireForm();
// Every column present: the map's values, column defaults for missing ones.
db::Companion companionOf(const QString &id, const json::Object &wire, bool deleted, const QDateTime &updatedAt);

} // namespace orvik::clinic_settings_mapping
