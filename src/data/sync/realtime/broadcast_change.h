#pragma once

#include "core/json/ordered_json.h"

#include <QString>

#include <optional>

namespace orvik {

// One row change read from a clinic-topic broadcast.
struct BroadcastChange {
    QString table;
    QString operation; // upper case: INSERT, UPDATE, DELETE
    json::Object record;
    json::Object oldRecord;

    bool isDeletion() const { return operation == QStringLiteral("DELETE"); }
};

// The message as a listener receives it ({type, event, payload}); the row body is its "payload" when that is
// an object, else the message itself. None when no table or no operation is named.
std::optional<BroadcastChange> parseBroadcastChange(const json::Object &message);

// The row the table's handler is given: a deletion is exactly {"id", "__deleted": true} (none without an id),
// anything else the record (none when empty).
std::optional<json::Object> handlerRowOf(bool deletion, const json::Object &record, const json::Object &oldRecord);

// Whether a change belongs to the clinic: the row's clinic column ("id" for clinic_settings, else "clinic_id")
// must name it. A deletion whose old record carries no clinic column (only its key) is taken on the topic's word.
bool changeBelongsToClinic(const QString &table, bool deletion, const json::Object &record,
                           const json::Object &oldRecord, const QString &clinicId);

} // namespace orvik
