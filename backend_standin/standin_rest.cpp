#include "standin_rest.h"

#include "standin_settings_patch.h"

#include "standin_filter.h"

#include <QHash>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <optional>

namespace standin {

namespace {

const QSet<QString> kReserved{QStringLiteral("select"), QStringLiteral("order"),       QStringLiteral("limit"),
                              QStringLiteral("offset"), QStringLiteral("on_conflict"), QStringLiteral("columns")};

Response rlsRefusal(const QString &table)
{
    return restError(403, QStringLiteral("42501"),
                     QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(table));
}

// PostgreSQL's detail line quotes the failing row's values, as the hosted service does.
QString failingRow(const QJsonObject &row)
{
    QStringList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isString())
            values << v.toString();
        else if (v.isNull() || v.isUndefined())
            values << QStringLiteral("null");
        else
            values << QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }
    return QStringLiteral("Failing row contains (%1).").arg(values.join(QStringLiteral(", ")));
}

Response notNullRefusal(const QString &table, const QString &column, const QJsonObject &row)
{
    return restError(
        400, QStringLiteral("23502"),
        QStringLiteral("null value in column \"%1\" of relation \"%2\" violates not-null constraint").arg(column, table),
        failingRow(row));
}

QJsonObject project(const QJsonObject &row, const QStringList &columns)
{
    if (columns.isEmpty())
        return row;
    QJsonObject out;
    for (const QString &c : columns)
        out.insert(c, row.value(c));
    return out;
}

bool wantsRepresentation(const Request &r)
{
    return r.header("prefer").contains("return=representation");
}

QString idText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

} // namespace

bool RestApi::clientReadOnly(const QString &table)
{
    static const QSet<QString> tables{QStringLiteral("client_config"),  QStringLiteral("clinics"),
                                      QStringLiteral("clinic_members"), QStringLiteral("member_doctor_links"),
                                      QStringLiteral("clinic_roles"),   QStringLiteral("devices")};
    return tables.contains(table);
}

RestApi::Scope RestApi::scopeFor(const Caller &caller, const QString &table)
{
    if (table == QStringLiteral("client_config"))
        return {QStringLiteral("1"), {}};
    if (caller.anon)
        return {QStringLiteral("0"), {}};
    if (table == QStringLiteral("profiles"))
        return {QStringLiteral("id = ?"), {caller.userId}};
    const QStringList clinics = rows_.activeClinics(caller.userId);
    // A member reads their own membership rows whatever their status: a disabled member's device learns
    // it at its next pull and drops the clinic's screens, instead of keeping the rights it had.
    const bool ownRows = table == QStringLiteral("clinic_members");
    const QString own = QStringLiteral("json_extract(data, '$.user_id') = ?");
    if (clinics.isEmpty())
        return ownRows ? Scope{own, {caller.userId}} : Scope{QStringLiteral("0"), {}};
    QStringList marks;
    QVariantList binds;
    for (const QString &c : clinics) {
        marks << QStringLiteral("?");
        binds << c;
    }
    QString where = QStringLiteral("clinic IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (ownRows) {
        where = QLatin1Char('(') + where + QStringLiteral(") OR ") + own;
        binds << caller.userId;
    }
    return {where, binds};
}

bool RestApi::mayWriteClinic(const Caller &caller, const QString &table, const QJsonObject &row)
{
    if (caller.anon)
        return false;
    if (table == QStringLiteral("profiles"))
        return idText(row.value(QStringLiteral("id"))) == caller.userId;
    const QJsonValue clinic = row.value(RowStore::clinicKeyOf(table));
    return clinic.isString() && rows_.activeClinics(caller.userId).contains(clinic.toString());
}

RestApi::Scope RestApi::filtered(const Request &request, const Caller &caller, const QString &table)
{
    Scope s = scopeFor(caller, table);
    QStringList parts{QLatin1Char('(') + s.where + QLatin1Char(')')};
    for (const auto &[key, value] : request.query) {
        if (kReserved.contains(key))
            continue;
        SqlFilter f;
        if (key == QStringLiteral("or") || key == QStringLiteral("and"))
            f = logicalFilter(value, key == QStringLiteral("or"));
        else
            f = columnFilter(key, value);
        parts << QLatin1Char('(') + f.where + QLatin1Char(')');
        s.binds += f.binds;
    }
    s.where = parts.join(QStringLiteral(" AND "));
    return s;
}

Response RestApi::handle(const Request &request, const Caller &caller, const QString &table)
{
    static const QRegularExpression name(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!name.match(table).hasMatch())
        return restError(404, QStringLiteral("PGRST205"), QStringLiteral("Could not find the table '%1'").arg(table));
    try {
        if (request.method == "GET" || request.method == "HEAD")
            return select(request, caller, table);
        if (clientReadOnly(table) || (table == QStringLiteral("profiles") && request.method != "PATCH"))
            return restError(403, QStringLiteral("42501"), QStringLiteral("permission denied for table %1").arg(table));
        if (request.method == "POST")
            return insert(request, caller, table);
        if (request.method == "PATCH")
            return update(request, caller, table);
        if (request.method == "DELETE")
            return remove(request, caller, table);
        return restError(405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method"));
    } catch (const FilterError &e) {
        return restError(400, QStringLiteral("PGRST100"), QStringLiteral("failed to parse filter"),
                         QString::fromStdString(e.what()));
    }
}

Response RestApi::select(const Request &request, const Caller &caller, const QString &table)
{
    const Scope s = filtered(request, caller, table);
    const QString order = orderClause(request.param(QStringLiteral("order")).value_or(QString()));
    bool ok = false;
    const int limit = request.param(QStringLiteral("limit")).value_or(QString()).toInt(&ok);
    const int offset = request.param(QStringLiteral("offset")).value_or(QString()).toInt();
    const QStringList columns = selectColumns(request.param(QStringLiteral("select")).value_or(QStringLiteral("*")));
    QJsonArray out;
    for (const QJsonObject &row : rows_.select(table, s.where, s.binds, order, ok ? limit : -1, offset))
        out.append(project(row, columns));
    if (request.header("accept").contains("application/vnd.pgrst.object+json")) {
        if (out.size() != 1)
            return restError(406, QStringLiteral("PGRST116"),
                             QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                             QStringLiteral("The result contains %1 rows").arg(out.size()));
        return jsonResponse(200, out.first());
    }
    return jsonResponse(200, out);
}

namespace {
// Chart tables whose author the server fills from the signed-in user when the row is created.
const QStringList &authoredTables()
{
    static const QStringList tables{QStringLiteral("clinical_records"), QStringLiteral("clinical_notes"),
                                    QStringLiteral("perio_exams")};
    return tables;
}

// The NOT NULL columns of the hosted tables (the server stamps updated_at), as the database refuses a row
// without them. Postgres checks the row an upsert proposes before it looks for a conflict: the tables whose
// stores always send whole rows are held to that (a column left out that has no default, or a null sent for
// any of them, is refused even when the row exists). The tables whose stores also send column changes of a
// row are checked on the row as it would be stored, the change merged onto the stored row.
enum class NotNullCheck { proposedRow, storedRow };

struct NotNullColumns {
    NotNullCheck check;
    QStringList withoutDefault;
    QStringList withDefault;
};

const QHash<QString, NotNullColumns> &notNullColumns()
{
    static const QHash<QString, NotNullColumns> tables = [] {
        QHash<QString, NotNullColumns> t{
            {QStringLiteral("patient_documents"),
             {NotNullCheck::proposedRow,
              {QStringLiteral("patient_id"), QStringLiteral("created_at"), QStringLiteral("clinic_id")},
              {QStringLiteral("title"), QStringLiteral("category"), QStringLiteral("file_name"),
               QStringLiteral("deleted")}}},
            {QStringLiteral("patient_alerts"),
             {NotNullCheck::proposedRow,
              {QStringLiteral("patient_id"), QStringLiteral("label"), QStringLiteral("created_at"),
               QStringLiteral("clinic_id")},
              {QStringLiteral("severity"), QStringLiteral("deleted")}}},
            {QStringLiteral("patient_tags"),
             {NotNullCheck::proposedRow,
              {QStringLiteral("patient_id"), QStringLiteral("label"), QStringLiteral("created_at"),
               QStringLiteral("clinic_id")},
              {QStringLiteral("deleted")}}},
            {QStringLiteral("communication_log"),
             {NotNullCheck::proposedRow,
              {QStringLiteral("patient_id"), QStringLiteral("channel"), QStringLiteral("sent_at"),
               QStringLiteral("clinic_id")},
              {QStringLiteral("subject"), QStringLiteral("body"), QStringLiteral("status"), QStringLiteral("deleted")}}},
            {QStringLiteral("inventory_transactions"),
             {NotNullCheck::proposedRow,
              {QStringLiteral("item_id"), QStringLiteral("delta"), QStringLiteral("resulting_qty"),
               QStringLiteral("at"), QStringLiteral("clinic_id")},
              {QStringLiteral("reason"), QStringLiteral("deleted")}}},
        };
        const QHash<QString, QStringList> merged{
            {QStringLiteral("ledger_entries"),
             {QStringLiteral("patient_id"), QStringLiteral("type"), QStringLiteral("amount"), QStringLiteral("date"),
              QStringLiteral("description"), QStringLiteral("clinic_id")}},
            {QStringLiteral("payment_requests"),
             {QStringLiteral("patient_id"), QStringLiteral("amount"), QStringLiteral("reference"),
              QStringLiteral("created_at"), QStringLiteral("clinic_id")}},
            {QStringLiteral("insurance_claims"),
             {QStringLiteral("patient_id"), QStringLiteral("claim_date"), QStringLiteral("procedures_list"),
              QStringLiteral("clinic_id")}},
            {QStringLiteral("claim_submissions"), {QStringLiteral("claim_id"), QStringLiteral("clinic_id")}},
            {QStringLiteral("payer_contracts"), {QStringLiteral("payer_id"), QStringLiteral("clinic_id")}},
            {QStringLiteral("patient_coverages"),
             {QStringLiteral("patient_id"), QStringLiteral("payer_id"), QStringLiteral("clinic_id")}},
            {QStringLiteral("appointments"),
             {QStringLiteral("patient_id"), QStringLiteral("start_time"), QStringLiteral("end_time"),
              QStringLiteral("operatory_id"), QStringLiteral("clinic_id"), QStringLiteral("created_at")}},
            {QStringLiteral("appointment_series"),
             {QStringLiteral("patient_id"), QStringLiteral("operatory_id"), QStringLiteral("start_date"),
              QStringLiteral("clinic_id"), QStringLiteral("created_at")}},
            {QStringLiteral("reminders"),
             {QStringLiteral("title"), QStringLiteral("due_date"), QStringLiteral("clinic_id")}},
            // a request without a patient record has a null patient
            {QStringLiteral("appointment_requests"), {QStringLiteral("created_at"), QStringLiteral("clinic_id")}},
            {QStringLiteral("treatment_plans"),
             {QStringLiteral("patient_id"), QStringLiteral("plan_date"), QStringLiteral("created_at"),
              QStringLiteral("clinic_id")}},
            {QStringLiteral("treatment_plan_items"),
             {QStringLiteral("plan_id"), QStringLiteral("procedure_code"), QStringLiteral("description"),
              QStringLiteral("clinic_id")}},
            {QStringLiteral("treatment_materials"),
             {QStringLiteral("plan_item_id"), QStringLiteral("item_id"), QStringLiteral("item_name"),
              QStringLiteral("clinic_id")}},
            {QStringLiteral("lab_cases"),
             {QStringLiteral("patient_id"), QStringLiteral("lab_name"), QStringLiteral("sent_date"),
              QStringLiteral("expected_return_date"), QStringLiteral("created_at"), QStringLiteral("clinic_id")}},
            {QStringLiteral("prescriptions"),
             {QStringLiteral("patient_id"), QStringLiteral("date"), QStringLiteral("medications_json"),
              QStringLiteral("doctor_name"), QStringLiteral("clinic_id")}},
            {QStringLiteral("inventory_items"), {QStringLiteral("name"), QStringLiteral("clinic_id")}},
            {QStringLiteral("rx_templates"),
             {QStringLiteral("name"), QStringLiteral("created_at"), QStringLiteral("clinic_id")}},
            {QStringLiteral("patients"),
             {QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("clinic_id"),
              QStringLiteral("created_at")}},
            {QStringLiteral("families"), {QStringLiteral("created_at"), QStringLiteral("clinic_id")}},
            {QStringLiteral("clinical_records"),
             {QStringLiteral("patient_id"), QStringLiteral("tooth_number"), QStringLiteral("surface_id"),
              QStringLiteral("condition_code"), QStringLiteral("date_recorded"), QStringLiteral("clinic_id")}},
            {QStringLiteral("clinical_notes"),
             {QStringLiteral("patient_id"), QStringLiteral("date"), QStringLiteral("clinic_id")}},
            {QStringLiteral("dot_phrase_macros"),
             {QStringLiteral("token"), QStringLiteral("created_at"), QStringLiteral("clinic_id")}},
            {QStringLiteral("perio_exams"),
             {QStringLiteral("patient_id"), QStringLiteral("date_recorded"), QStringLiteral("clinic_id")}},
            {QStringLiteral("perio_measurements"),
             {QStringLiteral("exam_id"), QStringLiteral("tooth_number"), QStringLiteral("probing_depths_json"),
              QStringLiteral("bleeding_sites_json"), QStringLiteral("suppuration_sites_json"),
              QStringLiteral("clinic_id")}},
            {QStringLiteral("radiographs"),
             {QStringLiteral("patient_id"), QStringLiteral("capture_date"), QStringLiteral("clinic_id")}},
            {QStringLiteral("radiograph_mounts"),
             {QStringLiteral("patient_id"), QStringLiteral("template_id"), QStringLiteral("created_at"),
              QStringLiteral("clinic_id")}},
        };
        for (auto it = merged.begin(); it != merged.end(); ++it)
            t.insert(it.key(), {NotNullCheck::storedRow, it.value(), {}});
        return t;
    }();
    return tables;
}

// The first NOT NULL column the row leaves null under the table's check, if any.
std::optional<QString> nullColumnOf(const QString &table, const QJsonObject &row, NotNullCheck check)
{
    const auto it = notNullColumns().constFind(table);
    if (it == notNullColumns().constEnd() || it->check != check)
        return std::nullopt;
    for (const QString &c : it->withoutDefault)
        if (!row.contains(c) || row.value(c).isNull())
            return c;
    for (const QString &c : it->withDefault)
        if (row.contains(c) && row.value(c).isNull())
            return c;
    return std::nullopt;
}

// The insurer's answer on a submission is the server's: once it is there, a device's write of the pending
// row it created does not take it back.
const QStringList kSubmissionAnswer{QStringLiteral("submission_ref"), QStringLiteral("submitted_at"),
                                    QStringLiteral("response_status"), QStringLiteral("response_message")};

bool holdsAnswer(const QString &table, const QJsonObject &stored)
{
    return table == QStringLiteral("claim_submissions") && stored.value(QStringLiteral("submitted_at")).isString();
}
} // namespace

Response RestApi::insert(const Request &request, const Caller &caller, const QString &table)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    QJsonArray input;
    if (doc.isObject())
        input.append(doc.object());
    else if (doc.isArray())
        input = doc.array();
    else
        return restError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    const QByteArray prefer = request.header("prefer");
    const bool merge = prefer.contains("resolution=merge-duplicates");
    const bool ignore = prefer.contains("resolution=ignore-duplicates");

    QJsonArray stored;
    db_.begin();
    try {
        for (const QJsonValue &v : input) {
            if (!v.isObject()) {
                db_.rollback();
                return restError(400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match"));
            }
            QJsonObject row = v.toObject();
            const QString id = idText(row.value(QStringLiteral("id")));
            if (id.isEmpty()) {
                db_.rollback();
                return notNullRefusal(table, QStringLiteral("id"), row);
            }
            if (const auto column = nullColumnOf(table, row, NotNullCheck::proposedRow)) {
                db_.rollback();
                return notNullRefusal(table, *column, row);
            }
            if (table == QStringLiteral("audit_log")) // the server, not the device, says who did it
                row.insert(QStringLiteral("user_id"), caller.userId);
            if (!mayWriteClinic(caller, table, row)) {
                db_.rollback();
                return rlsRefusal(table);
            }
            const auto existing = rows_.get(table, id);
            if (existing) {
                const QString key = RowStore::clinicKeyOf(table);
                if (!rows_.activeClinics(caller.userId).contains(existing->value(key).toString())) {
                    db_.rollback();
                    return rlsRefusal(table);
                }
                if (ignore)
                    continue;
                if (!merge) {
                    db_.rollback();
                    return restError(
                        409, QStringLiteral("23505"),
                        QStringLiteral("duplicate key value violates unique constraint \"%1_pkey\"").arg(table),
                        QStringLiteral("Key (id)=(%1) already exists.").arg(id));
                }
                QJsonObject merged = *existing;
                const bool answered = holdsAnswer(table, *existing);
                for (auto it = row.begin(); it != row.end(); ++it)
                    if (!answered || !kSubmissionAnswer.contains(it.key()))
                        merged.insert(it.key(), it.value());
                row = merged;
            }
            if (const auto column = nullColumnOf(table, row, NotNullCheck::storedRow)) {
                db_.rollback();
                return notNullRefusal(table, *column, row);
            }
            if (authoredTables().contains(table)) // no payload names the author: the server keeps who created it
                row.insert(QStringLiteral("created_by"),
                           existing ? existing->value(QStringLiteral("created_by")) : QJsonValue(caller.userId));
            if (table == QStringLiteral("clinic_settings")) { // applies the per-entry operations, never stores them
                row = applyClinicSettingsWrite(existing, v.toObject());
                // the hosted table holds each booking link name once
                const QJsonValue slug = row.value(QStringLiteral("public_booking_slug"));
                if (slug.isString() && !slug.toString().isEmpty())
                    for (const QJsonObject &other : rows_.select(table))
                        if (idText(other.value(QStringLiteral("id"))) != id
                            && other.value(QStringLiteral("public_booking_slug")) == slug) {
                            db_.rollback();
                            return restError(
                                409, QStringLiteral("23505"),
                                QStringLiteral("duplicate key value violates unique constraint "
                                               "\"clinic_settings_public_booking_slug_key\""),
                                QStringLiteral("Key (public_booking_slug)=(%1) already exists.").arg(slug.toString()));
                        }
            }
            row.insert(QStringLiteral("id"), id);
            stored.append(rows_.put(table, row));
        }
        db_.commit();
    } catch (...) {
        db_.rollback();
        throw;
    }
    if (wantsRepresentation(request))
        return jsonResponse(201, stored);
    return Response{201, {}, {}};
}

Response RestApi::update(const Request &request, const Caller &caller, const QString &table)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return restError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    QJsonObject patch = doc.object();
    patch.remove(QStringLiteral("id"));
    if (authoredTables().contains(table))
        patch.remove(QStringLiteral("created_by"));
    const Scope s = filtered(request, caller, table);
    QJsonArray stored;
    db_.begin();
    try {
        for (QJsonObject row : rows_.select(table, s.where, s.binds)) {
            const bool answered = holdsAnswer(table, row);
            for (auto it = patch.begin(); it != patch.end(); ++it)
                if (!answered || !kSubmissionAnswer.contains(it.key()))
                    row.insert(it.key(), it.value());
            if (table == QStringLiteral("audit_log")) // a patch may not re-attribute an audit row either
                row.insert(QStringLiteral("user_id"), caller.userId);
            if (!mayWriteClinic(caller, table, row)) {
                db_.rollback();
                return rlsRefusal(table);
            }
            stored.append(rows_.put(table, row));
        }
        db_.commit();
    } catch (...) {
        db_.rollback();
        throw;
    }
    if (wantsRepresentation(request))
        return jsonResponse(200, stored);
    return Response{204, {}, {}};
}

Response RestApi::remove(const Request &request, const Caller &caller, const QString &table)
{
    const Scope s = filtered(request, caller, table);
    QJsonArray removed;
    for (const QJsonObject &row : rows_.select(table, s.where, s.binds)) {
        rows_.remove(table, idText(row.value(QStringLiteral("id"))));
        removed.append(row);
    }
    if (wantsRepresentation(request))
        return jsonResponse(200, removed);
    return Response{204, {}, {}};
}

} // namespace standin
