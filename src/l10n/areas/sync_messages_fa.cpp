#include "l10n/areas/sync_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::fa;
}

QString SyncMessagesFa::syncStatusPending(qint64 count) const
{
    return formatCount(lang, count) + QStringLiteral(" تغییر در انتظار همگام\u200Cسازی");
}

QString SyncMessagesFa::syncBannerOfflinePending(qint64 count) const
{
    return pluralOf(lang, count,
                    {QStringLiteral("آفلاین؛ ") + formatCount(lang, count)
                         + QStringLiteral(" تغییر روی این دستگاه ذخیره شده"),
                     QStringLiteral("آفلاین؛ ۱ تغییر روی این دستگاه ذخیره شده")})
        + QStringLiteral(" و پس از اتصال ارسال می\u200Cشود");
}

} // namespace orvik
