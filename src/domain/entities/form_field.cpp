#include "domain/entities/form_field.h"

#include "domain/entities/json_column.h"

namespace orvik {

namespace {

const QString kKey = QStringLiteral("key");
const QString kType = QStringLiteral("type");
const QString kLabelEn = QStringLiteral("label_en");
const QString kLabelFa = QStringLiteral("label_fa");
const QString kRequired = QStringLiteral("required");
const QString kHelpEn = QStringLiteral("help_en");
const QString kHelpFa = QStringLiteral("help_fa");
const QString kPrefill = QStringLiteral("prefill");
const QString kOptions = QStringLiteral("options");
const QString kValue = QStringLiteral("value");

} // namespace

json::Object toJson(const FormFieldOption &option)
{
    return json::Object{{kValue, option.value}, {kLabelEn, option.labelEn}, {kLabelFa, option.labelFa}};
}

json::Object toJson(const FormFieldDef &field)
{
    json::Object o{
        {kKey, field.key},
        {kType, FormFieldTypeX::code(field.type)},
        {kLabelEn, field.labelEn},
        {kLabelFa, field.labelFa},
    };
    if (field.required)
        o.insert(kRequired, true);
    if (!field.helpEn.isEmpty())
        o.insert(kHelpEn, field.helpEn);
    if (!field.helpFa.isEmpty())
        o.insert(kHelpFa, field.helpFa);
    if (!field.prefill.isEmpty())
        o.insert(kPrefill, field.prefill);
    if (!field.options.isEmpty()) {
        json::Array options;
        for (const FormFieldOption &option : field.options)
            options.append(toJson(option));
        o.insert(kOptions, std::move(options));
    }
    return o;
}

std::optional<FormFieldOption> formFieldOptionFromJson(const json::Object &o)
{
    bool ok = true;
    FormFieldOption option{
        jsoncol::strictText(o, kValue, ok),
        jsoncol::strictText(o, kLabelEn, ok),
        jsoncol::strictText(o, kLabelFa, ok),
    };
    if (!ok)
        return std::nullopt;
    return option;
}

std::optional<FormFieldDef> formFieldDefFromJson(const json::Object &o)
{
    bool ok = true;
    FormFieldDef field;
    field.key = jsoncol::strictText(o, kKey, ok);
    // A type name that is not one of ours is a short text, but a type that is not text is corrupt.
    field.type = FormFieldTypeX::fromCode(jsoncol::strictText(o, kType, ok));
    field.labelEn = jsoncol::strictText(o, kLabelEn, ok);
    field.labelFa = jsoncol::strictText(o, kLabelFa, ok);
    field.required = jsoncol::strictBool(o, kRequired, false, ok);
    field.helpEn = jsoncol::strictText(o, kHelpEn, ok);
    field.helpFa = jsoncol::strictText(o, kHelpFa, ok);
    field.prefill = jsoncol::strictText(o, kPrefill, ok);
    const json::Value &options = o.value(kOptions);
    if (!options.isNull() && !options.isArray())
        ok = false;
    for (const json::Value &element : options.toArray()) {
        if (!element.isObject())
            continue;
        const auto option = formFieldOptionFromJson(element.toObject());
        if (!option)
            return std::nullopt;
        field.options.append(*option);
    }
    if (!ok)
        return std::nullopt;
    return field;
}

QString encodeFormFields(const QList<FormFieldDef> &fields)
{
    json::Array a;
    for (const FormFieldDef &field : fields)
        a.append(toJson(field));
    return jsoncol::write(a);
}

QList<FormFieldDef> decodeFormFields(const QString &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<FormFieldDef> fields;
    for (const json::Value &element : parsed->toArray()) {
        if (!element.isObject())
            continue;
        const auto field = formFieldDefFromJson(element.toObject());
        if (!field)
            return {};
        fields.append(*field);
    }
    return fields;
}

QList<FormFieldDef> decodeFormFields(const std::optional<QString> &text)
{
    return text ? decodeFormFields(*text) : QList<FormFieldDef>{};
}

} // namespace orvik
