#include "data/local/tables/form_submissions_table.h"

namespace orvik::db {

const TableDef &formSubmissionsTable()
{
    static const TableDef table{
        QStringLiteral("form_submissions"),
        {
            text(QStringLiteral("id")),
            text(QStringLiteral("patient_id")),
            text(QStringLiteral("template_id")),
            text(QStringLiteral("template_code")),
            // Category, titles, fields and signature flag are copied from the template when the
            // form is started, so later template edits leave a filled form alone.
            text(QStringLiteral("category")).withDefault(QStringLiteral("'custom'")),
            text(QStringLiteral("title_en")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("title_fa")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("fields_json")).withDefault(QStringLiteral("'[]'")),
            text(QStringLiteral("answers_json")).withDefault(QStringLiteral("'{}'")),
            boolean(QStringLiteral("requires_signature")).withDefault(QStringLiteral("1")),
            text(QStringLiteral("status")).withDefault(QStringLiteral("'draft'")),
            dateTime(QStringLiteral("signed_at")).orNull(),
            text(QStringLiteral("signer_name")).orNull(),
            text(QStringLiteral("signer_relation")).orNull(),
            // Device-local; never sent to the backend.
            text(QStringLiteral("signature_path")).orNull(),
            text(QStringLiteral("signature_url")).orNull(),
            text(QStringLiteral("notes")).withDefault(QStringLiteral("''")),
            text(QStringLiteral("signed_locale")).orNull(),
            dateTime(QStringLiteral("created_at")),
            text(QStringLiteral("clinic_id")),
            dateTime(QStringLiteral("updated_at")),
            boolean(QStringLiteral("deleted")).withDefault(QStringLiteral("0")),
        },
    };
    return table;
}

} // namespace orvik::db
