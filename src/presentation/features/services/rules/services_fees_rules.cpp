#include "presentation/features/services/rules/services_fees_rules.h"

#include "core/utils/money.h"
#include "data/local/config/clinic_config.h"

#include <QUuid>

#include <cmath>

namespace orvik {

FeeFieldAffixes feeFieldAffixes(const ClinicConfig &config)
{
    const QString symbol = config.currencySymbol.trimmed();
    if (symbol.isEmpty())
        return {};
    if (config.currencySymbolAfter())
        return {QString(), QLatin1Char(' ') + symbol};
    return {symbol + QLatin1Char(' '), QString()};
}

std::optional<double> parseFeeInput(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> amount = parseAmount(text);
    if (!amount || !std::isfinite(*amount) || *amount < 0)
        return std::nullopt;
    return *amount;
}

QString feeFieldText(std::optional<double> fee)
{
    return fee && *fee > 0 ? formatAmount(*fee) : QString();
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

} // namespace orvik
