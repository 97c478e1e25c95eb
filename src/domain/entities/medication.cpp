#include "domain/entities/medication.h"

#include "domain/entities/json_column.h"

namespace orvik {

namespace {

QString textOf(const json::Object &o, const QString &key)
{
    const json::Value &v = o.value(key);
    return v.isNull() ? QString() : v.textForm();
}

} // namespace

Medication Medication::copyWith(const QString &newDosage, const std::optional<QString> &newDose) const
{
    Medication m = *this;
    m.dosage = newDosage;
    if (newDose)
        m.dose = *newDose;
    return m;
}

json::Object toJson(const Medication &m)
{
    json::Object o{
        {QStringLiteral("name"), m.name},
        {QStringLiteral("dosage"), m.dosage},
        {QStringLiteral("frequency"), m.frequency},
        {QStringLiteral("duration"), m.duration},
    };
    if (!m.dose.isEmpty())
        o.insert(QStringLiteral("dose"), m.dose);
    if (!m.quantity.isEmpty())
        o.insert(QStringLiteral("quantity"), m.quantity);
    if (!m.form.isEmpty())
        o.insert(QStringLiteral("form"), m.form);
    if (!m.code.isEmpty())
        o.insert(QStringLiteral("code"), m.code);
    return o;
}

Medication medicationFromJson(const json::Object &o)
{
    return Medication{
        textOf(o, QStringLiteral("name")),      textOf(o, QStringLiteral("dosage")),
        textOf(o, QStringLiteral("frequency")), textOf(o, QStringLiteral("duration")),
        textOf(o, QStringLiteral("dose")),      textOf(o, QStringLiteral("quantity")),
        textOf(o, QStringLiteral("form")),      textOf(o, QStringLiteral("code")),
    };
}

QString encodeMedications(const QList<Medication> &medications)
{
    json::Array a;
    for (const Medication &m : medications)
        a.append(toJson(m));
    return jsoncol::write(a);
}

QList<Medication> decodeMedications(const QString &text)
{
    const auto parsed = jsoncol::parse(text);
    if (!parsed || !parsed->isArray())
        return {};
    QList<Medication> out;
    for (const json::Value &element : parsed->toArray()) {
        if (element.isObject())
            out.append(medicationFromJson(element.toObject()));
    }
    return out;
}

} // namespace orvik
