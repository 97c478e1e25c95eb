#include "l10n/areas/ai_consult_messages.h"

#include "l10n/message_format.h"

namespace orvik {

namespace {
constexpr auto lang = MessageLanguage::fa;
}

QString AiConsultMessagesFa::aiConsultImagesCapped(qint64 maxImages, qint64 dropped) const
{
    return QStringLiteral("هر مورد حداکثر ") + formatCount(lang, maxImages) + QStringLiteral(" تصویر دارد. ")
        + formatCount(lang, dropped) + QStringLiteral(" تصویر اضافه نشد.");
}

} // namespace orvik
