#include "l10n/areas/home_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::fa;
}

QString HomeMessagesFa::rudodazaNeedsOpenChairTimeSub(qint64 gaps, const QString &largestGap) const
{
    return pluralOf(lang, gaps,
                    {formatCount(lang, gaps) + QStringLiteral(" بازه، بزرگ\u200Cترین ") + largestGap
                         + QStringLiteral("؛ از فهرست انتظار پر کنید"),
                     QStringLiteral("۱ بازه، ") + largestGap + QStringLiteral("؛ از فهرست انتظار پر کنید")});
}

QString HomeMessagesFa::rudodazaBriefUnscheduledValue(const QString &amount, qint64 plans) const
{
    return pluralOf(lang, plans,
                    {amount + QStringLiteral(" درمان پذیرفته\u200Cشدهٔ بدون نوبت (") + formatCount(lang, plans)
                         + QStringLiteral(" طرح)"),
                     amount + QStringLiteral(" درمان پذیرفته\u200Cشدهٔ بدون نوبت (۱ طرح)")});
}

QString HomeMessagesFa::rudodazaFlowCounts(qint64 done, qint64 inChair, qint64 toGo) const
{
    return formatCount(lang, done) + QStringLiteral(" انجام\u200Cشده، ") + formatCount(lang, inChair)
        + QStringLiteral(" روی صندلی، ") + formatCount(lang, toGo) + QStringLiteral(" باقی\u200Cمانده");
}

} // namespace orvik
