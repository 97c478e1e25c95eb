#include "l10n/areas/schedule_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::en;
}

QString ScheduleMessagesEn::recurringSummary(qint64 count, const QString &endDate) const
{
    return pluralOf(lang, count,
                    {formatCount(lang, count) + QStringLiteral(" visits through ") + endDate,
                     QStringLiteral("1 visit on ") + endDate});
}

} // namespace orvik
