#include "l10n/areas/imaging_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::fa;
}

QString ImagingMessagesFa::captureSequenceNext(const QString &mount, const QString &nextSlot, qint64 position,
                                               qint64 total) const
{
    return QStringLiteral("ثبت در ") + mount + QStringLiteral(" — بعدی: ") + nextSlot + QStringLiteral(" (")
        + formatCount(lang, position) + QStringLiteral("/") + formatCount(lang, total) + QStringLiteral(")");
}

QString ImagingMessagesFa::radiologyPendingArrivals(qint64 count, const QString &patient) const
{
    return formatCount(lang, count) + QStringLiteral(" تصویر جدید از دستگاه تصویربرداری منتظر است. به پروندهٔ ")
        + patient + QStringLiteral(" اضافه شود؟");
}

} // namespace orvik
