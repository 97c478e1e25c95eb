#include "l10n/areas/schedule_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::fa;
}

QString ScheduleMessagesFa::recurringSummary(qint64 count, const QString &endDate) const
{
    return formatCount(lang, count) + QStringLiteral(" ویزیت تا ") + endDate;
}

} // namespace orvik
