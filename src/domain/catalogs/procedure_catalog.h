#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvik {

// The sections of the procedure catalogue, in display order.
enum class ProcedureCategory {
    exam,
    xray,
    preventive,
    restorative,
    endo,
    perio,
    surgery,
    fixedProstho,
    removableProstho,
    implant,
    ortho,
    pediatric,
    cosmetic,
    adjunct,
};

const QList<ProcedureCategory> &procedureCategories();
// The value's name ("fixedProstho"), as settings store it.
QString procedureCategoryName(ProcedureCategory category);
QString procedureCategoryLabel(ProcedureCategory category, bool persian);
// The categories named by the texts (exact names), in the order first named; other texts are ignored.
QList<ProcedureCategory> procedureCategoriesByName(const QStringList &names);

// One service the clinic offers.
struct DentalProcedure {
    QString code;
    QString nameEn;
    QString nameFa;
    ProcedureCategory category = ProcedureCategory::adjunct;
    bool perTooth = false;
    int minutes = 30;
    bool isCustom = false;

    const QString &name(bool persian) const { return persian ? nameFa : nameEn; }
    bool operator==(const DentalProcedure &) const = default;
};

// The clinic's procedure catalogue: the built-in procedures, then the clinic's own services, with the
// clinic's fees. The settings text ("procedure_catalog": "fees" and "custom") is owned here: it is read
// leniently and edited text to text, carrying unknown members and the extra keys of custom entries.
class ProcedureCatalog {
public:
    ProcedureCatalog() = default;
    // A catalogue of exactly these entries, with these fees.
    explicit ProcedureCatalog(QList<DentalProcedure> procedures, QMap<QString, double> fees = {});

    // The 62 built-in procedures without fees, made once.
    static const ProcedureCatalog &builtIn();
    // The settings text over the built-in list: "fees" (code to a number, or a text that spells one,
    // above 0) and "custom" (objects with a non-empty "code" and "name"). Reading never fails: blank or
    // unreadable text gives the built-in catalogue.
    static ProcedureCatalog fromSettingsJson(const std::optional<QString> &json);

    // Edits of the settings text; unreadable text counts as an empty object. The result is compact JSON.
    // A custom entry replaces the first one of its code in place, keeping that entry's other keys.
    static QString withCustom(const std::optional<QString> &json, const DentalProcedure &procedure);
    static QString withoutCustom(const std::optional<QString> &json, const QString &code);
    // A fee above 0 is set (whole amounts written as integers); none or 0 removes the code's fee.
    static QString withFee(const std::optional<QString> &json, const QString &code, std::optional<double> fee);
    // Equal in meaning: members in any order, 150 and 150.0 alike.
    static bool sameSettingsJson(const std::optional<QString> &a, const std::optional<QString> &b);

    const QList<DentalProcedure> &procedures() const { return procedures_; }
    QMap<QString, double> fees() const { return fees_; }
    // A later entry of the same code (a custom one reusing a built-in code) is the one found.
    std::optional<DentalProcedure> byCode(const QString &code) const;
    std::optional<double> feeFor(const QString &code) const;
    // 30 for a code the catalogue does not know.
    int minutesFor(const QString &code) const;
    // The fallback (else the code) for a code the catalogue does not know.
    QString displayName(const QString &code, bool persian, const QString &fallback) const;
    // Procedures of the category (any when none) whose names or code contain the query, compared by
    // search keys; all of them for an empty query.
    QList<DentalProcedure> search(const QString &query, std::optional<ProcedureCategory> category = std::nullopt) const;

    bool operator==(const ProcedureCatalog &o) const { return procedures_ == o.procedures_ && fees_ == o.fees_; }

private:
    QList<DentalProcedure> procedures_;
    QMap<QString, double> fees_;
    QHash<QString, qsizetype> index_; // code to its last position
};

// The built-in procedure list, in catalogue order.
const QList<DentalProcedure> &builtInProcedures();

// The picker's first screen: the most used procedures (at most 8), topped up from the preferred
// categories in catalogue order.
QList<DentalProcedure> rankFrequent(const QList<DentalProcedure> &procedures, const QHash<QString, int> &useCounts,
                                    const QList<ProcedureCategory> &preferred);

} // namespace orvik
