#include "domain/rx/rx_document_lines.h"

#include "core/utils/digits.h"
#include "domain/entities/rx_status.h"
#include "domain/rx/rx_readers.h"

#include <QRegularExpression>

namespace orvik {

namespace {

const QStringList &catalogStrengths()
{
    static const QStringList all = [] {
        QStringList out;
        for (const DrugEntry &e : DrugCatalog::builtIn().entries()) {
            for (const QString &s : e.strengths) {
                if (!out.contains(s))
                    out.append(s);
            }
        }
        return out;
    }();
    return all;
}

QString strengthFor(const QString &dosage, bool fa)
{
    const QString t = dosage.trimmed();
    if (fa)
        return catalogStrengths().contains(t) ? localizeStrength(t, true) : t;
    for (const QString &s : catalogStrengths()) {
        if (localizeStrength(s, true) == t)
            return s;
    }
    return t;
}

QString doseFor(const QString &dose, bool fa)
{
    const QString t = dose.trimmed();
    for (const DrugForm form : allDrugForms()) {
        const QString other = unitDoseLabel(form, !fa);
        if (!other.isEmpty() && other == t)
            return unitDoseLabel(form, fa);
    }
    return t;
}

QString presetFor(const QString &text, const QList<SigPreset> &presets, bool fa)
{
    const QString t = text.trimmed();
    for (const SigPreset &p : presets) {
        if ((fa ? p.labelEn : p.labelFa) == t)
            return fa ? p.labelFa : p.labelEn;
    }
    return t;
}

} // namespace

QDateTime rxScriptDate(const Prescription &prescription)
{
    if (RxStatus::normalize(prescription.status) == RxStatus::signedStatus && prescription.signedAt)
        return *prescription.signedAt;
    return prescription.date;
}

QString rxScriptNumber(const QString &prescriptionId)
{
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^A-Za-z0-9]"));
    QString t = prescriptionId;
    t.remove(notAlphanumeric);
    return t.left(8).toUpper();
}

std::optional<DrugEntry> catalogDrugNamed(const QString &name)
{
    const QString trimmed = name.trimmed();
    const QString key = trimmed.toLower();
    if (key.isEmpty())
        return std::nullopt;
    for (const DrugEntry &e : DrugCatalog::builtIn().entries()) {
        if (e.nameEn.toLower() == key || e.nameFa == trimmed)
            return e;
    }
    return std::nullopt;
}

Medication rxLineForDocument(const Medication &medication)
{
    const QString dose = rxDoseOf(medication);
    QString strength = rxStrengthOf(medication);
    const QString dosage = medication.dosage.trimmed();
    if (strength.isEmpty() && dosage != dose)
        strength = dosage;
    Medication out = medication;
    out.dosage = strength;
    out.dose = dose;
    return out;
}

RxDocumentLine medicationForDocument(const Medication &medication, bool fa)
{
    const auto entry = catalogDrugNamed(medication.name);
    RxDocumentLine line;
    line.name = entry ? entry->name(fa) : medication.name.trimmed();
    if (entry && fa)
        line.generic = entry->nameEn;
    line.dosage = strengthFor(medication.dosage, fa);
    line.dose = doseFor(medication.dose, fa);
    line.frequency = presetFor(medication.frequency, sigPresets(), fa);
    line.duration = presetFor(medication.duration, durationPresets(), fa);
    const QString quantity = latinDigits(medication.quantity.trimmed());
    line.quantity = fa ? faDigits(quantity) : quantity;
    return line;
}

} // namespace orvik
