#include "l10n/areas/ai_consult_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::en;
}

QString AiConsultMessagesEn::aiConsultImagesCapped(qint64 maxImages, qint64 dropped) const
{
    return QStringLiteral("A case holds up to ") + formatCount(lang, maxImages) + QStringLiteral(" images. ")
        + pluralOf(lang, dropped,
                   {formatCount(lang, dropped) + QStringLiteral(" images were not added."),
                    QStringLiteral("1 image was not added.")});
}

} // namespace orvik
