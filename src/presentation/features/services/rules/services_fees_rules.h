#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "presentation/shared/kit/fee_input.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

class ClinicConfig;

// The clinic's currency around a fee field, from its configuration.
FeeFieldAffixes feeFieldAffixes(const ClinicConfig &config);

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

// One line of the price list as it is shown: the service's name in the language, its fee as the clinic
// writes money (or the no-fee text), and the search keys of its names and code.
struct ServiceRow {
    QString id; // the code; a service of the clinic's own that reuses a built-in code is told apart
    QString code;
    QString title;
    ProcedureCategory category = ProcedureCategory::adjunct;
    QString fee;
    bool hasFee = false;
    bool isCustom = false;
    QString searchKeys;
    bool operator==(const ServiceRow &) const = default;
};
QList<ServiceRow> serviceRows(const ProcedureCatalog &catalog, bool persian,
                              const std::function<QString(double)> &money, const QString &noFee);
// The key a typed search is compared by; a row matches when its keys contain it (every row for an empty key).
QString serviceSearchKey(const QString &query);
bool serviceRowMatches(const ServiceRow &row, const QString &key);

} // namespace orvik
