#include "l10n/areas/clinical_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::fa;
}

QString ClinicalMessagesFa::chartedTeeth(qint64 count) const
{
    return formatCount(lang, count) + QStringLiteral(" دندان ثبت شد");
}

QString ClinicalMessagesFa::perioDeleteExamBody(qint64 chartedTeeth, const QString &examDate) const
{
    return pluralOf(lang, chartedTeeth,
                    {QStringLiteral("معاینهٔ پریو ") + examDate + QStringLiteral(" و ") + formatCount(lang, chartedTeeth)
                         + QStringLiteral(" دندانِ ثبت\u200Cشده در آن حذف می\u200Cشود."),
                     std::nullopt,
                     QStringLiteral("معاینهٔ پریو ") + examDate
                         + QStringLiteral(" حذف می\u200Cشود. هنوز دندانی در آن ثبت نشده است.")});
}

QString ClinicalMessagesFa::perioSummarySitesAtLeast(qint64 sites, double depthMm) const
{
    return formatCount(lang, sites) + QStringLiteral(" نقطه با عمق ") + formatNumber(lang, depthMm)
        + QStringLiteral(" میلی\u200Cمتر یا بیشتر");
}

QString ClinicalMessagesFa::procedureCompletedStockShort(const QString &stockItem, double taken, double needed) const
{
    const QString need = formatNumber(lang, needed);
    return pluralOf(lang, taken,
                    {QStringLiteral("انجام درمان ثبت شد. از ") + stockItem + QStringLiteral(" فقط ")
                         + formatNumber(lang, taken) + QStringLiteral(" از ") + need
                         + QStringLiteral(" برداشته شد؛ موجودی کافی نبود."),
                     std::nullopt,
                     QStringLiteral("انجام درمان ثبت شد. ") + stockItem
                         + QStringLiteral(" در انبار تمام شده بود و هیچ\u200Cکدام از ") + need
                         + QStringLiteral(" برداشته نشد.")});
}

} // namespace orvik
