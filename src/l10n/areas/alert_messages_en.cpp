#include "l10n/areas/alert_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::en;
}

QString AlertMessagesEn::alertsTitle() const { return QStringLiteral("Alerts"); }

QString AlertMessagesEn::alertUnconfirmedBodyOn(qint64 count, const QString &day) const
{
    return pluralOf(lang, count,
                    {formatCount(lang, count) + QStringLiteral(" appointments on ") + day
                         + QStringLiteral(" have not been confirmed"),
                     QStringLiteral("1 appointment on ") + day + QStringLiteral(" has not been confirmed")});
}

} // namespace orvik
