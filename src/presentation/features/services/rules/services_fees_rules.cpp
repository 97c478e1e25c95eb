#include "presentation/features/services/rules/services_fees_rules.h"

#include "core/text/text_search.h"
#include "data/local/config/clinic_config.h"

#include <QUuid>

namespace orvik {

FeeFieldAffixes feeFieldAffixes(const ClinicConfig &config)
{
    return feeFieldAffixes(config.currencySymbol, config.currencySymbolAfter());
}

QString newCustomServiceCode()
{
    return QStringLiteral("CU-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

QList<ServiceBlock> serviceBlocks(const ProcedureCatalog &catalog, const QString &query)
{
    const QList<DentalProcedure> hits = catalog.search(query.trimmed());
    QList<ServiceBlock> blocks;
    for (const ProcedureCategory category : procedureCategories()) {
        ServiceBlock block{category, {}};
        for (const DentalProcedure &p : hits)
            if (p.category == category)
                block.procedures.append(p);
        if (!block.procedures.isEmpty())
            blocks.append(block);
    }
    return blocks;
}

QList<ServiceRow> serviceRows(const ProcedureCatalog &catalog, bool persian,
                              const std::function<QString(double)> &money, const QString &noFee)
{
    QList<ServiceRow> rows;
    rows.reserve(catalog.procedures().size());
    const QMap<QString, double> fees = catalog.fees();
    for (const DentalProcedure &p : catalog.procedures()) {
        ServiceRow row;
        row.id = p.isCustom ? QStringLiteral("own:") + p.code : p.code;
        row.code = p.code;
        row.title = p.name(persian);
        row.category = p.category;
        const auto fee = fees.constFind(p.code);
        row.hasFee = fee != fees.constEnd() && *fee > 0;
        row.fee = row.hasFee ? money(*fee) : noFee;
        row.isCustom = p.isCustom;
        row.searchKeys = normalizeSearchText(p.nameEn) + QLatin1Char('\n') + normalizeSearchText(p.nameFa)
            + QLatin1Char('\n') + normalizeSearchText(p.code);
        rows << row;
    }
    return rows;
}

QString serviceSearchKey(const QString &query)
{
    return normalizeSearchText(query.trimmed());
}

bool serviceRowMatches(const ServiceRow &row, const QString &key)
{
    if (key.isEmpty())
        return true;
    // a key never spans two names: each name is matched on its own
    for (const QStringView part : QStringView(row.searchKeys).split(QLatin1Char('\n')))
        if (part.contains(key))
            return true;
    return false;
}

} // namespace orvik
