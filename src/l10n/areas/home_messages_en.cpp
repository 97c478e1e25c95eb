#include "l10n/areas/home_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::en;
}

QString HomeMessagesEn::rudodazaNeedsOpenChairTimeSub(qint64 gaps, const QString &largestGap) const
{
    return pluralOf(lang, gaps,
                    {formatCount(lang, gaps) + QStringLiteral(" gaps · largest ") + largestGap
                         + QStringLiteral(" — fill from the waitlist"),
                     QStringLiteral("1 gap · ") + largestGap + QStringLiteral(" — fill from the waitlist")});
}

QString HomeMessagesEn::rudodazaBriefUnscheduledValue(const QString &amount, qint64 plans) const
{
    return pluralOf(lang, plans,
                    {amount + QStringLiteral(" of accepted treatment not yet booked (") + formatCount(lang, plans)
                         + QStringLiteral(" plans)"),
                     amount + QStringLiteral(" of accepted treatment not yet booked (1 plan)")});
}

QString HomeMessagesEn::rudodazaFlowCounts(qint64 done, qint64 inChair, qint64 toGo) const
{
    return formatCount(lang, done) + QStringLiteral(" done · ") + formatCount(lang, inChair)
        + QStringLiteral(" in · ") + formatCount(lang, toGo) + QStringLiteral(" to go");
}

} // namespace orvik
