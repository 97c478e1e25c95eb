#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace orvik {

// One service the clinic offers.
struct DentalProcedure {
    QString code;
    QString nameEn;
    QString nameFa;
    bool perTooth = false;
    int minutes = 30;
    bool isCustom = false;
};

// The clinic's procedure catalogue: the built-in procedures, then the clinic's own services, with the
// clinic's fees. Only the settings overlay is read here; the built-in list is supplied by the clinical
// rules (builtInProcedures) and starts empty.
class ProcedureCatalog {
public:
    ProcedureCatalog() = default;
    // A catalogue of exactly these entries (built-in ones first), with these fees.
    explicit ProcedureCatalog(QList<DentalProcedure> procedures, QMap<QString, double> fees = {})
        : procedures_(std::move(procedures)), fees_(std::move(fees))
    {
    }

    static ProcedureCatalog builtIn();
    // The clinic's "procedure_catalog" settings text over the built-in list: "fees" (code to a number or
    // numeric text above 0) and "custom" (objects with a non-empty "code" and "name"). Blank or unreadable
    // text gives the built-in catalogue; reading never fails.
    static ProcedureCatalog fromSettingsJson(const std::optional<QString> &json);

    const QList<DentalProcedure> &procedures() const { return procedures_; }
    QMap<QString, double> fees() const { return fees_; }
    std::optional<DentalProcedure> byCode(const QString &code) const;
    std::optional<double> feeFor(const QString &code) const;
    int minutesFor(const QString &code) const;
    QString displayName(const QString &code, bool persian, const QString &fallback) const;

    bool operator==(const ProcedureCatalog &o) const;

private:
    QList<DentalProcedure> procedures_;
    QMap<QString, double> fees_;
};

// The built-in procedure list.
const QList<DentalProcedure> &builtInProcedures();

} // namespace orvik
