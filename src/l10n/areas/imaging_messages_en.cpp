#include "l10n/areas/imaging_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::en;
}

QString ImagingMessagesEn::captureSequenceNext(const QString &mount, const QString &nextSlot, qint64 position,
                                               qint64 total) const
{
    return QStringLiteral("Capturing into ") + mount + QStringLiteral(" — next: ") + nextSlot + QStringLiteral(" (")
        + formatCount(lang, position) + QStringLiteral("/") + formatCount(lang, total) + QStringLiteral(")");
}

QString ImagingMessagesEn::radiologyPendingArrivals(qint64 count, const QString &patient) const
{
    return pluralOf(lang, count,
                    {formatCount(lang, count) + QStringLiteral(" new images from the imaging device are waiting"),
                     QStringLiteral("1 new image from the imaging device is waiting")})
        + QStringLiteral(". Import into ") + patient + QStringLiteral("?");
}

} // namespace orvik
