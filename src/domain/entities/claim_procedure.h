#pragma once

#include "core/json/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// One billed procedure of an insurance claim.
struct ClaimProcedure {
    QString code; // empty when unknown
    QString description;
    double fee = 0;
    std::optional<int> tooth;
};

// A claim line: the procedure and the id of the ledger charge it bills (absent for a legacy line or
// one typed by hand).
struct ClaimLine {
    ClaimProcedure procedure;
    std::optional<QString> source;
};

// {"code","description","fee" (always a real: 150.0),"tooth" (only when present)}.
json::Object toJson(const ClaimProcedure &procedure);
// The procedure object followed by "source" when the line has one.
json::Object toJson(const ClaimLine &line);

// One element of a procedures column: a bare string is a code alone; an object reads "code" and
// "description" as text or null, "fee" as a number or null (0), "tooth" as a number cut toward zero
// (anything else: no tooth). Absent when the element cannot be read, which spoils the whole column.
std::optional<ClaimProcedure> claimProcedureFromJson(const json::Value &value);
// The same, with "source" when the element is an object whose "source" is text.
std::optional<ClaimLine> claimLineFromJson(const json::Value &value);

// JSON array text of the procedures (no "source").
QString encodeClaimProcedures(const QList<ClaimProcedure> &procedures);
// Never fails: blank, unparsable, non-array text or one unreadable element gives no procedures.
QList<ClaimProcedure> decodeClaimProcedures(const QString &text);
QString encodeClaimLines(const QList<ClaimLine> &lines);
// Never fails, all or nothing, like decodeClaimProcedures.
QList<ClaimLine> decodeClaimLines(const QString &text);

} // namespace orvik
