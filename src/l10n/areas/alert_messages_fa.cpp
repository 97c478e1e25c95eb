#include "l10n/areas/alert_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::fa;
}

QString AlertMessagesFa::alertsTitle() const { return QStringLiteral("هشدارها"); }

QString AlertMessagesFa::alertUnconfirmedBodyOn(qint64 count, const QString &day) const
{
    return pluralOf(lang, count,
                    {formatCount(lang, count) + QStringLiteral(" نوبت روز ") + day
                         + QStringLiteral(" هنوز تأیید نشده است"),
                     QStringLiteral("۱ نوبت روز ") + day + QStringLiteral(" هنوز تأیید نشده است")});
}

} // namespace orvik
