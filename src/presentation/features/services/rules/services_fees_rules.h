#pragma once

#include "domain/catalogs/procedure_catalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

class ClinicConfig;

// What a fee field shows around the amount: an Arabic-script symbol after it (" تومان"), any other
// before it ("$ "); a blank symbol neither.
struct FeeFieldAffixes {
    QString prefix;
    QString suffix;
    bool operator==(const FeeFieldAffixes &) const = default;
};
FeeFieldAffixes feeFieldAffixes(const ClinicConfig &config);

// A typed fee: blank is 0 (no fee); otherwise the amount the text spells when it is finite and not
// negative. None for anything else.
std::optional<double> parseFeeInput(const QString &text);

// The fee as a field starts with it: a plain number for a fee above 0, else empty.
QString feeFieldText(std::optional<double> fee);

// A new code for a service of the clinic's own: "CU-" and 8 hex digits of a fresh UUID.
QString newCustomServiceCode();

// One category of the list: its procedures that matched, in catalogue order.
struct ServiceBlock {
    ProcedureCategory category;
    QList<DentalProcedure> procedures;
};
// The search of the trimmed query grouped by category in declared order; categories without a match
// have no block.
QList<ServiceBlock> serviceBlocks(const ProcedureCatalog &catalog, const QString &query);

} // namespace orvik
