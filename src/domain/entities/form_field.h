#pragma once

#include "core/json/ordered_json.h"
#include "domain/entities/form_enums.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// One choice of a choice field. Texts are never absent; an unset text is empty.
struct FormFieldOption {
    QString value; // stored answer value
    QString labelEn;
    QString labelFa;
};

// One field of a form. Texts are never absent; an unset text is empty.
struct FormFieldDef {
    QString key; // answer key, unique within the form
    FormFieldType type = FormFieldType::shortText;
    QString labelEn;
    QString labelFa;
    bool required = false;
    QString helpEn;
    QString helpFa;
    QString prefill; // prefill source key ("patient.fullName", "clinic.name", "date.today", ...)
    QList<FormFieldOption> options;
};

// {"value","label_en","label_fa"}.
json::Object toJson(const FormFieldOption &option);
// "key", "type", "label_en", "label_fa" always; "required" only when true; "help_en", "help_fa" and
// "prefill" only when not empty; "options" only when there are options.
json::Object toJson(const FormFieldDef &field);

// A member of the wrong kind gives nothing; missing members read as empty texts.
std::optional<FormFieldOption> formFieldOptionFromJson(const json::Object &o);
// A member of the wrong kind (anywhere in the field, its options included) gives nothing.
std::optional<FormFieldDef> formFieldDefFromJson(const json::Object &o);

// The fields as a JSON array text, in field order.
QString encodeFormFields(const QList<FormFieldDef> &fields);
// Never fails: blank, unparsable or non-array text gives no fields; elements that are not objects
// are skipped; one member of the wrong kind anywhere makes the whole list empty.
QList<FormFieldDef> decodeFormFields(const QString &text);
QList<FormFieldDef> decodeFormFields(const std::optional<QString> &text);

} // namespace orvik
