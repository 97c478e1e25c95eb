#include "l10n/areas/clinical_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::en;
}

QString ClinicalMessagesEn::chartedTeeth(qint64 count) const
{
    const QString n = formatCount(lang, count);
    return pluralOf(lang, count, {n + QStringLiteral(" teeth charted"), n + QStringLiteral(" tooth charted")});
}

QString ClinicalMessagesEn::perioDeleteExamBody(qint64 chartedTeeth, const QString &examDate) const
{
    const QString n = formatCount(lang, chartedTeeth);
    const QString head = QStringLiteral("The perio exam of ") + examDate;
    return pluralOf(lang, chartedTeeth,
                    {head + QStringLiteral(" and the ") + n + QStringLiteral(" teeth charted in it will be deleted."),
                     head + QStringLiteral(" and the ") + n + QStringLiteral(" tooth charted in it will be deleted."),
                     head + QStringLiteral(" will be deleted. Nothing is charted in it yet.")});
}

QString ClinicalMessagesEn::perioSummarySitesAtLeast(qint64 sites, double depthMm) const
{
    const QString tail = QStringLiteral(" ≥ ") + formatNumber(lang, depthMm) + QStringLiteral(" mm");
    const QString n = formatCount(lang, sites);
    return pluralOf(lang, sites, {n + QStringLiteral(" sites") + tail, n + QStringLiteral(" site") + tail});
}

QString ClinicalMessagesEn::procedureCompletedStockShort(const QString &stockItem, double taken, double needed) const
{
    const QString need = formatNumber(lang, needed);
    return pluralOf(lang, taken,
                    {QStringLiteral("Procedure completed. Only ") + formatNumber(lang, taken) + QStringLiteral(" of ")
                         + need + QStringLiteral(" taken for ") + stockItem + QStringLiteral(": stock ran short."),
                     std::nullopt,
                     QStringLiteral("Procedure completed. None of ") + need + QStringLiteral(" taken for ") + stockItem
                         + QStringLiteral(": out of stock.")});
}

} // namespace orvik
