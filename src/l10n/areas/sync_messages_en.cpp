#include "l10n/areas/sync_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::en;
}

QString SyncMessagesEn::syncStatusPending(qint64 count) const
{
    const QString n = formatCount(lang, count);
    return pluralOf(lang, count, {n + QStringLiteral(" changes pending"), n + QStringLiteral(" change pending")});
}

QString SyncMessagesEn::syncBannerOfflinePending(qint64 count) const
{
    return pluralOf(lang, count,
                    {QStringLiteral("Offline — ") + formatCount(lang, count)
                         + QStringLiteral(" changes saved on this device"),
                     QStringLiteral("Offline — 1 change saved on this device")})
        + QStringLiteral(", uploads when you are back online");
}

} // namespace orvik
