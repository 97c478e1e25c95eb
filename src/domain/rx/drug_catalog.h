#pragma once

#include "domain/entities/medication.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

enum class DrugCategory { antibiotic, analgesic, antiInflammatory, antifungal, antiviral, rinse, sedative };
enum class DrugForm { tablet, capsule, suspension, mouthwash, gel, lozenge, paste, ointment, injection };

// The name a prescription line stores as its form ("capsule").
QString drugFormName(DrugForm form);
const QList<DrugForm> &allDrugForms();
// "1 tablet" / "۱ قرص" and the like; empty for forms taken by volume or applied.
QString unitDoseLabel(DrugForm form, bool fa);

struct DrugEntry {
    QString key;
    DrugCategory category = DrugCategory::antibiotic;
    DrugForm form = DrugForm::tablet;
    QString nameEn;
    QString nameFa;
    QStringList strengths; // English units; the first is the default
    QString defaultSig;
    QString defaultDuration;
    QStringList aliases;
    std::optional<QString> unitDose; // replaces the form's unit dose when present, even empty
    QString noteEn;
    QString noteFa;

    QString name(bool fa) const { return fa ? nameFa : nameEn; }
    QString defaultStrength() const { return strengths.isEmpty() ? QString() : strengths.first(); }
    QString defaultDose(bool fa) const;
    Medication toMedication(bool fa, const std::optional<QString> &sigCode = std::nullopt,
                            const std::optional<QString> &durationCode = std::nullopt) const;
};

class DrugCatalog {
public:
    // The built-in catalogue, in its order (search results and ranking ties follow it).
    static const DrugCatalog &builtIn();

    const QList<DrugEntry> &entries() const { return entries_; }
    QList<DrugEntry> search(const QString &query, std::optional<DrugCategory> category = std::nullopt) const;

private:
    explicit DrugCatalog(QList<DrugEntry> entries) : entries_(std::move(entries)) { }
    QList<DrugEntry> entries_;
};

// Up to six entries with a count above 0, most used first, ties in catalogue order.
QList<DrugEntry> rankFrequentDrugs(const QHash<QString, int> &usageCounts);

struct SigPreset {
    QString code;
    QString labelEn;
    QString labelFa;
};

const QList<SigPreset> &sigPresets();
const QList<SigPreset> &durationPresets();
QString sigLabel(const QString &code, bool fa);
QString durationLabel(const QString &code, bool fa);
// The language `fa` names is tried first, then the other.
std::optional<QString> sigCodeForLabel(const QString &label, bool fa);
std::optional<QString> durationCodeForLabel(const QString &label, bool fa);
std::optional<int> sigDosesPerDay(const QString &code);
std::optional<int> durationDays(const QString &code);

} // namespace orvik
